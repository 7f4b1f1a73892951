// The hourly-reward panel's claim flow; see KTQ_HourlyRewardPanel.h.
#include "menu/KTQ_HourlyRewardPanel.h"

#include "engine/Log.h"
#include "engine/Random.h"
#include "kits/app/AppServices.h"
#include "kits/screens/ScreenElement.h"
#include "kits/tweens/TweenService.h"
#include "menu/KTQ_MenuManager.h"

void KTQ_HourlyRewardPanel::Start() {
    kit::TimedRewardSettings settings;
    settings.timerName = timerName;
    settings.timerSeconds = timerSeconds;
    for (const auto& r : rewards) settings.rewards.push_back({r.amount, r.unit, r.picture.path});
    settings.randomReward = randomReward;
    timed = std::make_unique<kit::TimedRewards>(std::move(settings), kit::SaveStore::Current(),
                                                [] { return kit::AppServices::Current().WallClock(); });
    timed->SetOnClaimable([this] { OnClaimable(); });
    // A click claims only a single reward, or a drawn one with the random flag: say
    // so when the designer's list leaves nothing to claim.
    if (rewards.empty())
        eng::Log::Error("KTQ_HourlyRewardPanel '" + name() + "': no rewards are set, so a claim takes nothing");
    else if (rewards.size() > 1 && !randomReward)
        eng::Log::Warning("KTQ_HourlyRewardPanel '" + name() + "': " + std::to_string(rewards.size()) +
                          " rewards without randomReward, so a claim takes nothing");
    if (!claimButton.Get()) eng::Log::Error("KTQ_HourlyRewardPanel '" + name() + "': claimButton is not set");

    if (eng::Button* button = claimButton.Get()) {
        button->interactable = false;
        // Made paused: the button pulses only while a reward waits.
        pulse = kit::Tweens::ScaleTo(button->transform(), 1.1f, 0.5f).SetLoops(-1).SetLink(this).Pause();
        eng::Ref<KTQ_HourlyRewardPanel> self(this);
        clickListener = button->onClick.AddListener([self] {
            if (KTQ_HourlyRewardPanel* live = self.Get()) live->ClaimClicked();
        });
        listenedButton = button;
    }
}

void KTQ_HourlyRewardPanel::Update() {
    if (!timed) return;
    timed->Pump();
    if (!timed->IsClaimable())
        if (eng::Text* info = infoText.Get()) info->text = timed->RemainingText();
}

void KTQ_HourlyRewardPanel::OnDestroy() {
    if (eng::Button* button = listenedButton.Get()) button->onClick.RemoveListener(clickListener);
    pulse.Kill();
}

void KTQ_HourlyRewardPanel::OnClaimable() {
    eng::Button* button = claimButton.Get();
    if (button) button->interactable = true;
    if (eng::Text* info = infoText.Get()) info->text = "Reward Ready!";
    pulse.Play();
    if (button && !button->gameObject()->activeSelf()) button->gameObject()->SetActive(true);
}

void KTQ_HourlyRewardPanel::ClaimClicked() {
    if (eng::Button* button = claimButton.Get()) button->interactable = false;
    if (!timed) return;
    int count = int(timed->Rewards().size());
    if (count == 1) ClaimReward(0);
    else if (count > 1 && timed->RandomReward()) ClaimReward(eng::Random::Range(0, count));
}

void KTQ_HourlyRewardPanel::ClaimReward(int index) {
    if (!timed) return;
    // The coins are paid through the menu manager. Without one the claim would be
    // recorded and the timer restarted with nothing paid, so the reward is left
    // waiting (and the button tappable) instead.
    KTQ_MenuManager* menu = KTQ_MenuManager::instance.Get();
    if (!menu) {
        eng::Log::Error("KTQ_HourlyRewardPanel '" + name() +
                        "': no KTQ_MenuManager in the scene to pay the reward; it stays claimable");
        if (timed->IsClaimable())
            if (eng::Button* button = claimButton.Get()) button->interactable = true;
        return;
    }
    // The kit refuses a claim before the timer has run out (or of an unknown
    // reward); nothing is paid then, so a stray click cannot pay twice.
    if (!timed->Claim(index)) return;
    kit::Screens::Show("HourlyReward", "Menu");
    menu->AddCoins(kClaimCoins);
    pulse.Pause();
    pulse.Rewind();
    const kit::TimedReward& reward = timed->Rewards()[size_t(index)];
    if (eng::Image* image = rewardImage.Get()) image->sprite.path = reward.picture;
    if (eng::Text* label = rewardText.Get()) label->text = RewardLine(reward.amount, reward.unit);
}

std::string KTQ_HourlyRewardPanel::RewardLine(int amount, const std::string& unit) {
    if (amount > 0) return "You got " + std::to_string(amount) + " " + unit + "!";
    return "You got " + unit + "!";
}

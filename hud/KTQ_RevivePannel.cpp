// See KTQ_RevivePannel.h.
#include "hud/KTQ_RevivePannel.h"

#include <string>

#include "ads/KTQ_Advertisement.h"
#include "core/KTQ_EventManager.h"
#include "engine/Log.h"
#include "hud/KTQ_GUI_Manager.h"

namespace {
constexpr const char* kRewardEvent = "REWARDED_PLAYED";
constexpr const char* kRoutine = "CountDownCorutine";
}  // namespace

void KTQ_RevivePannel::Awake() {
    instance = this;
    startCountDown = CountDown;
    KTQ_EventManager::StartListening(kRewardEvent, KTQ_EventManager::Listener(this, &KTQ_RevivePannel::RewardEarned));
}

void KTQ_RevivePannel::OnDestroy() {
    KTQ_EventManager::StopListening(kRewardEvent, KTQ_EventManager::Listener(this, &KTQ_RevivePannel::RewardEarned));
}

void KTQ_RevivePannel::Decline() {
    if (auto* gui = KTQ_GUI_Manager::Instance.Get()) gui->SkipedButtonpressed();
}

void KTQ_RevivePannel::SkipVid() { Decline(); }

eng::Routine KTQ_RevivePannel::CountDownCorutine() {
    if (CountDown < 0) {
        Decline();
        co_return;
    }
    // Unscaled: the open offer holds the time scale at 0, and game time would never pass.
    co_await eng::WaitForSecondsRealtime(1);
    for (;;) {
        CountDown -= 1;
        if (SkipEnableAfterSeconds >= CountDown)
            if (auto* skip = SkipButton.Get()) skip->interactable = true;
        if (auto* label = ReviveCountText.Get()) label->text = std::to_string(CountDown);
        if (CountDown < 0) {
            Decline();
            co_return;
        }
        co_await eng::WaitForSecondsRealtime(1);
    }
}

void KTQ_RevivePannel::StartCountDown() {
    StopCoroutine(kRoutine);
    if (!gameObject()->activeInHierarchy()) {
        eng::Log::Warning("KTQ_RevivePannel on '" + gameObject()->name +
                          "': the panel is not active while the offer is open; no countdown runs");
        return;
    }
    StartCoroutine(kRoutine, CountDownCorutine());
}

void KTQ_RevivePannel::StopCountDown() { StopCoroutine(kRoutine); }

void KTQ_RevivePannel::OfferOpened() {
    if (offerOpen) return;  // an offer already open keeps its countdown
    offerOpen = true;
    watching = false;
    CountDown = MaxCountDown > 0 ? MaxCountDown : startCountDown;
    if (auto* label = ReviveCountText.Get()) label->text = std::to_string(CountDown);
    // Every offer holds the skip back until the countdown reaches SkipEnableAfterSeconds,
    // the second offer of a play as much as the first.
    if (auto* skip = SkipButton.Get()) skip->interactable = SkipEnableAfterSeconds >= CountDown;
    StartCountDown();
}

void KTQ_RevivePannel::OfferClosed() {
    offerOpen = false;
    watching = false;
    StopCountDown();
}

void KTQ_RevivePannel::watchRewardedButtonPressed() {
    auto* ads = KTQ_Advertisement::instance.Get();
    if (!ads || !ads->rewardedAd || !ads->rewardedAd->IsLoaded()) {
        eng::Log::Info("KTQ_RevivePannel: no rewarded ad loaded; the offer keeps counting down");
        return;
    }
    std::shared_ptr<kit::RewardedAd> ad = ads->rewardedAd;
    if (watchedAd.lock() != ad) {
        // The ad's close (after its reward, when earned) or its failure to show lets
        // the countdown go on; one subscription per ad object.
        watchedAd = ad;
        eng::Ref<KTQ_RevivePannel> self(this);
        auto resume = [self] {
            if (auto* panel = self.Get())
                if (panel->offerOpen && panel->watching) {
                    panel->watching = false;
                    panel->StartCountDown();
                }
        };
        ad->OnAdClosed.Subscribe(resume);
        ad->OnAdFailedToShow.Subscribe([resume](const kit::AdError&) { resume(); });
    }
    if (offerOpen) {
        watching = true;
        StopCountDown();
    }
    ads->ShowRewarded();
}

void KTQ_RevivePannel::RewardEarned() {
    if (!offerOpen) return;  // a reward for anything but this offer heals nobody
    if (auto* gui = KTQ_GUI_Manager::Instance.Get()) gui->RewadedWatchedSuccessfully();
}

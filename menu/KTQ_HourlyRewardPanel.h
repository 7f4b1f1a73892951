// The menu's hourly-reward panel on the timed-rewards kit: the claim button pulses
// and reads "Reward Ready!" once the kit's timer has run out; a claim pays 100 coins
// through the menu manager and shows what was won. The timer reads the app's wall
// clock (kit::AppServices). Depends on the engine (UI), kits/rewards, kits/tweens,
// kits/screens, kits/app.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/NotCopied.h"
#include "engine/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "kits/rewards/TimedRewards.h"
#include "kits/tweens/Tween.h"

// One reward the panel offers, as designers write it.
struct HourlyRewardItem {
    int amount = 0;
    std::string unit;
    eng::AssetPath picture;

    static void Describe(eng::Fields<HourlyRewardItem>& f) {
        f.Add("amount", &HourlyRewardItem::amount);
        f.Add("unit", &HourlyRewardItem::unit);
        f.Add("picture", &HourlyRewardItem::picture);
    }
};

class KTQ_HourlyRewardPanel : public eng::Component {
public:
    // What every claim pays, whatever amount the claimed reward names.
    static constexpr int kClaimCoins = 100;

    eng::Ref<eng::Button> claimButton;
    eng::Ref<eng::Text> infoText;
    eng::Ref<eng::Text> rewardText;
    eng::Ref<eng::Image> rewardImage;
    std::string timerName;  // empty: the kit's main timer
    int timerSeconds = 3600;
    std::vector<HourlyRewardItem> rewards;
    bool randomReward = false;

    // Builds the reward list, locks the claim button, makes the (paused) pulse, connects the click.
    void Start() override;
    // Lets the kit check its clock; while waiting the info label counts down.
    void Update() override;
    void OnDestroy() override;

    void ClaimClicked();
    // Claims reward `index` through the kit; pays and shows it only when the kit accepts.
    // Without a menu manager to pay through nothing is claimed (an error is logged).
    void ClaimReward(int index);

    kit::TimedRewards* Kit() const { return timed.get(); }
    kit::Tween Pulse() const { return pulse; }

    static void Describe(eng::Fields<KTQ_HourlyRewardPanel>& f) {
        using P = KTQ_HourlyRewardPanel;
        f.Add("claimButton", &P::claimButton);
        f.Add("infoText", &P::infoText);
        f.Add("rewardText", &P::rewardText);
        f.Add("rewardImage", &P::rewardImage);
        f.Add("timerName", &P::timerName);
        f.Add("timerSeconds", &P::timerSeconds);
        f.Add("rewards", &P::rewards);
        f.Add("randomReward", &P::randomReward);
        f.Method("ClaimClicked", &P::ClaimClicked);
    }

    // "You got {0} {1}!" (amount, unit) for an amount above 0, else "You got {0}!" (unit).
    static std::string RewardLine(int amount, const std::string& unit);

private:
    void OnClaimable();
    // A copy (an instantiated template) makes its own kit, pulse and listener when it starts.
    eng::NotCopied<std::unique_ptr<kit::TimedRewards>> timed;
    eng::NotCopied<kit::Tween> pulse;
    eng::NotCopied<int> clickListener;
    eng::NotCopied<eng::Ref<eng::Button>> listenedButton;
};

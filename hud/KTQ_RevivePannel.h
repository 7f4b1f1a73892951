// The revive offer screen ("RevivePannel" of "GamePlay"): the skip control that
// declines, a countdown that enables the skip control and declines when it runs out,
// and the watch control that plays a rewarded ad whose earned reward accepts the offer.
// The level interface opens and closes the offer (OfferOpened / OfferClosed).
// Depends on the engine (routines, UI), ads/KTQ_Advertisement, core/KTQ_EventManager
// and hud/KTQ_GUI_Manager.
#pragma once
#include <memory>

#include "engine/GameObject.h"
#include "engine/Reflect.h"
#include "engine/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace kit {
class RewardedAd;
}

class KTQ_RevivePannel : public eng::Component {
public:
    // The most recently created panel.
    static inline thread_local eng::Ref<KTQ_RevivePannel> instance;
    eng::Ref<eng::Button> SkipButton;
    eng::Ref<eng::Text> ReviveCountText;
    // Seconds an offer counts down from; 0 or less: the scene's starting CountDown.
    int MaxCountDown = 0;
    // The skip control becomes interactable once the seconds left are at or below this.
    int SkipEnableAfterSeconds = 0;
    // Seconds left; decremented in place by the countdown.
    int CountDown = 0;

    // Registers the panel and listens for an earned rewarded-ad reward ("REWARDED_PLAYED").
    void Awake() override;
    void OnDestroy() override;

    // Declines the offer (the level interface hides the panel and stops all later offers).
    void SkipVid();
    // Plays the rewarded ad when one is loaded; its earned reward accepts the offer.
    // The countdown holds while the ad is on screen and goes on when it closes unrewarded.
    void watchRewardedButtonPressed();
    // Entry points of the screen's show animation; nothing to do there.
    void OnInAnimationStart() {}
    void OnInAnimationEnd() {}

    // The level interface opened the offer: the skip control is made non-interactable
    // (unless the start is already at or below SkipEnableAfterSeconds) and the countdown
    // starts (from MaxCountDown when set) on unscaled time, since the open offer holds the
    // game's time scale at 0.
    void OfferOpened();
    // The offer was answered: the countdown stops.
    void OfferClosed();
    bool OfferOpen() const { return offerOpen; }

    static void Describe(eng::Fields<KTQ_RevivePannel>& f) {
        f.Add("SkipButton", &KTQ_RevivePannel::SkipButton);
        f.Add("ReviveCountText", &KTQ_RevivePannel::ReviveCountText);
        f.Add("MaxCountDown", &KTQ_RevivePannel::MaxCountDown);
        f.Add("SkipEnableAfterSeconds", &KTQ_RevivePannel::SkipEnableAfterSeconds);
        f.Add("CountDown", &KTQ_RevivePannel::CountDown);
        f.Method("SkipVid", &KTQ_RevivePannel::SkipVid);
        f.Method("watchRewardedButtonPressed", &KTQ_RevivePannel::watchRewardedButtonPressed);
        f.Method("OnInAnimationStart", &KTQ_RevivePannel::OnInAnimationStart);
        f.Method("OnInAnimationEnd", &KTQ_RevivePannel::OnInAnimationEnd);
    }

private:
    eng::Routine CountDownCorutine();
    void StartCountDown();
    void StopCountDown();
    void RewardEarned();
    void Decline();
    int startCountDown = 0;  // the scene's starting CountDown
    bool offerOpen = false;
    bool watching = false;   // a rewarded ad is on screen for this offer
    std::weak_ptr<kit::RewardedAd> watchedAd;  // the ad whose close we listen to
};

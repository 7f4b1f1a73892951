// Ad requests, show/hide operations, SDK handlers and toasts; see KTQ_Advertisement.h.
#include "ads/KTQ_Advertisement.h"

#include "core/KTQ_EventManager.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "kits/android/AndroidBridge.h"

namespace {

// Binds an SDK callback to a manager's handler for the manager's life: ads outlive
// their manager while they are on screen or have callbacks pending, and a callback
// that arrives after the manager is gone is dropped.
template <class... Args>
auto Bound(KTQ_Advertisement* manager, void (KTQ_Advertisement::*handler)(Args...)) {
    // The handler's parameter types come from the member pointer, so the same template serves
    // handlers without arguments and those taking an AdError or a Reward. The Ref is looked up at
    // each call, not once at subscription.
    return [self = eng::Ref<KTQ_Advertisement>(manager), handler](Args... args) {
        if (KTQ_Advertisement* live = self.Get()) (live->*handler)(args...);
    };
}

// What one toast needs on the UI thread: the activity, the text and the toast
// class's makeText.
struct ToastRecord {
    std::shared_ptr<const kit::AndroidActivity> activity;
    std::string text;
    kit::AndroidToast (*toastClass)(const kit::AndroidActivity&, std::string, int) = nullptr;
};

}  // namespace

// Views, ads, request objects and yielded are absent from the list and so start from their
// defaults. A new designer setting has to be added here, or instantiated copies lose its value.
KTQ_Advertisement::KTQ_Advertisement(const KTQ_Advertisement& other)
    : eng::Component(other),
      TestMode(other.TestMode),
      MenuAndGamePlayBannerViewID(other.MenuAndGamePlayBannerViewID),
      LoadingBannerViewID(other.LoadingBannerViewID),
      InterstialAdID(other.InterstialAdID),
      RewardedAdID(other.RewardedAdID),
      MenuAndGamePlayAdPosition(other.MenuAndGamePlayAdPosition),
      LoadingBannerAdPosition(other.LoadingBannerAdPosition) {}

void KTQ_Advertisement::Awake() {
    if (instance) {
        // Start tests this flag, so even if it still runs for a duplicate after Destroy, it
        // requests no ads.
        yielded = true;
        gameObject()->world().Destroy(this);
        return;
    }
    instance = this;
}

void KTQ_Advertisement::Start() {
    if (yielded) return;
    // The test identifiers overwrite the designer's ones in place, and this has to come before the
    // requests because each Create call reads its identifier then.
    if (TestMode) {
        MenuAndGamePlayBannerViewID = kit::AdsSdk::TestBannerAdUnitId;
        LoadingBannerViewID = kit::AdsSdk::TestBannerAdUnitId;
        InterstialAdID = kit::AdsSdk::TestInterstitialAdUnitId;
        RewardedAdID = kit::AdsSdk::TestRewardedAdUnitId;
    }
    RequestAllBanners();
    RequestInterstitial();
    RequestRewarded();
    // RequestAllBanners has just assigned the view, so no null test is needed, and it left the
    // view hidden, so the Show has to follow it.
    if (TestMode) MenuAndGamePlayBannerView->Show();
}

void KTQ_Advertisement::RequestAllBanners() {
    // Replacing a view drops the old one, which takes it off the screen.
    MenuAndGamePlayBannerView =
        kit::BannerView::Create(MenuAndGamePlayBannerViewID, kit::AdSize::Banner, MenuAndGamePlayAdPosition);
    LoadingBannerView =
        kit::BannerView::Create(LoadingBannerViewID, kit::AdSize::MediumRectangle, LoadingBannerAdPosition);
    MenuAndGamePlayAdRequest = kit::AdRequest{};
    LoadingBannerAdRequest = kit::AdRequest{};
    MenuAndGamePlayBannerView->Load(MenuAndGamePlayAdRequest);
    LoadingBannerView->Load(LoadingBannerAdRequest);
    // Both views end up hidden whatever was visible before, so calling RequestAllBanners again in
    // the middle of a game takes a shown banner away until the next Show.
    MenuAndGamePlayBannerView->Hide();
    LoadingBannerView->Hide();
}

void KTQ_Advertisement::RequestInterstitial() {
    interstitial = kit::InterstitialAd::Create(InterstialAdID);
    // Handlers are attached before Load so that a result arriving at once, even during the call,
    // still reaches them.
    interstitial->OnAdLoaded.Subscribe(Bound(this, &KTQ_Advertisement::HandleOnAdLoaded));
    interstitial->OnAdFailedToLoad.Subscribe(Bound(this, &KTQ_Advertisement::HandleOnAdFailedToLoad));
    interstitial->OnAdOpening.Subscribe(Bound(this, &KTQ_Advertisement::HandleOnAdOpeningInterstial));
    interstitial->OnAdClosed.Subscribe(Bound(this, &KTQ_Advertisement::HandleOnAdClosed));
    interstitial->Load(kit::AdRequest{});
}

// Each call makes a fresh ad object with its own subscriptions, and HandleRewardedAdClosed calls
// back here, so request, show and close form a loop. Overwriting the pointer gives up this
// manager's hold on the previous ad.
void KTQ_Advertisement::RequestRewarded() {
    rewardedAd = kit::RewardedAd::Create(RewardedAdID);
    rewardedAd->OnAdLoaded.Subscribe(Bound(this, &KTQ_Advertisement::HandleRewardedAdLoaded));
    rewardedAd->OnAdFailedToLoad.Subscribe(Bound(this, &KTQ_Advertisement::HandleRewardedAdFailedToLoad));
    rewardedAd->OnAdOpening.Subscribe(Bound(this, &KTQ_Advertisement::HandleRewardedAdOpening));
    rewardedAd->OnAdFailedToShow.Subscribe(Bound(this, &KTQ_Advertisement::HandleRewardedAdFailedToShow));
    rewardedAd->OnUserEarnedReward.Subscribe(Bound(this, &KTQ_Advertisement::HandleUserEarnedReward));
    rewardedAd->OnAdClosed.Subscribe(Bound(this, &KTQ_Advertisement::HandleRewardedAdClosed));
    rewardedAd->Load(kit::AdRequest{});
}

void KTQ_Advertisement::ShowMenuAndGamePlayBannerAd() {
    if (MenuAndGamePlayBannerView) MenuAndGamePlayBannerView->Show();
}
void KTQ_Advertisement::HideMenuAndGamePlayBannerAd() {
    if (MenuAndGamePlayBannerView) MenuAndGamePlayBannerView->Hide();
}
void KTQ_Advertisement::ShowLoadingBannerAd() {
    if (LoadingBannerView) LoadingBannerView->Show();
}
void KTQ_Advertisement::HideLoadingBannerAd() {
    if (LoadingBannerView) LoadingBannerView->Hide();
}

void KTQ_Advertisement::ShowinterstitalAds() {
    if (interstitial && interstitial->IsLoaded()) interstitial->Show();
}

// When nothing is loaded the call returns silently, so a caller waiting for REWARDED_PLAYED gets
// no event from it.
void KTQ_Advertisement::ShowRewarded() {
    if (rewardedAd && rewardedAd->IsLoaded()) rewardedAd->Show();
}

bool KTQ_Advertisement::IsRewardedAdReady() { return true; }

void KTQ_Advertisement::ShowToast(const std::string& ToastText) {
    auto record = std::make_shared<ToastRecord>();
    record->text = ToastText;
    record->activity = kit::AndroidBridge::Current().CurrentActivity();
    if (!record->activity) return;
    record->toastClass = &kit::AndroidToast::MakeText;
    // The record is complete here and shared as const from now on. The callback captures it by
    // value, which keeps the activity and the text alive until it has run.
    std::shared_ptr<const ToastRecord> shown = record;
    shown->activity->RunOnUiThread([shown] {
        constexpr int kLengthShort = 0;
        shown->toastClass(*shown->activity, shown->text, kLengthShort).Show();
    });
}

void KTQ_Advertisement::ShareURL(const std::string& Message) {}

void KTQ_Advertisement::HandleOnAdLoaded() { eng::Log::Info("HandleAdLoaded event received"); }

void KTQ_Advertisement::HandleOnAdFailedToLoad(const kit::AdError& args) {
    eng::Log::Info("HandleFailedToReceiveAd event received with message: " + args.message);
}

// Runs as the ad opens, so interstitial already names the next ad while the current one is on
// screen; ShowinterstitalAds does nothing until that next one has loaded.
void KTQ_Advertisement::HandleOnAdOpeningInterstial() { RequestInterstitial(); }

void KTQ_Advertisement::HandleOnAdClosed() { eng::Log::Info("HandleAdClosed event received"); }

void KTQ_Advertisement::HandleRewardedAdLoaded() { eng::Log::Info("HandleRewardedAdLoaded event received"); }

void KTQ_Advertisement::HandleRewardedAdFailedToLoad(const kit::AdError& args) {
    eng::Log::Info("HandleRewardedAdFailedToLoad event received with message: " + args.message);
}

void KTQ_Advertisement::HandleRewardedAdOpening() { eng::Log::Info("HandleRewardedAdOpening event received"); }

void KTQ_Advertisement::HandleRewardedAdFailedToShow(const kit::AdError& args) {
    eng::Log::Info("HandleRewardedAdFailedToShow event received with message: " + args.message);
}

void KTQ_Advertisement::HandleUserEarnedReward(const kit::Reward& args) {
    // The event carries no reward type or amount. It comes from the earned callback alone, so
    // closing an ad without earning raises nothing.
    KTQ_EventManager::TriggerEvent("REWARDED_PLAYED");
    eng::Log::Info("REWARDED_PLAYED_SUCCESSFULLY");
}

void KTQ_Advertisement::HandleRewardedAdClosed() {
    eng::Log::Info("Add Closed And Requested New Ad");
    RequestRewarded();
}

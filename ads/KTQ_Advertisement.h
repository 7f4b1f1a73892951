// The game's ad manager over the ads SDK: a menu/gameplay banner, a loading-screen
// banner, an interstitial kept requested after each opening and a rewarded ad kept
// requested after each close; the earned reward is raised on the event bus as
// "REWARDED_PLAYED". Also shows short Android toasts through the Android bridge.
// Depends on the engine, kits/ads, kits/android and core/KTQ_EventManager.h.
#pragma once
#include <memory>
#include <string>

#include "ads/AdAnchorField.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "kits/ads/AdsSdk.h"

class KTQ_Advertisement : public eng::Component {
public:
    bool TestMode = false;
    static inline thread_local eng::Ref<KTQ_Advertisement> instance;
    std::shared_ptr<kit::BannerView> MenuAndGamePlayBannerView;
    std::shared_ptr<kit::BannerView> LoadingBannerView;
    std::shared_ptr<kit::InterstitialAd> interstitial;
    std::shared_ptr<kit::RewardedAd> rewardedAd;
    std::string MenuAndGamePlayBannerViewID;
    std::string LoadingBannerViewID;
    std::string InterstialAdID;
    std::string RewardedAdID;
    kit::AdRequest MenuAndGamePlayAdRequest;
    kit::AdRequest LoadingBannerAdRequest;
    kit::AdAnchor MenuAndGamePlayAdPosition = kit::AdAnchor::Top;
    kit::AdAnchor LoadingBannerAdPosition = kit::AdAnchor::Top;

    KTQ_Advertisement() = default;
    // A copy (an instantiated template) takes the settings only; its ads are its own.
    KTQ_Advertisement(const KTQ_Advertisement& other);
    KTQ_Advertisement& operator=(const KTQ_Advertisement&) = delete;  // its copy is hand-written: never reused

    // Registers this manager, or removes this component when a live one is registered.
    void Awake() override;
    // Test identifiers in test mode, then every ad requested; the small banner shown in test mode.
    void Start() override;

    void RequestAllBanners();
    void RequestInterstitial();
    void RequestRewarded();

    // Banner operations do nothing before start-up has created the banners.
    void ShowMenuAndGamePlayBannerAd();
    void HideMenuAndGamePlayBannerAd();
    void ShowLoadingBannerAd();
    void HideLoadingBannerAd();
    // Shows the ad only when the SDK reports it loaded; never requests or waits.
    void ShowinterstitalAds();
    void ShowRewarded();
    bool IsRewardedAdReady();

    // Shows a short toast on the Android UI thread; nothing without an activity.
    void ShowToast(const std::string& ToastText);
    // Sharing is not offered: no effect.
    void ShareURL(const std::string& Message);

    // SDK callbacks (the SDK passes the event arguments; it has no sender object).
    void HandleOnAdLoaded();
    void HandleOnAdFailedToLoad(const kit::AdError& args);
    void HandleOnAdOpeningInterstial();
    void HandleOnAdClosed();
    void HandleRewardedAdLoaded();
    void HandleRewardedAdFailedToLoad(const kit::AdError& args);
    void HandleRewardedAdOpening();
    void HandleRewardedAdFailedToShow(const kit::AdError& args);
    void HandleUserEarnedReward(const kit::Reward& args);
    void HandleRewardedAdClosed();

    static void Describe(eng::Fields<KTQ_Advertisement>& f) {
        using A = KTQ_Advertisement;
        f.Add("TestMode", &A::TestMode);
        f.Add("MenuAndGamePlayBannerViewID", &A::MenuAndGamePlayBannerViewID);
        f.Add("LoadingBannerViewID", &A::LoadingBannerViewID);
        f.Add("InterstialAdID", &A::InterstialAdID);
        f.Add("RewardedAdID", &A::RewardedAdID);
        f.Add("MenuAndGamePlayAdPosition", &A::MenuAndGamePlayAdPosition);
        f.Add("LoadingBannerAdPosition", &A::LoadingBannerAdPosition);
        f.Method("RequestAllBanners", &A::RequestAllBanners);
        f.Method("RequestInterstitial", &A::RequestInterstitial);
        f.Method("RequestRewarded", &A::RequestRewarded);
        f.Method("ShowMenuAndGamePlayBannerAd", &A::ShowMenuAndGamePlayBannerAd);
        f.Method("HideMenuAndGamePlayBannerAd", &A::HideMenuAndGamePlayBannerAd);
        f.Method("ShowLoadingBannerAd", &A::ShowLoadingBannerAd);
        f.Method("HideLoadingBannerAd", &A::HideLoadingBannerAd);
        f.Method("ShowinterstitalAds", &A::ShowinterstitalAds);
        f.Method("ShowRewarded", &A::ShowRewarded);
        f.Method("ShowToast", &A::ShowToast);
        f.Method("ShareURL", &A::ShareURL);
    }

private:
    bool yielded = false;  // a live manager was registered first: this one takes no part
};

// The menu scene's manager: the coin balance and its label, the opening screen,
// the menu banner, the level scene load with its progress label and bar, and the
// small menu actions (coins, interstitial, rating, links, quit).
// Depends on the engine (components, routines, scenes, UI), kits/save, kits/screens, kits/app, core/ and ads/.
#pragma once
#include <cstdint>
#include <string>

#include "engine/GameObject.h"
#include "engine/NotCopied.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "menu/StoreLink.h"

class KTQ_MenuManager : public eng::Component {
public:
    static inline thread_local eng::Ref<KTQ_MenuManager> instance;
    eng::Ref<eng::Text> CoinsText;
    eng::Ref<eng::Text> LoadingScenePersentageText;
    eng::Ref<eng::Image> LoadingImage;
    bool AddCoinWactchVideo = false;
    int coinsToadd = 0;
    // The app store's details-page address (a setting); the rating link adds query key `id`.
    std::string storeDetailsPage = storelink::kDefaultDetailsPage;

    // Registers this manager, seeds "COINS" on a first launch and shows the balance.
    void Awake() override;
    // After 0.2 s of game time: the start screen or the level selection, then the banner.
    void Start() override;
    void OnDestroy() override;

    void SetCoins();
    // Adds `i` (negative subtracts) to the stored balance, kept within the int range.
    void AddCoins(int i);
    // Records a request for coins by a rewarded video. When the ad manager then
    // reports an earned reward ("REWARDED_PLAYED"), the pending coins are paid once.
    void WatchVideoAddCoins(int i);
    // Loads the level scene of the selected level; a second call while a load runs is ignored.
    void LoadScene(int i);
    // The loading routine for scene index `i`: 3 s, one frame, then the held-back load.
    eng::Routine LoadYourAsyncScene(int i);
    void ShowInterStialAD();
    void ShowBannerAds();
    void OpenURl(const std::string& url);
    void RateUs();
    void Exit();
    // Offered to the menu's controls without behaviour of their own.
    void showRewarded() {}
    void HideBannerAd() {}
    void ShareGameLink(const std::string& Message) {}

    // A coin balance after arithmetic, held from 0 to the largest a saved int can
    // take: a payment never leaves a debt, a huge payout never wraps round.
    static int32_t ClampCoins(int64_t value);
    bool IsLoading() const { return loading; }

    static void Describe(eng::Fields<KTQ_MenuManager>& f) {
        using M = KTQ_MenuManager;
        f.Add("CoinsText", &M::CoinsText);
        f.Add("LoadingScenePersentageText", &M::LoadingScenePersentageText);
        f.Add("LoadingImage", &M::LoadingImage);
        f.Add("AddCoinWactchVideo", &M::AddCoinWactchVideo);
        f.Add("coinsToadd", &M::coinsToadd);
        f.Add("storeDetailsPage", &M::storeDetailsPage);
        f.Method("SetCoins", &M::SetCoins);
        f.Method("AddCoins", &M::AddCoins);
        f.Method("WatchVideoAddCoins", &M::WatchVideoAddCoins);
        f.Method("LoadScene", &M::LoadScene);
        f.Method("ShowInterStialAD", &M::ShowInterStialAD);
        f.Method("ShowBannerAds", &M::ShowBannerAds);
        f.Method("OpenURl", &M::OpenURl);
        f.Method("RateUs", &M::RateUs);
        f.Method("Exit", &M::Exit);
        f.Method("showRewarded", &M::showRewarded);
        f.Method("HideBannerAd", &M::HideBannerAd);
        f.Method("ShareGameLink", &M::ShareGameLink);
    }

private:
    eng::Routine Opening();
    void OnRewardedPlayed();
    // A copy (an instantiated template) takes the designer fields, not a running load.
    eng::NotCopied<bool> loading;
    eng::NotCopied<bool> listening;
};

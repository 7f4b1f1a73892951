// Coins, opening screen, level scene load and menu actions; see KTQ_MenuManager.h.
#include "menu/KTQ_MenuManager.h"

#include <limits>
#include <memory>

#include "ads/KTQ_Advertisement.h"
#include "core/KTQ_Constants.h"
#include "core/KTQ_DataContainerFromMenu.h"
#include "core/KTQ_EventManager.h"
#include "core/KTQ_LevelInfoSaverAndLoader.h"
#include "core/KTQ_SaveKeys.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "core/KTQ_SceneLoading.h"
#include "kits/app/AppServices.h"
#include "kits/save/SaveStore.h"
#include "kits/screens/ScreenElement.h"

namespace {
constexpr const char* kCoins = KTQ_SaveKeys::Coins.name;
constexpr const char* kMenu = "Menu";
constexpr const char* kRewardedPlayed = "REWARDED_PLAYED";
}  // namespace

void KTQ_MenuManager::Awake() {
    instance = this;
    auto& store = kit::SaveStore::Current();
    if (!store.HasKey(kCoins)) store.SaveInt(kCoins, KTQ_Constants::InitialCoins);
    SetCoins();
}

void KTQ_MenuManager::Start() {
    // A rewarded video asked for through WatchVideoAddCoins pays its coins when the
    // ad manager reports the reward. Only an event manager already in the scene is
    // used: a menu without one simply has no video reward (and no error line).
    if (KTQ_EventManager::eventManager || eng::FindObjectOfType<KTQ_EventManager>()) {
        KTQ_EventManager::StartListening(kRewardedPlayed, KTQ_EventManager::Listener(this, &KTQ_MenuManager::OnRewardedPlayed));
        listening = true;
    }
    StartCoroutine(Opening());
}

void KTQ_MenuManager::OnDestroy() {
    if (listening)
        KTQ_EventManager::StopListening(kRewardedPlayed, KTQ_EventManager::Listener(this, &KTQ_MenuManager::OnRewardedPlayed));
    listening = false;
}

eng::Routine KTQ_MenuManager::Opening() {
    co_await eng::WaitForSeconds(0.2);
    if (KTQ_Constants::OpenLevelsmenu) {
        kit::Screens::Show("LevelSelection", kMenu);
        kit::Screens::Hide("Start", kMenu);
    } else {
        kit::Screens::Show("Start", kMenu);
        kit::Screens::Hide("LevelSelection", kMenu);
    }
    ShowBannerAds();
}

void KTQ_MenuManager::SetCoins() {
    int32_t coins = KTQ_LevelInfoSaverAndLoader::LoadCoins(0);
    if (eng::Text* label = CoinsText.Get()) label->text = std::to_string(coins);
}

int32_t KTQ_MenuManager::ClampCoins(int64_t value) {
    constexpr int64_t lo = 0;  // a balance never goes below nothing
    constexpr int64_t hi = std::numeric_limits<int32_t>::max();
    return int32_t(value < lo ? lo : value > hi ? hi : value);
}

void KTQ_MenuManager::AddCoins(int i) {
    auto& store = kit::SaveStore::Current();
    // In 64 bits, then held in range: a huge payout must not wrap the balance negative.
    store.SaveInt(kCoins, ClampCoins(int64_t(KTQ_LevelInfoSaverAndLoader::LoadCoins(0)) + i));
    SetCoins();
}

void KTQ_MenuManager::WatchVideoAddCoins(int i) {
    AddCoinWactchVideo = true;
    coinsToadd = i;
}

void KTQ_MenuManager::OnRewardedPlayed() {
    // Pays once per request; a reward earned without a pending request pays nothing.
    if (!AddCoinWactchVideo) return;
    int amount = coinsToadd;
    AddCoinWactchVideo = false;
    coinsToadd = 0;
    AddCoins(amount);
}

void KTQ_MenuManager::LoadScene(int i) {
    if (loading) return;  // one load per visit; the running one carries on
    KTQ_DataContainerFromMenu* container = KTQ_DataContainerFromMenu::instance.Get();
    if (!container) {
        eng::Log::Error("KTQ_MenuManager: no level data container, so the scene of the selected level is unknown");
        return;
    }
    if (eng::Text* label = LoadingScenePersentageText.Get()) label->text = "Loading progress: 0 %";
    int sceneIndex = container->SceneIndexForLevel(KTQ_Constants::CurrentlySelectedLevel);
    loading = true;
    StartCoroutine("LoadYourAsyncScene", LoadYourAsyncScene(sceneIndex));
}

eng::Routine KTQ_MenuManager::LoadYourAsyncScene(int i) {
    co_await KTQ_LoadYourAsyncScene(gameObject()->world().scenes, i, LoadingScenePersentageText, LoadingImage,
                                    kMenuManagerLoading);
    // Still here: the engine refused the load (it logged why), so the menu stays usable for
    // another try. A load that succeeds replaces this scene and this routine with it.
    loading = false;
}

void KTQ_MenuManager::ShowInterStialAD() {
    if (KTQ_Advertisement* ads = KTQ_Advertisement::instance.Get()) ads->ShowinterstitalAds();
}

void KTQ_MenuManager::ShowBannerAds() {
    if (KTQ_Advertisement* ads = KTQ_Advertisement::instance.Get()) ads->ShowMenuAndGamePlayBannerAd();
}

void KTQ_MenuManager::OpenURl(const std::string& url) { kit::AppServices::Current().OpenURL(url); }

void KTQ_MenuManager::RateUs() { storelink::OpenOwnPage(storeDetailsPage, "KTQ_MenuManager"); }

void KTQ_MenuManager::Exit() { kit::AppServices::Current().Quit(); }

// Stars, unlock, bonus and level analytics over the save store; see
// KTQ_LevelInfoSaverAndLoader.h for the keys' meaning.
#include "core/KTQ_LevelInfoSaverAndLoader.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "core/KTQ_Analytics.h"
#include "core/KTQ_Constants.h"
#include "core/KTQ_Saturating.h"
#include "core/KTQ_SaveKeys.h"
#include "engine/Log.h"
#include "kits/save/SaveStore.h"

namespace {

void SecureStar(const KTQ_SaveKey& star) {
    auto& store = kit::SaveStore::Current();
    if (star.LoadBool(store, KTQ_Constants::CurrentlySelectedLevel)) return;  // a star once earned is never written again
    store.SaveBool(star.Key(KTQ_Constants::CurrentlySelectedLevel), true);
}

void SendLevelEvent(const char* eventName) {
    if (!KTQ_Analytics::instance) return;
    KTQ_Analytics::instance->SendAnalyticEvent(
        eventName, {{"levelNumber", std::to_string(KTQ_Constants::CurrentlySelectedLevel)}});
}

}  // namespace

std::string KTQ_LevelInfoSaverAndLoader::StarKey(int levelNumber, const char* suffix) {
    return std::string(KTQ_SaveKeys::FirstStar.name) + std::to_string(levelNumber) + suffix;
}

void KTQ_LevelInfoSaverAndLoader::ReadStars(int levelNumber, bool& star1, bool& star2, bool& star3) {
    auto& store = kit::SaveStore::Current();
    star1 = KTQ_SaveKeys::FirstStar.LoadBool(store, levelNumber);
    star2 = KTQ_SaveKeys::SecondStar.LoadBool(store, levelNumber);
    star3 = KTQ_SaveKeys::ThirdStar.LoadBool(store, levelNumber);
}

int32_t KTQ_LevelInfoSaverAndLoader::LoadCoins(int32_t defaultValue) {
    int32_t coins = kit::SaveStore::Current().LoadInt(KTQ_SaveKeys::Coins.name, defaultValue);
    // The menu, the shop and the bonus each read the balance: one line per damaged
    // value (on this thread, which is one run), not one per read.
    static thread_local int64_t reported = 1;
    if (coins >= 0) return coins;
    if (reported == coins) return 0;
    reported = coins;
    eng::Log::Error("save store: \"COINS\" holds " + std::to_string(coins) +
                    ", a balance below 0 that no play makes (a damaged store); read as 0");
    return 0;
}

void KTQ_LevelInfoSaverAndLoader::Awake() { instance = this; }

void KTQ_LevelInfoSaverAndLoader::FirstStarSecured() { SecureStar(KTQ_SaveKeys::FirstStar); }
void KTQ_LevelInfoSaverAndLoader::SecondStarSecured() { SecureStar(KTQ_SaveKeys::SecondStar); }
void KTQ_LevelInfoSaverAndLoader::ThirdStarSecured() { SecureStar(KTQ_SaveKeys::ThirdStar); }

void KTQ_LevelInfoSaverAndLoader::StartsForMenuLevelButton(int LevelNumber, bool& star1, bool& star2, bool& star3) {
    ReadStars(LevelNumber, star1, star2, star3);
}

void KTQ_LevelInfoSaverAndLoader::SaveLevelUnlockStatusAndSaveAnalytics() {
    eng::Log::Info("Data is Saved Scccessfully");
    auto& store = kit::SaveStore::Current();
    int32_t last = KTQ_SaveKeys::LastUnlockLevel.LoadInt(store);
    // A negative value can only come from a damaged store; the menus open it as the first
    // level, so clearing that level must move on from there rather than never unlock.
    if (last < KTQ_Constants::InitiallyUnlockedLevel) last = KTQ_Constants::InitiallyUnlockedLevel;
    if (last == KTQ_Constants::CurrentlySelectedLevel) store.SaveInt(KTQ_SaveKeys::LastUnlockLevel.name, SaturatingAdd(last, 1));
    SendLevelEvent("LEVEL_COMPLETED");
}

void KTQ_LevelInfoSaverAndLoader::SaveBonusAmmount(int ammountOfBonus) {
    eng::Log::Info("the bonus added is " + std::to_string(ammountOfBonus));
    auto& store = kit::SaveStore::Current();
    int32_t coins = LoadCoins(KTQ_Constants::InitialCoins);
    store.SaveInt(KTQ_SaveKeys::Coins.name, std::max<int32_t>(0, SaturatingAdd(coins, ammountOfBonus)));
}

void KTQ_LevelInfoSaverAndLoader::LevelStartAnalytics() { SendLevelEvent("LEVEL_STARTED"); }

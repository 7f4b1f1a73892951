// Stars, unlock, bonus and level analytics over the save store; see
// KTQ_LevelInfoSaverAndLoader.h for the keys' meaning.
#include "core/KTQ_LevelInfoSaverAndLoader.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "core/KTQ_Analytics.h"
#include "core/KTQ_Constants.h"
#include "engine/Log.h"
#include "kits/save/SaveStore.h"

namespace {

// Sums that stay within the stored 32-bit range instead of wrapping round.
int32_t SaturatingAdd(int32_t a, int32_t b) {
    int64_t s = int64_t(a) + int64_t(b);
    if (s > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (s < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return int32_t(s);
}

void SecureStar(const char* suffix) {
    auto& store = kit::SaveStore::Current();
    std::string key = KTQ_LevelInfoSaverAndLoader::StarKey(KTQ_Constants::CurrentlySelectedLevel, suffix);
    if (store.LoadBool(key, false)) return;  // a star once earned is never written again
    store.SaveBool(key, true);
}

void SendLevelEvent(const char* eventName) {
    if (!KTQ_Analytics::instance) return;
    KTQ_Analytics::instance->SendAnalyticEvent(
        eventName, {{"levelNumber", std::to_string(KTQ_Constants::CurrentlySelectedLevel)}});
}

}  // namespace

std::string KTQ_LevelInfoSaverAndLoader::StarKey(int levelNumber, const char* suffix) {
    return "LEVEL" + std::to_string(levelNumber) + suffix;
}

int32_t KTQ_LevelInfoSaverAndLoader::LoadCoins(int32_t defaultValue) {
    int32_t coins = kit::SaveStore::Current().LoadInt("COINS", defaultValue);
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

void KTQ_LevelInfoSaverAndLoader::FirstStarSecured() { SecureStar("_FIRST"); }
void KTQ_LevelInfoSaverAndLoader::SecondStarSecured() { SecureStar("_SECOND"); }
void KTQ_LevelInfoSaverAndLoader::ThirdStarSecured() { SecureStar("_THIRD"); }

void KTQ_LevelInfoSaverAndLoader::StartsForMenuLevelButton(int LevelNumber, bool& star1, bool& star2, bool& star3) {
    auto& store = kit::SaveStore::Current();
    star1 = store.LoadBool(StarKey(LevelNumber, "_FIRST"), false);
    star2 = store.LoadBool(StarKey(LevelNumber, "_SECOND"), false);
    star3 = store.LoadBool(StarKey(LevelNumber, "_THIRD"), false);
}

void KTQ_LevelInfoSaverAndLoader::SaveLevelUnlockStatusAndSaveAnalytics() {
    eng::Log::Info("Data is Saved Scccessfully");
    auto& store = kit::SaveStore::Current();
    int32_t last = store.LoadInt("LAST_UNLOCK_LEVEL", KTQ_Constants::InitiallyUnlockedLevel);
    // A negative value can only come from a damaged store; the menus open it as the first
    // level, so clearing that level must move on from there rather than never unlock.
    if (last < KTQ_Constants::InitiallyUnlockedLevel) last = KTQ_Constants::InitiallyUnlockedLevel;
    if (last == KTQ_Constants::CurrentlySelectedLevel) store.SaveInt("LAST_UNLOCK_LEVEL", SaturatingAdd(last, 1));
    SendLevelEvent("LEVEL_COMPLETED");
}

void KTQ_LevelInfoSaverAndLoader::SaveBonusAmmount(int ammountOfBonus) {
    eng::Log::Info("the bonus added is " + std::to_string(ammountOfBonus));
    auto& store = kit::SaveStore::Current();
    int32_t coins = LoadCoins(KTQ_Constants::InitialCoins);
    store.SaveInt("COINS", std::max<int32_t>(0, SaturatingAdd(coins, ammountOfBonus)));
}

void KTQ_LevelInfoSaverAndLoader::LevelStartAnalytics() { SendLevelEvent("LEVEL_STARTED"); }

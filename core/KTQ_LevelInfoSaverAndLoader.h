// The level flow's access to saved progress: stars per level, the unlock of the
// next level, the coin bonus, and the level start/completion reports to the
// analytics relay. Holds no state; everything lives in the save store.
// Depends on the engine (components, log), kits/save, core/KTQ_Constants.h and core/KTQ_Analytics.h.
#pragma once
#include <cstdint>
#include <string>

#include "engine/GameObject.h"
#include "engine/Ref.h"

class KTQ_LevelInfoSaverAndLoader : public eng::Component {
public:
    // The most recently created saver; every scene that uses one holds its own.
    static inline thread_local eng::Ref<KTQ_LevelInfoSaverAndLoader> instance;

    void Awake() override;

    // Stars of the selected level (KTQ_Constants::CurrentlySelectedLevel): written
    // true once, never written again.
    void FirstStarSecured();
    void SecondStarSecured();
    void ThirdStarSecured();
    // The three stars of level `LevelNumber` (0-based), false where not earned.
    void StartsForMenuLevelButton(int LevelNumber, bool& star1, bool& star2, bool& star3);
    // Unlocks the next level when the selected one is the last unlocked, then
    // reports "LEVEL_COMPLETED" to a live analytics relay.
    void SaveLevelUnlockStatusAndSaveAnalytics();
    // Adds the bonus to the coin balance (the initial coins when none is stored).
    void SaveBonusAmmount(int ammountOfBonus);
    // Reports "LEVEL_STARTED" to a live analytics relay.
    void LevelStartAnalytics();

    // The coin balance ("COINS", `defaultValue` when absent) as the game may use it:
    // never below 0. A negative stored balance can only come from a damaged store;
    // it reads as 0 with an error line (once per damaged value; the stored value is
    // left as it is until the next save of the balance).
    static int32_t LoadCoins(int32_t defaultValue);

    // Save keys of the three stars of a level: "LEVEL" + index + suffix (see core/KTQ_SaveKeys.h).
    static std::string StarKey(int levelNumber, const char* suffix);
    // The three stars of a level as stored (absent: not earned); what
    // StartsForMenuLevelButton answers, for readers without a saver in their scene.
    static void ReadStars(int levelNumber, bool& star1, bool& star2, bool& star3);
};

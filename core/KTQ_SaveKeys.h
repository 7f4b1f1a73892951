// The one table of the keys the game keeps in the save store: each key's name (or,
// for a family of composed keys, prefix + decimal index + suffix, no separator:
// LEVEL12_THIRD, OBJECT_LOCK3), its value type, the value read while it is absent,
// and who writes it. Code names a key through this table, never as a literal, and
// reads it with the table's default.
//
// Keys kept by the kits for themselves (the timed-rewards kit's "TIMED_REWARD_..."
// timers) belong to their kit and are not listed here.
// Depends on core/KTQ_Constants.h (defaults that are game constants).
#pragma once
#include <cstdint>
#include <string>

#include "core/KTQ_Constants.h"

namespace kit {
class SaveStore;
}

enum class KTQ_SaveType { Int, Bool, Float, String };

struct KTQ_SaveKey {
    // A plain key's name, or a composed key's prefix.
    const char* name;
    // A composed key's suffix (after the index); null for a plain key.
    const char* suffix;
    KTQ_SaveType type;
    // The value read while the key is absent, by type (only the one of `type` counts).
    int32_t (*intDefault)();
    bool boolDefault;
    float floatDefault;
    // Who writes the key (for readers of this table).
    const char* writtenBy;

    bool Composed() const { return suffix != nullptr; }
    // The key's name; for a composed key the one of `index`.
    std::string Key(int index = 0) const;

    int32_t LoadInt(kit::SaveStore& store, int index = 0) const;
    bool LoadBool(kit::SaveStore& store, int index = 0) const;
    float LoadFloat(kit::SaveStore& store, int index = 0) const;
    // A text key reads "" while absent.
    std::string LoadString(kit::SaveStore& store, int index = 0) const;
};

namespace KTQ_SaveKeys {

using T = KTQ_SaveType;
constexpr int32_t (*kZero)() = [] { return int32_t(0); };

// Coin balance. Seeded with InitialCoins where absent when the main menu or the
// weapon shop is created.
inline constexpr KTQ_SaveKey Coins{"COINS",
                                   nullptr,
                                   T::Int,
                                   [] { return int32_t(KTQ_Constants::InitialCoins); },
                                   false,
                                   0,
                                   "KTQ_MenuManager (seeding, AddCoins), KTQ_Selectable_Info (seeding, purchase), "
                                   "KTQ_LevelInfoSaverAndLoader::SaveBonusAmmount"};
// Index of the highest unlocked level: a level is playable when its index is at most this.
inline constexpr KTQ_SaveKey LastUnlockLevel{
    "LAST_UNLOCK_LEVEL",
    nullptr,
    T::Int,
    [] { return int32_t(KTQ_Constants::InitiallyUnlockedLevel); },
    false,
    0,
    "KTQ_LevelInfoSaverAndLoader::SaveLevelUnlockStatusAndSaveAnalytics (+1 on clearing the last unlocked level)"};
// The three stars of level n (0-based): cleared, head shots taken, within the time limit.
inline constexpr KTQ_SaveKey FirstStar{
    "LEVEL", "_FIRST", T::Bool, kZero, false, 0, "KTQ_LevelInfoSaverAndLoader::FirstStarSecured (true, once)"};
inline constexpr KTQ_SaveKey SecondStar{
    "LEVEL", "_SECOND", T::Bool, kZero, false, 0, "KTQ_LevelInfoSaverAndLoader::SecondStarSecured (true, once)"};
inline constexpr KTQ_SaveKey ThirdStar{
    "LEVEL", "_THIRD", T::Bool, kZero, false, 0, "KTQ_LevelInfoSaverAndLoader::ThirdStarSecured (true, once)"};
// Automatic firing switched on.
inline constexpr KTQ_SaveKey AutoShoot{
    "AUTOSHOOT", nullptr, T::Bool, kZero, true, 0, "KTQ_GUI_Manager (ChangeAutoShootUIAtStart, AutoShootValueChange)"};
// Shop weapon n is locked (true) or owned (false); seeded where absent when the shop is created.
inline constexpr KTQ_SaveKey ObjectLock{
    "OBJECT_LOCK", "", T::Bool, kZero, false, 0, "KTQ_Selectable_Info (seeding, purchase)"};
// Shop index of the weapon last taken into a level.
inline constexpr KTQ_SaveKey SelectedObject{
    "SELECTED_OBJECT", nullptr, T::Int, kZero, false, 0, "KTQ_Selectable_Info::UseObject"};
// Sound on; seeded true where absent when the sound toggle is created.
inline constexpr KTQ_SaveKey Sound{"SOUND", nullptr, T::Bool, kZero, false, 0, "KTQ_SoundToggle (seeding, toggle)"};
// Position of the next promoted game in the cross-promotion list.
inline constexpr KTQ_SaveKey PromoAd{"PROMOAD", nullptr, T::Int, kZero, false, 0, "KTQ_CrossPromoUI (each show)"};
// Total of collected stars shown on the mission-levels page.
inline constexpr KTQ_SaveKey CollectedStars{"COLLECTED_STARS",           nullptr, T::Int, kZero, false, 0,
                                            "nothing: it always reads 0"};
// The browser page's own settings.
inline constexpr KTQ_SaveKey LookSensitivity{
    "WEB_LOOK_SENSITIVITY", nullptr, T::Float, kZero, false, 1.0f, "app/PageSettings (kept in 0.1..5)"};
inline constexpr KTQ_SaveKey InvertY{"WEB_INVERT_Y", nullptr, T::Bool, kZero, false, 0, "app/PageSettings"};
inline constexpr KTQ_SaveKey AimAssist{"WEB_AIM_ASSIST", nullptr, T::Bool, kZero, true, 0, "app/PageSettings"};
// Touch controls swapped for left-handed play; a short vibration on hits and kills.
inline constexpr KTQ_SaveKey LeftHanded{"WEB_LEFT_HANDED", nullptr, T::Bool, kZero, false, 0, "app/PageSettings"};
inline constexpr KTQ_SaveKey Vibration{"WEB_VIBRATION", nullptr, T::Bool, kZero, true, 0, "app/PageSettings"};
// The player's arrangement of the touch controls: a JSON object as text.
inline constexpr KTQ_SaveKey TouchLayout{
    "WEB_TOUCH_LAYOUT", nullptr, T::String, kZero, false, 0, "app/PageSettings (at most 2048 bytes)"};

// Not a fixed name, so not a row: the player-spawn rotation of a level scene is kept
// under the scene's own name (int, absent reads 0), written by KTQ_GamePlayManager
// at start-up (back to 0 past the last spawn point) and by KTQ_GUI_Manager::NextLevel
// (+1 for the scene left).

// Every key above, for checks over the whole table.
inline constexpr const KTQ_SaveKey* kAll[] = {
    &Coins,      &LastUnlockLevel, &FirstStar,  &SecondStar, &ThirdStar,      &AutoShoot,
    &ObjectLock, &SelectedObject,  &Sound,      &PromoAd,    &CollectedStars, &LookSensitivity,
    &InvertY,    &AimAssist,       &LeftHanded, &Vibration,  &TouchLayout};

}  // namespace KTQ_SaveKeys

// Saved progress the level-selection grids read: the last unlocked level and a
// level's three stars. Depends on kits/save and core/ (the progress saver, the game state).
#pragma once

namespace levelprogress {

// "LAST_UNLOCK_LEVEL", with the game's initially unlocked level as its default
// (also for a damaged, negative value, which is reported in the error log).
int LastUnlockLevel();
// The three star flags of a level, through the scene's progress saver (read
// straight from the store, by the same keys, when the scene has none).
void Stars(int levelNumber, bool& star1, bool& star2, bool& star3);
// Element `element` of category "Menu" shown, then "LevelSelection" hidden.
void MoveOnFromLevelSelection(const char* element);

}  // namespace levelprogress

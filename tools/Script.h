// Scripted runs: a JSON list of steps played against a booted game session,
// frame by frame, in place of the bot. Steps (one key names the step):
//   {"wait": 1.5}                     step the world for 1.5 s (unscaled)
//   {"frames": 10}                    step 10 frames
//   {"click": "Canvas/Start/Play"}    click the button or toggle at that path
//   {"toggle": "Canvas/Hud/Auto", "on": false}   click a toggle unless it is already so
//   {"axis": "Vertical", "value": 1}  hold an input axis at a value (0 lets go)
//   {"hold": "Fire1"} / {"release": "Fire1"}     an input button
//   {"holdKey": "W"} / {"releaseKey": "W"} / {"tapKey": "R"}
//   {"aim": "Enemy"}                  turn the view (through the mouse axes) at the
//                                     named object, or at an object path with '/'
//   {"expectText": "Canvas/Coins/Text", "equals": "300"}   ("contains" also works;
//                                     "color": [r, g, b(, a)] checks the colour too, or alone)
//   {"hurtPlayer": 25, "damage": 5}   set the player's hit points, then land a hit of
//                                     that size as an enemy's would (none without "damage")
//   {"expectScreen": "Start", "category": "Menu", "visible": true}
// "click", "toggle", "aim" and the expectations take "within": seconds, how long
// to keep trying before the step fails (default 0: now). A failing step stops
// the run with a message naming the step's number and its JSON.
// Depends on app/GameSession.h, the engine's input and UI query, kits/screens.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameSession.h"

namespace ktq {

// A script is read only up to the size the data loader takes for a document.
constexpr size_t kMaxScriptBytes = size_t(16) << 20;
// Game seconds a script may ask for: one step's wait or "within", and all its
// waits and frames together, at most what a bot run may take for a level.
constexpr double kMaxScriptSeconds = 1800;

// Reads a script file of at most kMaxScriptBytes. False with `error` naming the
// file and what is wrong (missing, a folder, too large, unreadable); a device such
// as /dev/zero is refused once the cap is read, never read whole.
bool ReadScriptFile(const std::string& path, std::string& text, std::string& error);

struct ScriptStep {
    int number = 0;  // 1-based, for messages
    std::string kind;
    nlohmann::json body;
};

// Reads and checks a script. False with `error` ("<file>: step 3: ...") on a
// fault; nothing runs then.
bool ParseScript(const std::string& text, const std::string& fileName, std::vector<ScriptStep>& steps,
                 std::string& error);

// Plays the steps. False with `error` naming the failing step; `note` is told of
// every step as it starts (may be empty).
bool RunScript(GameSession& session, const std::vector<ScriptStep>& steps, const std::string& fileName,
               std::string& error, const std::function<void(const std::string&)>& note = {});

}  // namespace ktq

// The trace of a run: one JSON line per observable event of the game, in the
// order the events happen, for comparing runs byte for byte (same data, seed
// and script give the same trace). Every line carries the frame number and the
// unscaled time in whole milliseconds, then "type" and the event's own keys:
//   log        {"level": "info"|"warning"|"error", "text"}
//   screen     {"element", "category", "visible"}   (checked at the end of each frame)
//   scene      {"index", "name"}                    (a scene became active)
//   analytics  {"name", "parameters"}
//   store      {"key", "valueType", "value"}       (a save store write)
//   ad         {"event", "kind", "adUnit"}          (requests and delivered callbacks)
//   sound      {"clip", "source"}                   (a sound started; end of each frame)
//   enemySpawned {"template", "spawnPoint", "inView", "position"}  (inView: the point
//              was in the player's view when the enemy came)
//   enemyKilled {"name", "by": "player"|"explosion"|"other", "weapon" (in the
//              player's hand, "" otherwise), "headShot" (the killing hit met the
//              head-shot rule), "slowMotion" (and brought the slow motion the HUD counts)}
//   pickupPlaced / pickupTaken / pickupExpired {"kind": "weapon"|"health",
//              "weapon" (its number, 0 for health), "position"}; an expiry by a newer
//              pickup is {"replaced": true, "position"}
//   timeScale  {"value"}                            (end of each frame it changed in)
//   listenerVolume {"value"}                        (end of each frame it changed in)
//   playerHitPoints {"value"}  (end of each frame they changed in; null without a player)
//   widget     {"path", "kind": "label"|"button", "color" [r,g,b,a], "scale" [x,y,z]}
//              (a shown label's or button's colour or scale changed since the last frame)
// Depends on app/GameSession.h and the kits it boots.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "app/GameSession.h"

namespace ktq {

class Trace {
public:
    // Starts observing the session; every event is handed to `out` as one line
    // without the newline.
    Trace(GameSession& session, std::function<void(const std::string& line)> out);
    ~Trace();
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    // Checks screens and sounds now (also done at the end of every frame).
    void Poll();
    int Lines() const { return lines; }

private:
    void Emit(const char* type, nlohmann::json fields);
    GameSession& session;
    std::function<void(const std::string&)> out;
    std::map<std::pair<std::string, std::string>, bool> screens;
    int logSink = 0, hook = 0, lines = 0;
    uint64_t soundSerial = 0;  // the last sound event put in the trace
    double timeScale = 1;
    float listenerVolume = 1;
    nlohmann::json playerHitPoints;  // null: no player
    struct WidgetLook {
        eng::Ref<eng::GameObject> object;
        float look[7];  // colour r g b a, scale x y z
    };
    std::map<const eng::GameObject*, WidgetLook> widgets;
    void PollWidgets(eng::World& w);
    void* analyticsSink = nullptr;
    std::function<void(const eng::SceneInfo&)> previousSceneObserver;
};

}  // namespace ktq

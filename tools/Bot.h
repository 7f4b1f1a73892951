// A player bot for the shipped game: it acts only as a player does, through the
// input state (axes, buttons, keys) and UI clicks by path (eng::ClickWidget),
// and reads the screen state the game shows. In the menu it taps through the
// start screen, the level button of the level it wants and the shop's use
// button; in a level it taps the start control, turns towards the nearest live
// enemy, aims (sometimes at the head), fires, reloads, walks, answers the revive
// offer (waiting, while the offer lasts, for the control it chose to open) and,
// after a cleared level, goes on with the next level.
//
// Step(world) is called once before every frame and answers whether the bot is
// still playing. It writes nothing anywhere: what it did is in its notes and
// results, so that the command-line tool, a benchmark and the browser's test
// hook can all drive it. It draws its own random numbers (never the game's).
// Depends on the engine (world, input, UI query), kits/screens, kits/shooter,
// kits/save and the game's component types (by name and by header).
#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/Random.h"
#include "engine/World.h"
#include "kits/screens/ScreenElement.h"
#include "kits/shooter/EnemyAgent.h"

namespace ktq {

struct BotOptions {
    int firstLevel = -1;   // 0-based level to play first; -1: the last unlocked one
    int levels = 1;        // levels to clear (or give up on) before the bot stops
    int attemptsPerLevel = 3;  // plays of a level (the first and restarts after failures)
    float skill = 0.8f;    // 0..1: aim accuracy, turn speed, reaction, head-shot tries
    uint64_t seed = 1;
    // Unscaled seconds without progress (a new screen, a kill, a scene) before the
    // bot gives up with a message naming where it was stuck.
    double stallSeconds = 90;
    bool stopAfterLastLevel = true;  // stop at the cleared screen of the last level wanted
};

struct BotLevelResult {
    int level = 0;          // 0-based
    bool cleared = false;
    bool stars[3] = {false, false, false};  // as saved after the clearance
    int headShots = 0;      // of the clearing play
    int kills = 0;          // of the last play
    int deaths = 0;         // failed plays of this level
    int reviveOffers = 0, revivesAccepted = 0;
    double clearSeconds = 0;  // game time from the level's start to the last kill
    int coinsBefore = 0;    // "COINS" when the level's scene first came
    int coinsAfter = 0;     // "COINS" after the level
    int StarCount() const { return int(stars[0]) + int(stars[1]) + int(stars[2]); }
};

class Bot {
public:
    enum class State { Playing, Done, Failed };

    explicit Bot(BotOptions options = {});

    // Looks at the world, then sets the input and clicks for the coming frame.
    State Step(eng::World& world);
    State state() const { return st; }
    const std::string& failure() const { return failMessage; }

    // What the bot did, in order ("clicked Canvas/Start/Play", "level 1 cleared" ...).
    const std::vector<std::string>& notes() const { return noteLines; }
    // Notes added since the last call (for printing as they come).
    std::vector<std::string> TakeNewNotes();
    const std::vector<BotLevelResult>& results() const { return levelResults; }
    int levelsCleared() const;
    int totalHeadShots() const;

private:
    void MenuStep(eng::World& w);
    void LevelStep(eng::World& w);
    void Combat(eng::World& w);
    bool Click(eng::World& w, const std::string& path, const char* why);
    void Note(std::string text);
    void Progress(eng::World& w);
    bool Shown(const char* element, const char* category) const;
    void Fail(eng::World& w, const std::string& why);
    BotLevelResult& Current();
    void FinishLevel(eng::World& w, bool cleared);

    BotOptions opt;
    eng::Rng rng;
    State st = State::Playing;
    std::string failMessage;
    std::vector<std::string> noteLines;
    size_t notesTaken = 0;
    std::vector<BotLevelResult> levelResults;

    int targetLevel = -1;     // level the bot is after
    int attempts = 0;         // plays of targetLevel so far
    int sceneHandle = -1;     // the active scene seen last
    double lastProgress = 0;  // unscaled time of the last progress
    double nextUiAction = 0;  // unscaled time before which no click is made
    double sceneSince = 0;    // unscaled time the active scene came
    double levelStartGameTime = -1;
    int lastKills = 0;
    std::set<std::string> shown;  // visible screens of this frame, "Category/Element"
    std::vector<eng::Ref<kit::ScreenElement>> screenElements;  // of the active scene, found at screenFound
    int screenScene = -1;
    int64_t screenFound = 0;
    std::vector<eng::Ref<kit::EnemyAgent>> enemies;  // found at enemiesFound
    int64_t enemiesFound = -1000;
    bool endHandled = false;  // the cleared/failed screen of this play was handled
    bool reviveOpen = false;
    bool reviveDecided = false;  // the answer to the open offer is drawn
    bool reviveAccept = false;   // that answer: watch the ad (else skip)
    bool reviveWaiting = false;  // for the chosen control to become interactable
    double reviveOpenedAt = 0;
    int startClicks = 0;
    int shopBrowse = 0;
    // Aim state.
    eng::Ref<eng::Component> target;
    bool aimHead = false;
    double targetSince = 0;
    float aimJitterYaw = 0, aimJitterPitch = 0;
    int fireFrame = 0;
    float strafe = 0;
    double strafeUntil = 0;
    // Getting round obstacles.
    eng::Vector3 walkCheckPos;
    double walkCheckAt = 0;
    bool walkWanted = false;
    float detourSide = 1;
    double detourUntil = 0;
};

// The names of the visible screen elements of a world, "Category/Element",
// sorted and joined by ", " ("" when none), for messages.
std::string VisibleScreens(const eng::World& world);
std::set<std::string> VisibleScreenSet(const eng::World& world);

}  // namespace ktq

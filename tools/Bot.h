// A player bot for the shipped game: it acts only as a player does, through the
// input state (axes, buttons, keys) and UI clicks by path (eng::ClickWidget),
// and reads the screen state the game shows. In the menu it taps through the
// start screen and the level button of the level it wants; in the shop it buys
// the best weapon it can afford (or keeps the best it owns) and uses it; in a
// level it taps the start control, turns towards the nearest live enemy, aims
// (sometimes at the head), fires, reloads, walks, answers the revive offer
// (waiting, while the offer lasts, for the control it chose to open), retries a
// failed level and, after a cleared level, goes on with the next one (through
// the shop when a better weapon has become affordable). It stops after the last
// level, and gives up on a level failed on every attempt.
//
// Step(world) is called once before every frame and answers whether the bot is
// still playing. It writes nothing anywhere: what it did is in its notes and
// results, so that the command-line tool, a benchmark and the browser's test
// hook can all drive it. It draws its own random numbers (never the game's).
// Depends on the engine (world, input, UI query), kits/screens, kits/shooter,
// kits/save, kits/ads and the game's component types (by name and by header).
#pragma once
#include <cstdint>
#include <deque>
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
    int attemptsPerLevel = 8;  // plays of a level (the first and retries after failures)
    float skill = 0.8f;    // 0..1: aim accuracy, turn speed, reaction, head-shot tries
    uint64_t seed = 1;
    // Unscaled seconds without progress (a new screen, a kill, a scene) before the
    // bot gives up with a message naming where it was stuck.
    double stallSeconds = 90;
    bool stopAfterLastLevel = true;  // stop at the cleared screen of the last level wanted
    // In the shop, take the best weapon owned or affordable (buying it), and go back
    // to the shop between levels when a better one has become affordable. Off: use
    // the weapon the shop shows first.
    bool shop = true;
    // After the last level is cleared, start over from level 1 (through the menu)
    // instead of stopping: long runs for memory and stability.
    bool againFromFirstLevel = false;
    // Notes kept for notes(); older ones are dropped (a long run would keep them all).
    size_t keptNotes = 2000;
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
    std::string weapon;     // the shop's name of the weapon taken into the level's last play
    int StarCount() const { return int(stars[0]) + int(stars[1]) + int(stars[2]); }
};

class Bot {
public:
    // Done: the levels wanted are played (or the last level is cleared); GaveUp: a
    // level was failed on every attempt; Failed: the bot got stuck (failure() says
    // where and why, for GaveUp too).
    enum class State { Playing, Done, GaveUp, Failed };

    explicit Bot(BotOptions options = {});

    // Looks at the world, then sets the input and clicks for the coming frame.
    State Step(eng::World& world);
    State state() const { return st; }
    const std::string& failure() const { return failMessage; }

    // What the bot did, in order ("clicked Canvas/Start/Play", "level 1 cleared" ...):
    // the last BotOptions::keptNotes of them.
    const std::deque<std::string>& notes() const { return noteLines; }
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
    void ShopStep(eng::World& w);
    bool AdStep(eng::World& w);
    void GiveUp(eng::World& w, const std::string& why);
    // A weapon of the shop: its index, what it costs, how good it is (damage x fire
    // rate as the shop's bars show them, else its price) and whether it is owned.
    struct ShopItem {
        int index = 0;
        std::string name;
        int price = 0;
        double score = 0;
        bool owned = false;
    };
    std::vector<ShopItem> ReadShop(eng::World& w) const;
    // The best weapon of the last shop seen that is owned or affordable with `coins`.
    int BestWeapon(int coins) const;
    // Levels the menu's level list offers (0 when not known yet).
    int LevelCount() const;
    BotOptions opt;
    eng::Rng rng;
    State st = State::Playing;
    std::string failMessage;
    std::deque<std::string> noteLines;
    uint64_t notesWritten = 0, notesTaken = 0;  // counts since the start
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
    int pageTurns = 0;                 // of the level list, this menu visit
    std::vector<ShopItem> catalogue;   // the shop as last seen
    int shopWanted = -1;               // the weapon chosen this shop visit
    int weaponInUse = -1;              // index of the weapon last taken into a level
    std::string usedWeapon;            // and its name
    bool startClamped = false;
    uint64_t adOnScreen = 0;           // the full-screen ad seen last, 0: none
    double adSince = 0;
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

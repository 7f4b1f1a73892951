// Simulated plays of one level: each play boots the game from scene 0 with a
// fresh store in memory in which the level is unlocked, and the player bot
// taps through the menu to the level and plays it once (no restart). Plays run
// on threads of their own, at most `threads` at a time; each play gets a new
// thread so that the game's per-thread static state starts fresh, and results
// depend only on the data, the level, the skill and the seed, not on the
// scheduling. Depends on app/GameSession.h and tools/Bot.h.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/AssetSource.h"

namespace ktq {

struct SimPlay {
    bool cleared = false;
    bool died = false;    // the failed screen came
    bool stuck = false;   // neither: the bot stopped (see `problem`)
    bool stars[3] = {false, false, false};
    double clearSeconds = 0;  // game time from the level's start to the last kill
    int coinsEarned = 0;
    int headShots = 0, kills = 0, reviveOffers = 0;
    double gameSeconds = 0;  // unscaled game time the whole play took, menu included
    std::string problem;
    std::string weapon;  // the shop's name of the weapon the bot took
};

struct SimConfig {
    std::string assetsDir;
    // Filled by PrepareSim: the folder's files held in memory and the scenes'
    // names, read once and shared read-only by every play (a play then reads
    // no file and parses only the scenes it loads).
    std::shared_ptr<const eng::AssetSource> assets;
    std::vector<std::string> sceneNames;
    int level = 0;  // 0-based
    int plays = 1;
    float skill = 0.8f;
    uint64_t seed = 1;
    int threads = 0;  // 0: every core
    double maxSeconds = 1200;  // unscaled game seconds a play may take
    // Coins in the store when the play starts (-1: none saved, the menu seeds its
    // 300); the bot's shop visit spends them on the best weapon it can afford.
    int coins = -1;
};

// The coins a player has on reaching `level` (0-based) from a fresh start: the
// initial 300 and the 150 every level before pays when cleared (head shots,
// which pay 10 more each, and purchases left out).
int CampaignCoins(int level);

// The weapon most of the plays took ("" when none was recorded).
std::string MostUsedWeapon(const std::vector<SimPlay>& plays);

// The seed of play `index` of a run with `seed`.
uint64_t PlaySeed(uint64_t seed, int index);

// One play (runs on the calling thread; call it on a fresh thread when the
// thread's static game state may have been used before).
SimPlay SimulatePlay(const SimConfig& config, uint64_t seed);

// Boots the game once from the folder and answers the number of levels its menu
// offers, 0 with `error` when the data cannot be loaded or offers none; on
// success fills the config's shared assets and scene names.
int PrepareSim(SimConfig& config, std::string& error);

// Every play of the config, in play order (prepares the config first when it is
// not). `progress` (may be empty) is called on the calling thread with the
// number of plays done, after each.
std::vector<SimPlay> RunPlays(SimConfig config, const std::function<void(int done)>& progress = {});

struct SimReport {
    int plays = 0, cleared = 0, died = 0, stuck = 0;
    double clearRate = 0;
    double starRate[3] = {0, 0, 0};
    double medianClearSeconds = 0, p90ClearSeconds = 0;  // of cleared plays; 0 when none
    long long coinsEarned = 0;  // all plays together
    double coinsPerPlay = 0;
    int headShots = 0, reviveOffers = 0;
    std::vector<std::string> problems;  // of stuck plays, "play 3: ..."
};

SimReport Summarise(const std::vector<SimPlay>& plays);

}  // namespace ktq

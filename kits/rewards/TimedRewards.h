// Timed-rewards kit: a reward that becomes claimable when a timer (one hour by
// default) has run out, kept in the save store against the wall clock, with the list
// of rewards a panel offers. Depends on the save store and the engine log.
//
// Clock. The wall clock is injected (seconds since the Unix epoch; the system clock
// by default). Time that passes while the game is closed counts. A clock that goes
// backwards (the user sets the date back) keeps the time already waited: the timer
// start moves back by the same amount, so the remaining time is unchanged and the
// reward never becomes claimable early (nor is the player punished by the jump).
// A timer start lying in the future (damaged or edited store) restarts the timer.
//
// Store keys (all start with "TIMED_REWARD_", the kit's own prefix; with a timer
// name N they start with "TIMED_REWARD_N_"):
//   START      text, decimal seconds: when the running timer started
//   LAST_SEEN  text, decimal seconds: the latest wall-clock time the kit saw
//              (written at most once a minute, and on every jump and claim)
//   LAST_CLAIM text, decimal seconds: the last claim (absent until the first)
//   CLAIMS     int: number of claims made
// On the first run the timer starts then: the first reward is claimable one timer
// length after the game was first started.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kits/save/SaveStore.h"

namespace kit {

struct TimedReward {
    int amount = 0;
    std::string unit;     // e.g. "Coins"
    std::string picture;  // asset path of the reward's picture
};

struct TimedRewardSettings {
    std::string timerName;  // upper-case letters, digits and '_'; empty for the main timer
    int64_t timerSeconds = 3600;
    std::vector<TimedReward> rewards;
    bool randomReward = false;  // the panel draws a reward index when the list has several
};

class TimedRewards {
public:
    using Clock = std::function<int64_t()>;  // wall clock, seconds since the Unix epoch
    static int64_t SystemClock();

    // Reads (or on the first run, starts) the timer from `store`. The store must
    // outlive the kit.
    explicit TimedRewards(TimedRewardSettings settings, SaveStore& store = SaveStore::Current(),
                          Clock clock = &TimedRewards::SystemClock);

    const std::vector<TimedReward>& Rewards() const { return settings.rewards; }
    bool RandomReward() const { return settings.randomReward; }
    int64_t TimerSeconds() const { return settings.timerSeconds; }

    bool IsClaimable();
    int64_t RemainingSeconds();
    // The remaining time as "HH:MM:SS" (hours with at least two digits); "00:00:00"
    // once claimable.
    std::string RemainingText();

    // Called from Pump() once each time the reward becomes claimable: on the first
    // Pump that finds the timer run out (also when it had already run out when the
    // kit was made), and again only after a claim has restarted the timer.
    void SetOnClaimable(std::function<void()> callback) { onClaimable = std::move(callback); }
    // Checks the clock; called once per frame by the engine integration.
    void Pump();

    // Claims reward `index`: records the claim time, restarts the timer and answers
    // true. Answers false (with a warning in the log) and changes nothing when the
    // reward is not claimable yet or the index is outside the list.
    bool Claim(int index);

    std::optional<int64_t> LastClaimTime() const { return lastClaim; }
    int Claims() const { return claims; }
    std::string Key(const std::string& suffix) const;

    // How far apart the saved LAST_SEEN times are while nothing else is written.
    static constexpr int64_t SeenSaveInterval = 60;

private:
    int64_t Observe();  // reads the clock, handles jumps; answers now
    std::optional<int64_t> ReadTime(const std::string& suffix);
    void WriteTime(const std::string& suffix, int64_t value);

    TimedRewardSettings settings;
    SaveStore& store;
    Clock clock;
    std::function<void()> onClaimable;
    int64_t start = 0;
    int64_t lastSeen = 0;
    int64_t lastSeenSaved = 0;
    std::optional<int64_t> lastClaim;
    int claims = 0;
    bool notified = false;
};

}  // namespace kit

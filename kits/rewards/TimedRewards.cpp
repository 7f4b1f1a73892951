// Timed-rewards kit: timer state in the save store, clock-jump handling, claims.
// Depends on the save store and the engine log.
#include "kits/rewards/TimedRewards.h"

#include <charconv>
#include <chrono>
#include <cstdio>

#include "engine/Log.h"

namespace kit {

namespace {
// Keeps a countdown as a start time in the save store and works out what remains from the clock.
// RemainingSeconds(), IsClaimable(), RemainingText() and Pump() all go through Observe(), which
// first corrects the start for clock jumps, so even asking for the remaining time may write to the
// store. Claim() restarts the countdown and re-arms the one-time callback that Pump() gives.
bool ValidTimerName(const std::string& name) {
    for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}
}  // namespace

int64_t TimedRewards::SystemClock() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

TimedRewards::TimedRewards(TimedRewardSettings s, SaveStore& store, Clock c)
    : settings(std::move(s)), store(store), clock(c ? std::move(c) : Clock(&SystemClock)) {
    if (!ValidTimerName(settings.timerName)) {
        eng::Log::Error("TimedRewards: timer name \"" + settings.timerName +
                        "\" may hold only A-Z, 0-9 and '_'; the main timer is used");
        settings.timerName.clear();
    }
    if (settings.timerSeconds < 1) {
        eng::Log::Warning("TimedRewards: timer length " + std::to_string(settings.timerSeconds) +
                          " s is below 1 s; 1 s is used");
        settings.timerSeconds = 1;
    }
    int64_t now = clock();
    std::optional<int64_t> savedStart = ReadTime("START");
    start = savedStart.value_or(now);
    if (!savedStart) WriteTime("START", start);
    std::optional<int64_t> savedSeen = ReadTime("LAST_SEEN");
    // Without a saved time the current one stands in, so the first Observe() finds no jump.
    lastSeen = savedSeen.value_or(now);
    lastSeenSaved = lastSeen;
    lastClaim = ReadTime("LAST_CLAIM");
    claims = store.HasKey(Key("CLAIMS")) ? store.LoadInt(Key("CLAIMS")) : 0;
    // Runs after the saved times are loaded, so a clock set back between two runs is noticed here.
    Observe();
}

std::string TimedRewards::Key(const std::string& suffix) const {
    return "TIMED_REWARD_" + (settings.timerName.empty() ? "" : settings.timerName + "_") + suffix;
}

std::optional<int64_t> TimedRewards::ReadTime(const std::string& suffix) {
    std::string key = Key(suffix);
    if (!store.HasKey(key)) return std::nullopt;
    std::string text = store.LoadString(key, "");
    int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number: "12x" parses as 12 but stops before the end, so it is
    // rejected.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) {
        eng::Log::Error("TimedRewards: saved value of \"" + key + "\" is not a time in seconds (\"" +
                        text.substr(0, 40) + "\"); it is treated as absent");
        return std::nullopt;
    }
    return value;
}

void TimedRewards::WriteTime(const std::string& suffix, int64_t value) {
    store.SaveString(Key(suffix), std::to_string(value));
}

int64_t TimedRewards::Observe() {
    int64_t now = clock();
    if (now < lastSeen) {
        // The clock went back: move the start back with it so the time waited stays.
        int64_t back = lastSeen - now;
        // With start 1000, last seen 1600 and now 1300, start becomes 700 and the 600 s waited are
        // kept.
        start -= back;
        eng::Log::Info("TimedRewards: wall clock went back by " + std::to_string(back) +
                       " s; the remaining time is kept");
        lastSeen = lastSeenSaved = now;
        WriteTime("START", start);
        // Saved along with START: with the old LAST_SEEN still stored, the next run would shift
        // the start a second time.
        WriteTime("LAST_SEEN", now);
    } else {
        lastSeen = now;
        if (now - lastSeenSaved >= SeenSaveInterval) {
            lastSeenSaved = now;
            WriteTime("LAST_SEEN", now);
        }
    }
    // A start no later than lastSeen still fits after the shift above, so this catches only a
    // stored start that was already ahead.
    if (start > now) {
        eng::Log::Warning("TimedRewards: saved timer start lies in the future; the timer restarts");
        start = now;
        WriteTime("START", start);
    }
    return now;
}

bool TimedRewards::IsClaimable() { return RemainingSeconds() == 0; }

int64_t TimedRewards::RemainingSeconds() {
    int64_t now = Observe();
    int64_t elapsed = now - start;
    // Never negative: with a 3600 s timer, 3599 s elapsed leave 1, and 3600 or more leave 0.
    return elapsed >= settings.timerSeconds ? 0 : settings.timerSeconds - elapsed;
}

std::string TimedRewards::RemainingText() {
    int64_t r = RemainingSeconds();
    char buf[32];
    // 3661 s gives "01:01:01"; hours are not wrapped at 24.
    std::snprintf(buf, sizeof buf, "%02lld:%02d:%02d", static_cast<long long>(r / 3600),
                  static_cast<int>(r / 60 % 60), static_cast<int>(r % 60));
    return buf;
}

void TimedRewards::Pump() {
    if (!IsClaimable()) return;
    if (notified) return;
    // Set before the callback runs, because a callback that calls Claim() clears the flag and that
    // reset must survive.
    notified = true;
    if (onClaimable) onClaimable();
}

bool TimedRewards::Claim(int index) {
    // Checked before the timer; with an empty reward list every claim is refused.
    if (index < 0 || index >= static_cast<int>(settings.rewards.size())) {
        eng::Log::Warning("TimedRewards: claim of reward " + std::to_string(index) +
                          " refused: the list has " + std::to_string(settings.rewards.size()) +
                          " rewards");
        return false;
    }
    if (!IsClaimable()) {
        eng::Log::Warning("TimedRewards: claim refused: " + RemainingText() + " remain");
        return false;
    }
    int64_t now = lastSeen;  // IsClaimable() just observed the clock
    start = now;
    lastClaim = now;
    ++claims;
    notified = false;
    WriteTime("START", now);
    WriteTime("LAST_CLAIM", now);
    WriteTime("LAST_SEEN", now);
    lastSeenSaved = now;
    store.SaveInt(Key("CLAIMS"), claims);
    return true;
}

}  // namespace kit

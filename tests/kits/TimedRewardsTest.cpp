// Tests of the timed-rewards kit on a memory save store and a hand-driven wall
// clock: the hour boundary, claims, backwards clock jumps, persistence and the
// claimable notification. Depends on kits/rewards and kits/save.
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "kits/rewards/TimedRewards.h"

namespace {

// Drives one timed reward by hand: tests set `now`, ask the kit, and compare the remaining time,
// the claim record and the stored keys. Kits made by `Make` share the fixture's store and read
// `now` through a callback, so assigning it moves time for a live kit, and a second kit on the
// same store stands for a restart of the game. The tests run from the plain one-hour wait to
// clocks set back, reloads, notification, damaged data and several named timers.
constexpr int64_t T0 = 1'700'000'000;  // some wall-clock time, seconds since the epoch

struct RewardsFixture : ::testing::Test {
    std::unique_ptr<kit::SaveStore> store = kit::SaveStore::OpenMemory();
    int64_t now = T0;

    kit::TimedRewardSettings Settings() {
        kit::TimedRewardSettings s;
        // No timer length or name is set here, so tests using these settings as they are see the
        // kit's defaults, 3600 seconds and keys without a name part.
        s.rewards = {{100, "Coins", "ui/coins.png"}, {1, "Gem", "ui/gem.png"}};
        return s;
    }
    std::unique_ptr<kit::TimedRewards> Make() {
        // The callback holds `this` and the kit refers to `*store`, so a kit must not outlive the
        // fixture. Kits here are locals of the test bodies and go first.
        return std::make_unique<kit::TimedRewards>(Settings(), *store, [this] { return now; });
    }
    void SetUp() override { eng::Log::SetEcho(false); }
};

}  // namespace

TEST_F(RewardsFixture, ClaimableExactlyAfterTheHour) {
    auto kit = Make();
    EXPECT_EQ(kit->TimerSeconds(), 3600);
    now = T0 + 3599;
    EXPECT_FALSE(kit->IsClaimable());
    EXPECT_EQ(kit->RemainingSeconds(), 1);
    EXPECT_EQ(kit->RemainingText(), "00:00:01");
    EXPECT_FALSE(kit->Claim(0));
    now = T0 + 3600;
    EXPECT_TRUE(kit->IsClaimable());
    EXPECT_EQ(kit->RemainingText(), "00:00:00");
}

TEST_F(RewardsFixture, ClaimRecordsTimeAndRestartsTimer) {
    auto kit = Make();
    now = T0 + 5000;
    ASSERT_TRUE(kit->Claim(1));
    EXPECT_EQ(kit->LastClaimTime(), T0 + 5000);
    EXPECT_EQ(kit->Claims(), 1);
    EXPECT_FALSE(kit->IsClaimable());
    EXPECT_EQ(kit->RemainingText(), "01:00:00");
    EXPECT_FALSE(kit->Claim(1)) << "a second claim right after must be refused";
    // The reward is claimable again at this point, so the two refusals below come from the index
    // alone, and the count stays at 1.
    now = T0 + 5000 + 3600;
    EXPECT_TRUE(kit->IsClaimable());
    EXPECT_FALSE(kit->Claim(2)) << "index outside the list";
    EXPECT_FALSE(kit->Claim(-1));
    EXPECT_EQ(kit->Claims(), 1);
}

TEST_F(RewardsFixture, BackwardsClockJumpNeverMakesItClaimableEarly) {
    auto kit = Make();
    now = T0 + 1800;  // half the hour waited
    EXPECT_EQ(kit->RemainingSeconds(), 1800);
    now = T0 - 7200;  // the user sets the clock back two hours
    EXPECT_FALSE(kit->IsClaimable());
    EXPECT_EQ(kit->RemainingSeconds(), 1800) << "the time already waited is kept";
    now += 1799;
    EXPECT_FALSE(kit->IsClaimable());
    now += 1;
    EXPECT_TRUE(kit->IsClaimable());
}

TEST_F(RewardsFixture, ClaimThenClockBackDoesNotPunishOrReward) {
    auto kit = Make();
    now = T0 + 86400;  // the user moved the clock a day ahead and claims
    ASSERT_TRUE(kit->Claim(0));
    // The claim had waited 0 seconds of its new timer when the clock fell back, so the full 3600
    // is left, counted from T0 + 60 and not from a day later.
    now = T0 + 60;  // and sets it right again
    EXPECT_EQ(kit->RemainingSeconds(), 3600);
    now += 3600;
    EXPECT_TRUE(kit->IsClaimable());
}

TEST_F(RewardsFixture, StateSurvivesNewInstanceOnSameStore) {
    {
        auto kit = Make();
        now = T0 + 4000;
        ASSERT_TRUE(kit->Claim(0));
        now = T0 + 4000 + 600;
        EXPECT_EQ(kit->RemainingSeconds(), 3000);
    }
    auto again = Make();
    EXPECT_EQ(again->RemainingSeconds(), 3000);
    EXPECT_EQ(again->Claims(), 1);
    EXPECT_EQ(again->LastClaimTime(), T0 + 4000);
    for (const auto& key : store->Keys()) EXPECT_EQ(key.rfind("TIMED_REWARD_", 0), 0u) << key;

    // Clock set back while the game was closed: detected from the saved last-seen time.
    again.reset();
    // This is T0 - 5400, earlier than the claim itself. 600 of the 3600 seconds had been waited,
    // so 3000 must remain.
    now = T0 + 4000 + 600 - 10000;
    auto third = Make();
    EXPECT_EQ(third->RemainingSeconds(), 3000);
}

TEST_F(RewardsFixture, NotifiesOncePerTimerRun) {
    auto kit = Make();
    int calls = 0;
    kit->SetOnClaimable([&] { ++calls; });
    kit->Pump();
    EXPECT_EQ(calls, 0);
    now = T0 + 3600;
    EXPECT_EQ(calls, 0) << "only Pump reports";
    kit->Pump();
    kit->Pump();
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(kit->Claim(0));
    kit->Pump();
    EXPECT_EQ(calls, 1);
    // The claim was made at T0 + 3600, so this ends the second run and allows one more call.
    now += 3600;
    kit->Pump();
    EXPECT_EQ(calls, 2);
}

TEST_F(RewardsFixture, DamagedStoredTimeIsReportedAndTimerRestarts) {
    // Stored before the kit is made, so that it meets the bad value on loading. Reading only the
    // leading digits would give a start of 12, long past, and a claimable reward; 3600 seconds
    // left shows that the whole text was refused.
    store->SaveString("TIMED_REWARD_START", "12ab");
    store->SaveString("GAME_KEY", "kept");
    eng::Log::Clear();
    auto kit = Make();
    EXPECT_EQ(kit->RemainingSeconds(), 3600);
    bool reported = false;
    for (const auto& l : eng::Log::Lines())
        reported |= l.level == eng::LogLevel::Error && l.text.find("TIMED_REWARD_START") != std::string::npos;
    EXPECT_TRUE(reported);
    EXPECT_EQ(store->LoadString("GAME_KEY"), "kept");
}

TEST_F(RewardsFixture, NamedTimersKeepSeparateKeysAndFutureStartRestarts) {
    auto settings = Settings();
    settings.timerName = "DAILY";
    settings.timerSeconds = 86400;
    kit::TimedRewards daily(settings, *store, [this] { return now; });
    EXPECT_TRUE(store->HasKey("TIMED_REWARD_DAILY_START"));
    // Hours are not wrapped into days: 86400 seconds read as 24 hours.
    EXPECT_EQ(daily.RemainingText(), "24:00:00");

    // Taken at face value, this start would leave 999999 + 3600 = 1003599 seconds to wait.
    store->SaveString("TIMED_REWARD_START", std::to_string(T0 + 999999));
    auto main = Make();
    EXPECT_EQ(main->RemainingSeconds(), 3600) << "a start in the future must not lock the reward";
}

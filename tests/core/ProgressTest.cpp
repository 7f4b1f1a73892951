// Saved progress and the analytics relay: stars and unlock on a fresh store and on
// replays, the coin bonus before any seeding, the composed keys, the two level
// events with their text parameter, and a relay that is missing or carried across
// scene loads.
#include <climits>

#include "core/KTQ_Analytics.h"
#include "core/KTQ_LevelInfoSaverAndLoader.h"
#include "tests/core/GameTestSupport.h"

using gametest::GameTest;

namespace {

// The saver and the relay live in the fixture's world, and the saver writes to the fixture's
// in-memory store. Each test gets a new fixture, so progress never carries over from one test to
// another.
struct Progress : GameTest {
    KTQ_LevelInfoSaverAndLoader* saver = nullptr;
    Progress() {
        saver = Make<KTQ_LevelInfoSaverAndLoader>("Saver");
        Make<KTQ_Analytics>("Analytics");
    }
    // The saving steps of a cleared level, as the level flow runs them.
    void Clear(int level, bool headShots, bool inTime) {
        // The saver's methods take no level argument and work on the selected level, so it has to
        // be set before the first of them. It stays set after the call.
        KTQ_Constants::CurrentlySelectedLevel = level;
        saver->SaveLevelUnlockStatusAndSaveAnalytics();
        saver->FirstStarSecured();
        if (headShots) saver->SecondStarSecured();
        if (inTime) saver->ThirdStarSecured();
    }
    std::vector<bool> Stars(int level) {
        // All three start as true, so a false in the result proves that the saver wrote to that
        // output and did not just leave it alone.
        bool a = true, b = true, c = true;
        saver->StartsForMenuLevelButton(level, a, b, c);
        return {a, b, c};
    }
    // (name, levelNumber) of every event sent; the parameter must be text.
    std::vector<std::pair<std::string, std::string>> Sent() {
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto& e : sink.Events()) {
            // This is an EXPECT because a fatal ASSERT can't be used in a function that returns a
            // value.
            EXPECT_EQ(e.parameters.size(), 1u);
            const auto& v = e.parameters.at("levelNumber").Get();
            EXPECT_TRUE(std::holds_alternative<std::string>(v)) << "levelNumber is sent as text";
            // The question mark stands for a parameter of another type. It matches no expected
            // level number, so the comparison in the calling test fails too.
            out.emplace_back(e.name, std::holds_alternative<std::string>(v) ? std::get<std::string>(v) : "?");
        }
        return out;
    }
};

using Events = std::vector<std::pair<std::string, std::string>>;

}  // namespace

TEST_F(Progress, FirstClearOfLevelZeroEarnsStarAndUnlocksOnce) {
    // With nothing stored, the last unlocked level reads as 0, which equals the cleared level, so
    // 0 + 1 = 1 is saved. On the replay below, 1 is stored and level 0 is cleared; the two differ
    // and nothing moves.
    Clear(0, false, false);
    EXPECT_TRUE(store->LoadBool("LEVEL0_FIRST", false));
    EXPECT_EQ(store->LoadInt("LAST_UNLOCK_LEVEL", -1), 1);
    EXPECT_TRUE(eng::Log::Contains("Data is Saved Scccessfully"));

    Clear(0, false, false);
    EXPECT_EQ(store->LoadInt("LAST_UNLOCK_LEVEL", -1), 1) << "a replay unlocks nothing";
    EXPECT_EQ(Stars(0), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(Sent(), (Events{{"LEVEL_COMPLETED", "0"}, {"LEVEL_COMPLETED", "0"}}));
}

// Only clearing the last unlocked level unlocks the next: an earlier level, or a selected
// level above the last unlocked one (a stale selection), leaves the unlock as it was.
// Each clear is reported all the same.
TEST_F(Progress, OnlyClearingTheLastUnlockedLevelUnlocksTheNext) {
    struct Case {
        int stored, cleared, after;
    } cases[] = {{5, 2, 5}, {5, 5, 6}, {2, 5, 2}, {2, 3, 2}, {1, 0, 1}};
    // The store is shared by all passes, so each one overwrites the unlock and empties the sink
    // first. With 5 stored, clearing 5 gives 6; with 2 stored, clearing 3 leaves 2, because only
    // equality unlocks.
    for (const Case& c : cases) {
        store->SaveInt("LAST_UNLOCK_LEVEL", c.stored);
        sink.Clear();
        Clear(c.cleared, false, false);
        EXPECT_EQ(store->LoadInt("LAST_UNLOCK_LEVEL", -1), c.after) << c.stored << ", cleared " << c.cleared;
        EXPECT_EQ(Sent(), (Events{{"LEVEL_COMPLETED", std::to_string(c.cleared)}}));
    }
}

TEST_F(Progress, ADamagedNegativeUnlockIsReadAsTheFirstLevel) {
    // Read as 0, the damaged value matches the cleared level 0 and becomes 1. Compared as -20 it
    // would match no level, and the player could never unlock anything again.
    store->SaveInt("LAST_UNLOCK_LEVEL", -20);
    Clear(0, false, false);
    EXPECT_EQ(store->LoadInt("LAST_UNLOCK_LEVEL", -1), 1);
}

TEST_F(Progress, EarnedStarsStayWhenALaterPlayMissesThem) {
    Clear(12, true, true);
    EXPECT_TRUE(store->HasKey("LEVEL12_THIRD"));
    // This play calls only the first star's method. The other two stars survive because a missed
    // star is not saved as false; it simply causes no write.
    Clear(12, false, false);
    EXPECT_EQ(Stars(12), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(Stars(11), (std::vector<bool>{false, false, false})) << "outputs are overwritten with false";
    EXPECT_FALSE(store->HasKey("LEVEL11_FIRST")) << "reading writes nothing";
    EXPECT_EQ(store->LoadInt("COLLECTED_STARS", 0), 0) << "nothing in the game writes the star total";
    // The 0 above could be a stored zero or the default of an absent key; HasKey tells the two
    // apart.
    EXPECT_FALSE(store->HasKey("COLLECTED_STARS"));
}

TEST_F(Progress, StarWrittenOnlyOnce) {
    int writes = 0;
    // The lambda captures nothing, so the counter reaches it through the untyped context pointer
    // passed as the second argument.
    store->SetWriteObserver([](void* n, const std::string&, const kit::SaveValue&) { ++*static_cast<int*>(n); },
                            &writes);
    KTQ_Constants::CurrentlySelectedLevel = 3;
    saver->SecondStarSecured();
    saver->SecondStarSecured();
    // The second call finds the star already saved and leaves the store alone, so the observer
    // fires once.
    EXPECT_EQ(writes, 1);
    EXPECT_TRUE(store->LoadBool("LEVEL3_SECOND", false));
    // The observer is removed because it holds the address of a local, while the store belongs to
    // the fixture and outlives this function body.
    store->SetWriteObserver(nullptr, nullptr);
}

TEST_F(Progress, BonusOnFreshStoreStartsFromInitialCoins) {
    saver->SaveBonusAmmount(150);
    // The absent balance counts as 300, so 300 + 150 = 450 is stored. The next bonus builds on the
    // stored value, 450 + 20 = 470, so the initial coins are granted only once.
    EXPECT_EQ(store->LoadInt("COINS", 0), 450);
    EXPECT_TRUE(eng::Log::Contains("the bonus added is 150"));
    saver->SaveBonusAmmount(20);
    EXPECT_EQ(store->LoadInt("COINS", 0), 470);
}

TEST_F(Progress, BonusNeverWrapsTheBalanceRound) {
    store->SaveInt("COINS", INT_MAX - 10);
    // The exact sum would be 140 above INT_MAX. The balance stops at the limit; wrapping would
    // turn a rich player's purse negative.
    saver->SaveBonusAmmount(150);
    EXPECT_EQ(store->LoadInt("COINS", 0), INT_MAX);
}

TEST_F(Progress, ADamagedNegativeBalanceReadsAsNothingWithAnErrorLine) {
    for (int stored : {INT_MIN, -1}) {
        eng::Log::Clear();
        store->SaveInt("COINS", stored);
        // The key is present though damaged, so the answer is 0 and not the 300 passed in.
        EXPECT_EQ(KTQ_LevelInfoSaverAndLoader::LoadCoins(300), 0) << stored;
        ASSERT_FALSE(eng::Log::Lines().empty());
        EXPECT_EQ(eng::Log::Lines().back().level, eng::LogLevel::Error);
        EXPECT_NE(eng::Log::Lines().back().text.find(std::to_string(stored)), std::string::npos);
        size_t lines = eng::Log::Lines().size();
        EXPECT_EQ(KTQ_LevelInfoSaverAndLoader::LoadCoins(300), 0);
        EXPECT_EQ(eng::Log::Lines().size(), lines) << "one line per damaged value, not per read";
        // The payment separates the two readings: on a raw -1 the result would be 159. It also
        // leaves a valid balance behind before the loop stores its next damaged value.
        saver->SaveBonusAmmount(160);
        EXPECT_EQ(store->LoadInt("COINS", 0), 160) << "the bonus is paid on 0, not on " << stored;
    }
    store->SaveInt("COINS", 0);
    eng::Log::Clear();
    // A stored 0 is a real balance, so it is neither replaced by 300 nor reported.
    EXPECT_EQ(KTQ_LevelInfoSaverAndLoader::LoadCoins(300), 0);
    EXPECT_FALSE(eng::Log::Contains("", eng::LogLevel::Error));
    EXPECT_TRUE(eng::Log::Lines().empty()) << "an empty purse is no damage";
}

TEST_F(Progress, LevelStartIsReportedWithTheSelectedLevelAsText) {
    KTQ_Constants::CurrentlySelectedLevel = 2;  // the player's level 3
    saver->LevelStartAnalytics();
    saver->SaveLevelUnlockStatusAndSaveAnalytics();
    EXPECT_EQ(Sent(), (Events{{"LEVEL_STARTED", "2"}, {"LEVEL_COMPLETED", "2"}}));
}

TEST_F(Progress, WithoutALiveRelayNothingIsSentButProgressIsSaved) {
    world.Destroy(KTQ_Analytics::instance->gameObject());
    // The relay is gone after this frame, and the static instance then tests false. The saver must
    // check it at each call, because it was created while the relay was still alive.
    Frames(1);
    ASSERT_FALSE(KTQ_Analytics::instance);
    saver->LevelStartAnalytics();
    Clear(0, false, false);
    EXPECT_TRUE(sink.Events().empty());
    EXPECT_EQ(store->LoadInt("LAST_UNLOCK_LEVEL", -1), 1);
    EXPECT_TRUE(LogTexts(eng::LogLevel::Error).empty());
}

TEST_F(Progress, MissingEventNameIsSentAsEmptyText) {
    // The cast makes the argument a null const char*, the case under test; the event still goes
    // out, with an empty name.
    KTQ_Analytics::instance->SendAnalyticEvent(static_cast<const char*>(nullptr), {});
    ASSERT_EQ(sink.Events().size(), 1u);
    EXPECT_EQ(sink.Events()[0].name, "");
}

namespace {
// Stands in for the level interface: reports the level start when created.
struct LevelStartReporter : eng::Component {
    // The instance is used without a check, so a saver must already be registered when this
    // component wakes.
    void Awake() override { KTQ_LevelInfoSaverAndLoader::instance->LevelStartAnalytics(); }
};

// Menu, and a level scene that holds its own saver and relay (a relay in a scene
// that is loaded again, as a restart does).
struct RestartScenes : GameTest {
    RestartScenes() {
        world.scenes.SetBuildList({
            {"Menu", [](eng::World& w, int) { return w.CreateObject("menu") != nullptr; }},
            {"Level", [](eng::World& w, int) {
                 // The order matters: the reporter sends its event while the scene is being built,
                 // so the relay and the saver have to exist before it.
                 w.CreateObject("Analytics")->AddComponent<KTQ_Analytics>();
                 w.CreateObject("Saver")->AddComponent<KTQ_LevelInfoSaverAndLoader>();
                 w.CreateObject("GUI")->AddComponent<LevelStartReporter>();
                 return true;
             }},
        });
        world.scenes.LoadSceneNow(0);
    }
};
}  // namespace

TEST_F(RestartScenes, ThreeRestartsSendFourLevelStartsAndKeepTheFirstRelay) {
    KTQ_Constants::CurrentlySelectedLevel = 4;
    ASSERT_TRUE(world.scenes.LoadSceneNow(1));
    eng::Ref<KTQ_Analytics> first = KTQ_Analytics::instance;
    ASSERT_TRUE(first);
    for (int restart = 0; restart < 3; ++restart) {
        // LoadScene only requests the load, and the frame after it carries it out. Stepping inside
        // the loop completes each restart before the next is asked for, so three separate loads
        // happen.
        world.scenes.LoadScene(1);
        Frames(1);
    }
    EXPECT_EQ(KTQ_Analytics::instance, first) << "a later relay does not replace the first";
    EXPECT_EQ(world.FindObjectsOfType<KTQ_Analytics>().size(), 4u) << "every relay is carried along";
    // One direct load and three restarts give four events. Up to four relays are alive by then,
    // yet each start is sent once, because the saver goes through the registered instance alone.
    ASSERT_EQ(sink.Events().size(), 4u);
    for (const auto& e : sink.Events()) {
        EXPECT_EQ(e.name, "LEVEL_STARTED");
        EXPECT_EQ(e.parameters.at("levelNumber"), kit::AnalyticsValue("4"));
    }
}

// The scene-change procedure with each owner's parameters, the loading screen's own
// loader, and the two mission briefings of the loading screen.
#include <gtest/gtest.h>

#include "hud/KTQ_LoadingScreen.h"
#include "hud/KTQ_SceneLoader.h"
#include "core/KTQ_SceneLoading.h"
#include "tests/hud/HudTestSupport.h"

using hudtest::Definition;
using hudtest::HudTest;

// The cases at 0.456 and 0.899 separate cutting from rounding: rounding would show 46% and 90%
// where 45% and 89% are expected.
TEST(LoadingProgressText, WholePercentCutNotRounded) {
    struct Case {
        float progress;
        const char* shown;
    } cases[] = {{0, "Loading progress: 0%"}, {0.456f, "Loading progress: 45%"}, {0.899f, "Loading progress: 89%"},
                 {1, "Loading progress: 100%"}};
    for (const auto& c : cases) EXPECT_EQ(KTQ_LoadingProgressText(c.progress), c.shown) << c.progress;
}

TEST_F(HudTest, EachOwnerWaitsItsOwnTimeBeforeTheLoadStarts) {
    // At 0.02 seconds a frame, 25 frames are half a second, 50 are one second and 150 are three.
    // The + 1 is written apart from the wait itself: two of the owners start their load one frame
    // after the time is up, the level interface does not.
    struct Case {
        const char* owner;
        KTQ_LoadingOptions options;
        int framesBeforeLoad;  // 0.02-s frames until the load starts
        bool logLine;
    } cases[] = {
        {"scene loader", kSceneLoaderLoading, 25 + 1, true},
        {"level interface", kGuiManagerLoading, 50, false},
        {"main menu", kMenuManagerLoading, 150 + 1, false},
    };
    for (const auto& c : cases) {
        // Each case starts again from level 1, because the case before it ended in Level3. The log
        // is cleared as well: the first case writes the "Pro :0" line, and the later cases check
        // that it is absent.
        world.scenes.LoadSceneNow(1);
        eng::Log::Clear();
        eng::Text* label = Label("Label");
        // A marker the loading code does not write. The first change of this text is how the loop
        // below notices that the wait is over and the load has started.
        label->text = "initial";
        eng::Image* bar = Picture("Bar");
        // The component serves only to run the coroutine. The wait and the log line depend on the
        // options passed in, so one owner type can stand for all three cases.
        auto* owner = Make<KTQ_SceneLoader>("Owner");
        owner->StartCoroutine(KTQ_LoadYourAsyncScene(world.scenes, 3, label, bar, c.options));
        int frames = 0;
        // The limit of 400 frames lies well above the longest expected wait of 151, so a load that
        // never starts ends in a failed check and not in an endless loop.
        while (label->text == "initial" && frames < 400) {
            Frames(1);
            ++frames;
        }
        EXPECT_EQ(frames, c.framesBeforeLoad) << c.owner;
        EXPECT_EQ(label->text, "Loading progress: 0%") << c.owner;
        EXPECT_EQ(eng::Log::Contains("Pro :0"), c.logLine) << c.owner;
        Frames(3);
        EXPECT_EQ(ActiveScene(), "Level3") << c.owner;
    }
}

TEST_F(HudTest, LoadingWaitsOnGameTime) {
    world.scenes.LoadSceneNow(1);
    auto* owner = Make<KTQ_SceneLoader>("Owner");
    owner->StartCoroutine(KTQ_LoadYourAsyncScene(world.scenes, 2, {}, {}, kGuiManagerLoading));
    // Time is frozen after the coroutine has started but before any frame has run. The three
    // seconds that follow are three times the one-second wait of these options, so a wait on real
    // time would have loaded Level2 by then.
    eng::Time::SetTimeScale(0);
    Seconds(3);
    EXPECT_EQ(ActiveScene(), "Level1") << "frozen game time holds the first wait";
    eng::Time::SetTimeScale(1);
    Seconds(1.1);
    EXPECT_EQ(ActiveScene(), "Level2") << "a loader without label or bar still loads";
}

TEST_F(HudTest, SceneLoaderRestoresTimeShowsZeroAndLoads) {
    world.scenes.LoadSceneNow(1);
    eng::Text* label = Label("Label");
    eng::Image* bar = Picture("Bar");
    auto* loader = Make<KTQ_SceneLoader>("Loader");
    loader->LoadingScenePersentageText = label;
    loader->LoadingImage = bar;
    // LoadScene has to undo this freeze itself, as its own wait runs on game time and would
    // otherwise not end. A level left while paused is such a case.
    eng::Time::SetTimeScale(0);
    loader->LoadScene(0);
    EXPECT_EQ(eng::Time::TimeScale(), 1.f);
    // This text has a space before the percent sign, unlike the "0%" written by the coroutine, so
    // it shows which of the two wrote last. It still stands after 0.4 seconds because the
    // half-second wait is not over; at 0.6 seconds the menu is active.
    EXPECT_EQ(label->text, "Loading progress: 0 %");
    Seconds(0.4);
    EXPECT_EQ(label->text, "Loading progress: 0 %");
    Seconds(0.2);
    EXPECT_EQ(ActiveScene(), "Menu");
}

// Index 9 is outside the build list. The error is expected once the one-second wait has passed,
// the current level stays active, and the coroutine has to finish, because a load that cannot
// complete would otherwise keep it waiting in every frame.
TEST_F(HudTest, AnUnknownSceneEndsTheLoadWithTheEngineError) {
    world.scenes.LoadSceneNow(1);
    auto* owner = Make<KTQ_SceneLoader>("Owner");
    owner->StartCoroutine(KTQ_LoadYourAsyncScene(world.scenes, 9, {}, {}, kGuiManagerLoading));
    Seconds(1.2);
    EXPECT_TRUE(LogMentions("build index 9", eng::LogLevel::Error));
    EXPECT_EQ(ActiveScene(), "Level1");
    EXPECT_EQ(world.RunningRoutines(), 0u) << "no routine left polling for ever";
}

namespace {

// Plain pointers to scene objects, kept by the test so that the same checks can read them
// whichever screen type was given the references. The scene owns the objects, so the pointers are
// good only until the next scene load.
struct Briefing {
    std::vector<eng::Text*> lines;
    std::vector<eng::Image*> ticks;
};

}  // namespace

TEST_F(HudTest, BothBriefingsShowTheSelectedLevelAndTickItsEarnedStars) {
    struct Case {
        bool loadingScreen;  // KTQ_LoadingScreen, else KTQ_LodingScreenUI
        std::vector<std::string> lines;
    } cases[] = {
        {true, {"Clear the mission", "Finish time For mission is 01:30", "Total number of head Shot 4"}},
        {false, {"Finish The Misson", "Kill All Eniemies in 90 Seconds", "Get 4 HeadShots"}},
    };
    for (const auto& c : cases) {
        world.scenes.LoadSceneNow(0);
        // The container is reached through a static reference that outlives a single case, so it
        // is cleared before the next case makes its own.
        KTQ_DataContainerFromMenu::instance.Reset();
        KTQ_Constants::CurrentlySelectedLevel = 2;
        store->SaveBool("LEVEL2_FIRST", true);
        store->SaveBool("LEVEL2_THIRD", true);
        Briefing b;
        KTQ_LoadingScreen* screen = nullptr;
        KTQ_LodingScreenUI* screenUi = nullptr;
        Batch([&] {
            Make<KTQ_LevelInfoSaverAndLoader>("Saver");
            auto* data = Make<KTQ_DataContainerFromMenu>("Container");
            // The list is indexed by level number. Only entry 2 has 90 seconds, so a briefing that
            // picked a neighbour would show 10. The same 90 appears as 01:30 on one screen and as
            // plain seconds on the other.
            for (int i = 0; i < 3; ++i) data->kTQ_LevelInfos.push_back({Definition(i == 2 ? 90 : 10, 4), "level"});
            for (int i = 0; i < 3; ++i) b.lines.push_back(Label("Line"));
            for (int i = 0; i < 3; ++i) b.ticks.push_back(Picture("Tick"));
            std::vector<eng::Ref<eng::Text>> lines(b.lines.begin(), b.lines.end());
            std::vector<eng::Ref<eng::Image>> ticks(b.ticks.begin(), b.ticks.end());
            if (c.loadingScreen) {
                screen = Make<KTQ_LoadingScreen>("Briefing");
                screen->LevelInfoTextInLoading = lines;
                screen->Ticks = ticks;
            } else {
                screenUi = Make<KTQ_LodingScreenUI>("Briefing");
                screenUi->LevelInfoTextInLoading = lines;
                screenUi->Ticks = ticks;
            }
        });
        // Everything is switched off first, so ticks 0 and 2 can be on at the end only through the
        // saved FIRST and THIRD stars. Tick 1 is switched on by hand although LEVEL2_SECOND is not
        // saved, which shows that a missing star leaves its tick alone.
        for (auto* t : b.ticks) t->SetEnabled(false);
        b.ticks[1]->SetEnabled(true);  // a tick already on stays on
        if (screen)
            screen->SetAllLevelUIForLoadingScreen();
        else
            screenUi->UpdateLoadingUI();
        for (size_t i = 0; i < 3; ++i) EXPECT_EQ(b.lines[i]->text, c.lines[i]) << i;
        EXPECT_TRUE(b.ticks[0]->Enabled());
        EXPECT_TRUE(b.ticks[1]->Enabled()) << "never disabled by the briefing";
        EXPECT_TRUE(b.ticks[2]->Enabled());
        if (screen) {
            EXPECT_EQ(screen->LevelNumber, 2);
        }
    }
}

// One definition exists, at index 0, while level 7 is selected. The briefing still takes over the
// level number, but it reports the error and leaves the texts as they were. All three entries
// refer to the same label, so a write to any of them would replace "kept".
TEST_F(HudTest, ABriefingForALevelWithoutDefinitionSaysWhatIsMissing) {
    world.scenes.LoadSceneNow(0);
    KTQ_Constants::CurrentlySelectedLevel = 7;
    eng::Text* line = nullptr;
    KTQ_LoadingScreen* screen = nullptr;
    Batch([&] {
        Make<KTQ_LevelInfoSaverAndLoader>("Saver");
        Make<KTQ_DataContainerFromMenu>("Container")->kTQ_LevelInfos.push_back({Definition(90, 3), "level"});
        line = Label("Line");
        line->text = "kept";
        screen = Make<KTQ_LoadingScreen>("Briefing");
        screen->LevelInfoTextInLoading = {line, line, line};
    });
    screen->SetAllLevelUIForLoadingScreen();
    EXPECT_EQ(line->text, "kept");
    EXPECT_EQ(screen->LevelNumber, 7);
    EXPECT_TRUE(LogMentions("KTQ_LoadingScreen: level 7 has no definition", eng::LogLevel::Error));
}

TEST_F(HudTest, BriefingTicksOnlyTheEarnedStarsAndKeepsEarlierTicks) {
    // Level 2 has only its second star, level 1 only its first; the same screen briefs
    // level 2 and then level 1.
    for (bool loadingScreen : {true, false}) {
        world.scenes.LoadSceneNow(0);
        KTQ_DataContainerFromMenu::instance.Reset();
        // Each pass gets empty save data. SetCurrent takes a plain pointer, so the new store is
        // made current before the assignment below releases the old one; the other order would
        // leave the current pointer on a destroyed store for a moment.
        auto fresh = kit::SaveStore::OpenMemory();
        kit::SaveStore::SetCurrent(fresh.get());
        store = std::move(fresh);
        store->SaveBool("LEVEL2_SECOND", true);
        store->SaveBool("LEVEL1_FIRST", true);
        std::vector<eng::Image*> ticks;
        // Hides which of the two screen types is in use, so the checks after the setup are written
        // once for both.
        std::function<void()> brief;
        Batch([&] {
            Make<KTQ_LevelInfoSaverAndLoader>("Saver");
            auto* data = Make<KTQ_DataContainerFromMenu>("Container");
            for (int i = 0; i < 3; ++i) data->kTQ_LevelInfos.push_back({Definition(90, 3), "level"});
            std::vector<eng::Ref<eng::Text>> lines;
            std::vector<eng::Ref<eng::Image>> refs;
            for (int i = 0; i < 3; ++i) lines.push_back(Label("Line"));
            for (int i = 0; i < 3; ++i) {
                ticks.push_back(Picture("Tick"));
                refs.push_back(ticks.back());
            }
            if (loadingScreen) {
                auto* s = Make<KTQ_LoadingScreen>("Briefing");
                s->LevelInfoTextInLoading = lines;
                s->Ticks = refs;
                brief = [s] { s->SetAllLevelUIForLoadingScreen(); };
            } else {
                auto* s = Make<KTQ_LodingScreenUI>("Briefing");
                s->LevelInfoTextInLoading = lines;
                s->Ticks = refs;
                brief = [s] { s->UpdateLoadingUI(); };
            }
        });
        for (auto* t : ticks) t->SetEnabled(false);
        auto enabled = [&] {
            return std::vector<bool>{ticks[0]->Enabled(), ticks[1]->Enabled(), ticks[2]->Enabled()};
        };
        KTQ_Constants::CurrentlySelectedLevel = 2;
        brief();
        EXPECT_EQ(enabled(), (std::vector<bool>{false, true, false})) << "loading screen: " << loadingScreen;
        // Level 1 has its first star, so tick 0 is added to tick 1, which is still on from level
        // 2. The result {true, true, false} therefore mixes the stars of two levels, and that is
        // the behaviour the test pins down.
        KTQ_Constants::CurrentlySelectedLevel = 1;
        brief();
        EXPECT_EQ(enabled(), (std::vector<bool>{true, true, false})) << "loading screen: " << loadingScreen;
    }
}

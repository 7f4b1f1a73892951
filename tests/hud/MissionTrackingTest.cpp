// The level interface during play: creation and registration, the start-up routine,
// the kill counter, head shots and their flash, the mission timer and its time string,
// the cross-hair, the auto-shoot switch, and the shooter kit's call points.
#include <gtest/gtest.h>

#include "core/KTQ_SceneLoading.h"
#include "tests/hud/HudTestSupport.h"

using hudtest::Definition;
using hudtest::HudTest;

TEST(TimeString, MinutesAndSecondsRoundedOnTheirOwn) {
    struct Case {
        double seconds;
        const char* shown;
    } cases[] = {
        {90, "01:30"}, {45, "00:45"}, {59.6, "00:60"}, {0.4, "00:00"}, {0, "00:00"},
        {30.5, "00:31"}, {3600, "60:00"}, {6000, "100:00"},
        {-0.01, "00:00"},  // the last timer step overshoots: no negative clock
    };
    for (const auto& c : cases) EXPECT_EQ(KTQ_TimeString(c.seconds), c.shown) << c.seconds;
}

// The timer label is formatted again only when the key changes: the key must change
// exactly when the shown text does, across minute edges and the 00:60 rounding.
TEST(TimeString, KeyChangesExactlyWhenTheShownTextDoes) {
    double before = -1;
    for (double t = -1; t < 200; t += 1.0 / 60.0) {
        bool sameText = KTQ_TimeString(t) == KTQ_TimeString(before);
        bool sameKey = KTQ_TimeStringKey(t) == KTQ_TimeStringKey(before);
        ASSERT_EQ(sameText, sameKey) << before << " -> " << t;
        before = t;
    }
}

TEST_F(HudTest, CreationHidesTheHudRestoresTimeAndReportsTheStart) {
    // The start is reported whether the scene's saver wakes before or after the manager.
    for (bool saverLast : {false, true}) {
        sink.Clear();
        eng::Time::SetTimeScale(0);
        BuildLevel({.selectedLevel = 2, .saverLast = saverLast});
        EXPECT_EQ(eng::Time::TimeScale(), 1.f);
        EXPECT_EQ(hud->alpha(), 0.f);
        EXPECT_EQ(KTQ_GUI_Manager::Instance.Get(), gui);
        ASSERT_EQ(sink.Events().size(), 1u) << "saver last: " << saverLast;
        EXPECT_EQ(sink.Events()[0].name, "LEVEL_STARTED");
        EXPECT_EQ(sink.Events()[0].parameters.at("levelNumber"), kit::AnalyticsValue("2"));
    }
}

TEST_F(HudTest, ASecondManagerYieldsToTheLiveOneAndALaterSceneRegistersAnew) {
    BuildLevel();
    KTQ_GUI_Manager* first = gui;
    KTQ_GUI_Manager* second = Make<KTQ_GUI_Manager>("Duplicate");
    eng::Ref<KTQ_GUI_Manager> secondRef(second);
    Frames(1);
    EXPECT_FALSE(secondRef) << "the newcomer is removed at the end of the frame";
    EXPECT_EQ(KTQ_GUI_Manager::Instance.Get(), first);
    ASSERT_TRUE(kit::Shooter().hooks.aimDetected) << "the yielding one did not disconnect the kit";

    world.scenes.LoadSceneNow(2);  // the old scene and its manager go
    EXPECT_FALSE(KTQ_GUI_Manager::Instance);
    EXPECT_FALSE(kit::Shooter().hooks.aimDetected) << "call points cleared with the manager";
    EXPECT_FALSE(kit::Shooter().hooks.levelFailed);
    BuildLevel({}, 2);
    EXPECT_EQ(KTQ_GUI_Manager::Instance.Get(), gui);
    EXPECT_TRUE(kit::Shooter().hooks.aimDetected);
}

TEST_F(HudTest, StartUpRestoresTheSwitchAndFillsTheMissionAfterAFifthOfASecond) {
    store->SaveBool("AUTOSHOOT", false);
    KTQ_Constants::CurrentlySelectedLevel = 0;
    BuildLevel();
    Frames(5);  // 0.1 s: still waiting
    EXPECT_EQ(timer->text, "");
    EXPECT_TRUE(KTQ_GUI_Manager::EnableAutoShoot);
    Seconds(0.2);
    EXPECT_FALSE(autoToggle->isOn());
    EXPECT_FALSE(KTQ_GUI_Manager::EnableAutoShoot);
    EXPECT_FALSE(panelOn->activeSelf());
    EXPECT_TRUE(panelOff->activeSelf());
    EXPECT_EQ(timer->text, "01:30");
    EXPECT_EQ(headShort->text, "0/3");
    EXPECT_EQ(gui->FinishInDuration, 90.f);
    EXPECT_EQ(timeMission->text, "Finish Time For Mission Is 01:30");
    EXPECT_EQ(headMission->text, "Total Number Of Head Shot 3");
    EXPECT_TRUE(eng::Log::Contains("False"));
    EXPECT_TRUE(eng::Log::Contains("Current Selected Level 0"));
    EXPECT_FALSE(clearTick->Enabled()) << "no star earned yet";
}

TEST_F(HudTest, MissionIndicatorsShowTheStarsAlreadyEarned) {
    BuildLevel({.levels = {Definition(90, 3), Definition(60, 1)}, .selectedLevel = 1});
    store->SaveBool("LEVEL1_SECOND", true);
    Seconds(0.3);
    EXPECT_FALSE(clearTick->Enabled());
    EXPECT_TRUE(headTick->Enabled());
    EXPECT_FALSE(timeTick->Enabled());
}

TEST_F(HudTest, StartUpShowsTheGameplayBanner) {
    BuildLevel({.extra = [this] {
        auto* ads = Make<KTQ_Advertisement>("Ads");
        ads->MenuAndGamePlayBannerViewID = "unit/banner";
        ads->LoadingBannerViewID = "unit/loading";
        ads->InterstialAdID = "unit/interstitial";
        ads->RewardedAdID = "unit/rewarded";
    }});
    Seconds(0.5);
    int banners = 0;
    for (const auto& v : sdk.Snapshot())
        if (v.kind == kit::AdKind::Banner && v.adUnitId == "unit/banner") ++banners;
    EXPECT_EQ(banners, 1);
}

TEST_F(HudTest, KillTargetOfThreeWavesAndTheKillThatClears) {
    BuildLevel();  // waves of 4, 5 and 3
    // The spawner announces the target wave by wave; read the label at each refresh.
    std::vector<std::string> shown;
    int total = 0;
    for (int wave : {4, 5, 3}) {
        total += wave;
        gui->TotalEnemyToKill = total;
        gui->SetEnemycountText();
        shown.push_back(enemyCount->text);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Enemy Killed 0/4", "Enemy Killed 0/9", "Enemy Killed 0/12"}));
    gui->TotalEnemyToKill = 0;

    StartSpawner();  // the real spawner's start sums the same waves
    EXPECT_EQ(gui->TotalEnemyToKill, 12);
    EXPECT_EQ(enemyCount->text, "Enemy Killed 0/12");
    Seconds(0.3);
    StartLevel();
    Kill(11);
    Seconds(2.5);
    EXPECT_FALSE(Visible("LevelCleared"));
    EXPECT_TRUE(KTQ_GamePlayManager::GameStarted);
    Kill(1);
    EXPECT_EQ(enemyCount->text, "Enemy Killed 12/12");
    EXPECT_FALSE(KTQ_GamePlayManager::GameStarted) << "the cleared routine starts at once";
    Kill(1);  // a kill beyond the total
    Seconds(2.1);
    EXPECT_TRUE(Visible("LevelCleared"));
    EXPECT_EQ(enemyCount->text, "Enemy Killed 13/12");
    EXPECT_EQ(Coins(), 300 + 150) << "the bonus was paid once";
}

TEST_F(HudTest, HeadShotsBeyondTheRequirementKeepCountingButNotShowing) {
    BuildLevel({.levels = {Definition(90, 2)}});
    Seconds(0.3);
    std::vector<std::string> shown;
    for (int i = 0; i < 3; ++i) {
        kit::Shooter().hooks.headShot(nullptr);  // the kit's slow-motion head-shot call point
        shown.push_back(headShort->text);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"1/2", "2/2", "2/2"}));
    EXPECT_EQ(gui->HeadShortCount, 3);
    EXPECT_TRUE(gui->TakenAllHeadShortsRequired);
    EXPECT_EQ(headShort->color, eng::Color(0, 1, 0, 1));
}

TEST_F(HudTest, NoHeadShotRequiredMarksTheMissionAtTheFirstOne) {
    BuildLevel({.levels = {Definition(90, 0)}});
    Seconds(0.3);
    EXPECT_FALSE(gui->TakenAllHeadShortsRequired);
    gui->SlowmoPosition(nullptr);
    EXPECT_EQ(headShort->text, "1/0");
    EXPECT_TRUE(gui->TakenAllHeadShortsRequired);
}

TEST_F(HudTest, HeadShotFlashFadesInHoldsAndFadesOut) {
    BuildLevel();
    Seconds(0.3);
    gui->SlowmoPosition(nullptr);
    Seconds(0.1);
    EXPECT_GT(flash->color.a, 0.2f);
    EXPECT_LT(flash->color.a, 0.8f);
    Seconds(0.2);
    EXPECT_FLOAT_EQ(flash->color.a, 1);
    Seconds(0.8);  // 1.1 s after the shot: inside the 1-s hold
    EXPECT_FLOAT_EQ(flash->color.a, 1);
    Seconds(0.5);
    EXPECT_FLOAT_EQ(flash->color.a, 0);
}

// Two head shots 0.5 s apart each run their own chain: the first one's fade-out
// (1.2 s to 1.4 s after it) darkens the flash about 0.9 s after the second, and the
// second's own fade-out later finds it dark.
TEST_F(HudTest, EachHeadShotRunsItsOwnFlashChain) {
    BuildLevel();
    Seconds(0.3);
    gui->SlowmoPosition(nullptr);
    Seconds(0.5);
    gui->SlowmoPosition(nullptr);
    Seconds(0.6);  // 1.1 s after the first
    EXPECT_FLOAT_EQ(flash->color.a, 1);
    Seconds(0.2);  // 1.3 s: the first chain fades out
    EXPECT_LT(flash->color.a, 0.9f);
    Seconds(0.16);  // 1.46 s, 0.96 s after the second
    EXPECT_FLOAT_EQ(flash->color.a, 0);
    Seconds(0.6);  // past the second chain's fade-out
    EXPECT_FLOAT_EQ(flash->color.a, 0);
    EXPECT_EQ(gui->HeadShortCount, 2);
}

TEST_F(HudTest, TimerRunsOnlyWhileTheLevelRunsAndTheGameIsNotFrozen) {
    BuildLevel();
    Seconds(0.3);
    Seconds(1);
    EXPECT_EQ(gui->FinishInDuration, 90.f) << "not before the level starts";
    StartLevel();
    Seconds(1);
    EXPECT_EQ(timer->text, "01:29");
    gui->RevivePannelshowUp();  // the offer freezes the game
    float frozen = gui->FinishInDuration;
    Seconds(3);
    EXPECT_EQ(gui->FinishInDuration, frozen);
    gui->SkipedButtonpressed();
    Seconds(1);
    EXPECT_EQ(timer->text, "01:28");
    EXPECT_FALSE(gui->TimeOver);
}

TEST_F(HudTest, AZeroTimeLimitRunsOutAtTheFirstStep) {
    BuildLevel({.levels = {Definition(0, 1)}});
    Seconds(0.3);
    StartLevel();
    EXPECT_FALSE(gui->TimeOver);
    Frames(1);
    EXPECT_TRUE(gui->TimeOver);
}

TEST_F(HudTest, ALevelSceneLoadedAfterAFailedPlayStillRunsItsClock) {
    // A failed play (or a restart, or the menu) leaves the static flag set: the next
    // level scene must not lose its time star before the limit is even loaded.
    KTQ_GamePlayManager::GameStarted = true;
    BuildLevel();
    EXPECT_FALSE(KTQ_GamePlayManager::GameStarted);
    Seconds(0.5);
    EXPECT_FALSE(gui->TimeOver);
    EXPECT_EQ(gui->FinishInDuration, 90.f);
    StartLevel();
    Seconds(1);
    EXPECT_EQ(timer->text, "01:29");
    EXPECT_FALSE(gui->TimeOver);
}

TEST_F(HudTest, CrossHairFollowsTheAimAndKeepsItsColourWithoutAHit) {
    BuildLevel();
    auto& hooks = kit::Shooter().hooks;
    hooks.aimDetected();
    EXPECT_EQ(cross->color, eng::Color(1, 0, 0, 1));
    Frames(3);  // no hit: neither call
    EXPECT_EQ(cross->color, eng::Color(1, 0, 0, 1));
    hooks.aimUndetected();
    EXPECT_EQ(cross->color, eng::Color(0, 1, 0, 1));
}

TEST_F(HudTest, TheSwitchIsSavedAndReadByTheKit) {
    BuildLevel();
    Seconds(0.3);
    auto& hooks = kit::Shooter().hooks;
    EXPECT_TRUE(hooks.autoShootEnabled());
    EXPECT_TRUE(panelOn->activeSelf());
    ASSERT_TRUE(autoToggle->Click());  // off
    EXPECT_FALSE(KTQ_GUI_Manager::EnableAutoShoot);
    EXPECT_FALSE(hooks.autoShootEnabled());
    EXPECT_FALSE(store->LoadBool("AUTOSHOOT", true));
    EXPECT_FALSE(panelOn->activeSelf());
    EXPECT_TRUE(panelOff->activeSelf());
    ASSERT_TRUE(autoToggle->Click());  // on again
    EXPECT_TRUE(store->LoadBool("AUTOSHOOT", false));
    EXPECT_TRUE(panelOn->activeSelf());
    EXPECT_FALSE(panelOff->activeSelf());
}

TEST_F(HudTest, WithoutSeparatePanelsTheSwitchLeavesThemAlone) {
    BuildLevel({.separatePanels = false});
    Seconds(0.3);
    autoToggle->Click();
    EXPECT_TRUE(panelOn->activeSelf());
    EXPECT_TRUE(panelOff->activeSelf());
}

TEST_F(HudTest, TheHudFadesInOverASecondWhenTheLevelStarts) {
    BuildLevel();
    Seconds(0.3);
    StartLevel();
    Seconds(0.5);
    EXPECT_GT(hud->alpha(), 0.3f);
    EXPECT_LT(hud->alpha(), 0.7f);
    Seconds(0.6);
    EXPECT_FLOAT_EQ(hud->alpha(), 1);
}

// The end of a level: the cleared flow (bonus, unlock, stars, the cleared or rate-us
// screen), the failed flow, the revive offer as the shooter kit's player makes it, the
// pause, and the three ways out of the level (restart, next level, main menu).
#include <gtest/gtest.h>

#include "tests/hud/HudTestSupport.h"

using hudtest::Definition;
using hudtest::HudTest;

namespace {

// Ten definitions (indices 0..10), 90 s and 3 head shots each, one wave of two.
std::vector<std::shared_ptr<KTQ_LevelInfo>> ElevenLevels() {
    std::vector<std::shared_ptr<KTQ_LevelInfo>> out;
    // The bound is inclusive, so the list has eleven entries and index 10, the last case of the
    // rate-us test, still has a definition.
    for (int i = 0; i <= 10; ++i) out.push_back(Definition(90, 3, {2}));
    return out;
}

}  // namespace

// By the cases, the rate-us screen takes the place of the cleared screen at level indices 5 and
// 10. Index 0 is a multiple of five too, but shows the plain cleared screen.
TEST_F(HudTest, ClearedShowsRateUsOnEveryFifthLevelAfterTheFirst) {
    struct Case {
        int level;
        const char* screen;
    } cases[] = {{0, "LevelCleared"}, {4, "LevelCleared"}, {5, "RateUs"}, {6, "LevelCleared"}, {10, "RateUs"}};
    for (const auto& c : cases) {
        // The instance is static and outlives a scene, so it is cleared before each build;
        // otherwise the previous case's container would still be registered while the next level
        // is set up.
        KTQ_DataContainerFromMenu::instance.Reset();
        BuildLevel({.levels = ElevenLevels(), .selectedLevel = c.level});
        StartSpawner();
        Seconds(0.3);
        StartLevel();
        Kill(2);
        // 1.9 s here and 0.2 s below bracket the two-second delay between the last kill and the
        // end screen.
        Seconds(1.9);
        EXPECT_FALSE(Visible("LevelCleared") || Visible("RateUs")) << "level " << c.level << ": before 2 s";
        Seconds(0.2);
        EXPECT_TRUE(Visible(c.screen)) << "level " << c.level;
        const char* other = std::string(c.screen) == "RateUs" ? "LevelCleared" : "RateUs";
        EXPECT_FALSE(Visible(other)) << "level " << c.level;
        // The caption counts from one: level index 5 reads "Level 6 Completed".
        EXPECT_EQ(caption->text, "Level " + std::to_string(c.level + 1) + " Completed");
    }
}

TEST_F(HudTest, ClearanceWithThreeHeadShotsPaysTheBonusUnlocksAndSavesTheStars) {
    BuildLevel({.levels = {Definition(90, 2, {4}), Definition(60, 1)}});
    StartSpawner();
    Seconds(0.3);
    StartLevel();
    // Waits out the one-second fade-in. With the alpha known to be 1, the 0 checked later must
    // come from the fade-out.
    Seconds(1.1);
    ASSERT_FLOAT_EQ(hud->alpha(), 1);
    for (int i = 0; i < 3; ++i) gui->SlowmoPosition(nullptr);  // one beyond the requirement
    // Drops what was reported up to here, such as LEVEL_STARTED, so that the count of one below
    // covers the clearance alone.
    sink.Clear();
    Kill(4);
    EXPECT_FALSE(KTQ_GamePlayManager::GameStarted);
    EXPECT_EQ(bonusText->text, "10 x 3");
    EXPECT_EQ(bonusTotal->text, "30");
    // A clearance pays 150 plus 10 for each head shot taken, including the one beyond the
    // requirement: 150 + 3 x 10 = 180.
    EXPECT_EQ(totalBonus->text, "180");
    EXPECT_EQ(Coins(), 300 + 180);
    // The saved value is the index of the newly opened level: clearing index 0 stores 1.
    EXPECT_EQ(store->LoadInt("LAST_UNLOCK_LEVEL", -1), 1);
    ASSERT_EQ(sink.Events().size(), 1u);
    EXPECT_EQ(sink.Events()[0].name, "LEVEL_COMPLETED");
    EXPECT_EQ(sink.Events()[0].parameters.at("levelNumber"), kit::AnalyticsValue("0"));
    EXPECT_FALSE(store->LoadBool("LEVEL0_FIRST", false)) << "stars wait for the screen";
    EXPECT_FALSE(clearTick->Enabled());

    std::vector<std::string> starKeys;  // in the order the stars are written
    // The observer takes a function and a separate context pointer, so the lambda captures nothing
    // and reaches the vector through its first argument.
    store->SetWriteObserver(
        [](void* keys, const std::string& key, const kit::SaveValue&) {
            if (key.find("LEVEL0_") == 0) static_cast<std::vector<std::string>*>(keys)->push_back(key);
        },
        &starKeys);
    Seconds(1.1);
    EXPECT_FLOAT_EQ(hud->alpha(), 0) << "the HUD fades out over the first second";
    Seconds(1);
    EXPECT_TRUE(Visible("LevelCleared"));
    // starKeys is a local of this test. The observer has to go before the vector does, or a later
    // write would push into a destroyed object.
    store->SetWriteObserver(nullptr, nullptr);
    EXPECT_EQ(starKeys, (std::vector<std::string>{"LEVEL0_FIRST", "LEVEL0_THIRD", "LEVEL0_SECOND"}))
        << "the time star is saved before the head-shot star";
    // The observer recorded which keys were written, not their values, so the stored flags are
    // read back here.
    EXPECT_TRUE(store->LoadBool("LEVEL0_FIRST", false));
    EXPECT_TRUE(store->LoadBool("LEVEL0_SECOND", false));
    EXPECT_TRUE(store->LoadBool("LEVEL0_THIRD", false));
    EXPECT_TRUE(clearTick->Enabled() && headTick->Enabled() && timeTick->Enabled())
        << "the screen's indicators show the stars as saved";
}

// FIRST is the star for clearing, SECOND the one for head shots and THIRD the one for time. Two
// head shots are required in each case, and the last two earn or miss their stars independently.
TEST_F(HudTest, StarsFollowTheTimeAndTheHeadShots) {
    struct Case {
        const char* what;
        int seconds, headShotsTaken;
        bool second, third;
    } cases[] = {
        {"in time, head shots short", 90, 1, false, true},
        {"time ran out, head shots taken", 1, 2, true, false},
        {"time ran out, head shots short", 1, 0, false, false},
    };
    for (const auto& c : cases) {
        // A new store for each case: the THIRD star saved by the first case would otherwise still
        // read true in the second, which expects false.
        auto fresh = kit::SaveStore::OpenMemory();
        // The new store is made current before the assignment below lets go of the old one, so the
        // current store does not point at a released object in between.
        kit::SaveStore::SetCurrent(fresh.get());
        store = std::move(fresh);
        KTQ_DataContainerFromMenu::instance.Reset();
        BuildLevel({.levels = {Definition(c.seconds, 2, {1})}});
        StartSpawner();
        Seconds(0.3);
        StartLevel();
        // Long enough to use up a limit of 1 s, and far too short to matter for one of 90 s.
        Seconds(1.5);
        for (int i = 0; i < c.headShotsTaken; ++i) gui->SlowmoPosition(nullptr);
        Kill(1);
        Seconds(2.1);
        EXPECT_TRUE(store->LoadBool("LEVEL0_FIRST", false)) << c.what;
        EXPECT_EQ(store->LoadBool("LEVEL0_SECOND", false), c.second) << c.what;
        EXPECT_EQ(store->LoadBool("LEVEL0_THIRD", false), c.third) << c.what;
    }
}

TEST_F(HudTest, DeathFailsTheLevelAfterASecondAndAwardsNothing) {
    BuildLevel();
    StartSpawner();
    Seconds(0.3);
    StartLevel();
    Seconds(1.1);
    sink.Clear();
    // An offer needs fewer than 30 hit points before the hit. 35 is above that, so the killing
    // blow goes straight to the failure.
    player->hitPoints = 35;
    player->ApplyDamage(35);  // 35 -> 0: the offer looks at the hit points before the hit
    EXPECT_FALSE(Visible("RevivePannel"));
    EXPECT_EQ(eng::Time::TimeScale(), 1.f);
    Seconds(0.9);
    EXPECT_FALSE(Visible("LevelFailedFinal"));
    Seconds(0.2);
    EXPECT_TRUE(Visible("LevelFailedFinal"));
    EXPECT_FLOAT_EQ(hud->alpha(), 0);
    EXPECT_FALSE(Visible("LevelCleared"));
    EXPECT_EQ(Coins(), -999999) << "no bonus";
    EXPECT_FALSE(store->HasKey("LAST_UNLOCK_LEVEL"));
    EXPECT_FALSE(store->LoadBool("LEVEL0_FIRST", false));
    EXPECT_TRUE(sink.Events().empty());
    // The flag is static and so survives the scene; building the next level is what clears it.
    EXPECT_TRUE(KTQ_GamePlayManager::GameStarted) << "a failure leaves the flag alone";
}

// Accepting adds 50 hit points (25 + 50 = 75) and keeps later offers possible. Declining leaves
// the 25 as they are and ends the offers for this play.
TEST_F(HudTest, ReviveOfferFreezesAndItsAnswerDecidesTheNextOffer) {
    struct Case {
        bool accept;
        float hitPointsAfter;
        bool offeredAgain;
    } cases[] = {{true, 25 + 50, true}, {false, 25, false}};
    for (const auto& c : cases) {
        BuildLevel();
        Seconds(0.3);
        StartLevel();
        player->hitPoints = 25;
        // Zero damage still runs the check for an offer but leaves the hit points alone, which
        // keeps the sums in the table exact.
        player->ApplyDamage(0);  // a hit below 30 hit points
        EXPECT_TRUE(Visible("RevivePannel"));
        EXPECT_EQ(eng::Time::TimeScale(), 0.f);
        // Seconds() advances real time, so it also passes while the time scale is 0.
        Seconds(5);
        EXPECT_TRUE(Visible("RevivePannel")) << "the open offer waits for its answer";
        if (c.accept)
            gui->RewadedWatchedSuccessfully();
        else
            gui->SkipedButtonpressed();
        EXPECT_EQ(eng::Time::TimeScale(), 1.f);
        EXPECT_FALSE(Visible("RevivePannel"));
        EXPECT_FLOAT_EQ(player->hitPoints, c.hitPointsAfter);

        // An accepted offer has raised the player to 75, so the hit points are lowered again to
        // qualify for a second offer.
        player->hitPoints = 20;
        player->ApplyDamage(0);
        EXPECT_EQ(Visible("RevivePannel"), c.offeredAgain) << (c.accept ? "accepted" : "declined");
        EXPECT_EQ(eng::Time::TimeScale(), c.offeredAgain ? 0.f : 1.f);
        // The accepted case ends with its second offer open and the game frozen; that must not
        // carry over into the next case.
        eng::Time::SetTimeScale(1);
    }
}

TEST_F(HudTest, PauseHoldsTheGameUntilResumedAndShowsALoadedInterstitial) {
    // Without an interstitial loaded: nothing shows, the game stays frozen.
    BuildLevel();
    Seconds(0.3);
    StartLevel();
    gui->GamePaused();
    Seconds(3);
    EXPECT_EQ(eng::Time::TimeScale(), 0.f);
    EXPECT_FALSE(FullScreenAd(kit::AdKind::Interstitial));
    gui->GameResumed();
    EXPECT_EQ(eng::Time::TimeScale(), 1.f);

    // With one loaded: it is shown.
    BuildLevel({.extra = [this] { AddAds(); }});
    // Gives the interstitial time to load. The level is not started here: pausing does not depend
    // on it.
    Seconds(0.5);
    gui->GamePaused();
    Frames(2);
    EXPECT_TRUE(FullScreenAd(kit::AdKind::Interstitial));
    EXPECT_EQ(eng::Time::TimeScale(), 0.f);
}

// Scenes repeat when the levels outnumber them: the next level, index 4, plays in scene 4 % 4 + 1
// = 1, hence "Level1" at the end.
TEST_F(HudTest, NextLevelAdvancesTheRotationAndTheLevelAndKeepsTheWeapons) {
    // Level index 3 in a game of 4 level scenes plays in scene 4 ("Level4").
    BuildLevel({.levels = ElevenLevels(), .numberOfScenes = 4, .selectedLevel = 3}, 4);
    container->ListofWeaponEquipted = {0, 2};
    // The counter is kept under the name of the scene being left, and moving on raises it by one,
    // here from 2 to 3.
    store->SaveInt("Level4", 2);
    Seconds(0.3);
    eng::Time::SetTimeScale(0.5f);  // a slow-motion moment: the next level leaves it alone
    gui->NextLevel();
    EXPECT_EQ(store->LoadInt("Level4", -1), 3);
    EXPECT_EQ(KTQ_Constants::CurrentlySelectedLevel, 4);
    EXPECT_EQ(container->ListofWeaponEquipted, (std::vector<int>{0, 2}));
    EXPECT_EQ(eng::Time::TimeScale(), 0.5f);
    // Back to normal speed, so that the waits below are measured against an unscaled second.
    eng::Time::SetTimeScale(1);
    Seconds(0.9);
    EXPECT_EQ(loadingLabel->text, "before") << "no label text before the load starts";
    Seconds(0.3);
    EXPECT_EQ(ActiveScene(), "Level1");
}

TEST_F(HudTest, RestartReloadsTheLevelAndMainMenuLoadsTheMenuWithTheListEmptied) {
    struct Case {
        bool restart;
        const char* scene;
    } cases[] = {{true, "Level2"}, {false, "Menu"}};
    for (const auto& c : cases) {
        KTQ_DataContainerFromMenu::instance.Reset();
        BuildLevel({}, 2);
        // A restarted scene has the same name as the old one, so the handle is what proves that it
        // was loaded again.
        const int handle = world.scenes.GetActiveScene().handle;
        container->ListofWeaponEquipted = {1, 3};
        Seconds(0.3);
        // Leaving from a pause shows that both ways out unfreeze the game, unlike NextLevel, which
        // keeps the time scale it finds.
        gui->GamePaused();
        if (c.restart)
            gui->Restart();
        else
            gui->MainMenu();
        EXPECT_EQ(eng::Time::TimeScale(), 1.f);
        EXPECT_TRUE(container->ListofWeaponEquipted.empty());
        Seconds(1.2);
        EXPECT_EQ(ActiveScene(), c.scene);
        EXPECT_NE(world.scenes.GetActiveScene().handle, handle) << c.scene << ": a fresh scene";
    }
}

TEST_F(HudTest, LeavingLoadsTheSceneAfterASecondWithTheProgressShown) {
    BuildLevel({}, 2);
    const int handle = world.scenes.GetActiveScene().handle;
    Seconds(0.3);
    gui->Restart();
    // Stops just short of the one-second delay. A frame is 0.02 s, so the eight single frames
    // sampled below reach to 1.12 s and take in the whole load.
    Seconds(0.96);
    EXPECT_EQ(world.scenes.GetActiveScene().handle, handle);
    EXPECT_EQ(loadingLabel->text, "before") << "this owner sets no initial label text";
    std::vector<std::string> labels;
    std::vector<float> bar;
    eng::Text* label = loadingLabel;
    // The label dies with the old scene. This reference goes empty then, which tells the loop when
    // the raw pointer may no longer be read.
    eng::Ref<eng::Text> alive(label);
    for (int i = 0; i < 8 && alive; ++i) {
        Frames(1);
        // The reference is tested again because the frame just run may have removed the scene.
        // Label and bar are stored together on each change of text, so equal indices belong to the
        // same moment.
        if (alive && (labels.empty() || labels.back() != label->text)) {
            labels.push_back(label->text);
            bar.push_back(loadingBar->fillAmount());
        }
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"before", "Loading progress: 0%", "Loading progress: 45%",
                                                "Loading progress: 100%"}));
    // Guards the indexing below. bar[0] goes with the text "before", ahead of the load, and is
    // left unchecked.
    ASSERT_EQ(bar.size(), 4u);
    EXPECT_FLOAT_EQ(bar[1], 0);
    EXPECT_NEAR(bar[2], 0.45f, 1e-4);
    EXPECT_FLOAT_EQ(bar[3], 1);
    EXPECT_FALSE(alive) << "the old scene went";
    EXPECT_EQ(ActiveScene(), "Level2");
    EXPECT_NE(world.scenes.GetActiveScene().handle, handle);
}

// With two definitions the last index is 1, so there is no level to advance to. The call then acts
// like the main menu, down to emptying the weapon list.
TEST_F(HudTest, NextLevelAfterTheLastDefinedLevelReturnsToTheMenu) {
    BuildLevel({.levels = {Definition(90, 3), Definition(90, 3)}, .selectedLevel = 1}, 2);
    container->ListofWeaponEquipted = {0, 1};
    Seconds(0.3);
    gui->NextLevel();
    EXPECT_EQ(KTQ_Constants::CurrentlySelectedLevel, 1) << "no level 2 to select";
    EXPECT_TRUE(container->ListofWeaponEquipted.empty());
    Seconds(1.2);
    EXPECT_EQ(ActiveScene(), "Menu");
}

TEST_F(HudTest, ADeathWhileTheOfferIsOpenClosesItAndFailsTheLevel) {
    // Two hits in one frame: the first brings the offer up, the second kills.
    BuildLevel({.revivePanel = true});
    Seconds(0.3);
    StartLevel();
    player->hitPoints = 25;
    // 25 is below 30, so this hit opens the offer and leaves 15 hit points; the 20 of the next one
    // kill.
    player->ApplyDamage(10);
    ASSERT_TRUE(Visible("RevivePannel"));
    player->ApplyDamage(20);
    EXPECT_FALSE(Visible("RevivePannel"));
    // The failed screen waits on game time, so it could not appear if closing the offer left the
    // game frozen.
    EXPECT_EQ(eng::Time::TimeScale(), 1.f);
    Seconds(1.1);
    EXPECT_TRUE(Visible("LevelFailedFinal"));
    Seconds(6);
    EXPECT_TRUE(Visible("LevelFailedFinal")) << "no countdown of a closed offer comes back";
}

TEST_F(HudTest, OnlyTheFirstWayOutCountsUnlessItsLoadFails) {
    BuildLevel({.levels = ElevenLevels(), .numberOfScenes = 4, .selectedLevel = 1}, 2);
    Seconds(0.3);
    gui->NextLevel();
    gui->NextLevel();  // a double tap
    gui->MainMenu();
    // Had the second tap counted, the level would be 3 and the counter 2; had the menu call
    // counted, the scene below would be "Menu".
    EXPECT_EQ(KTQ_Constants::CurrentlySelectedLevel, 2);
    EXPECT_EQ(store->LoadInt("Level2", 0), 1);
    Seconds(1.2);
    EXPECT_EQ(ActiveScene(), "Level3");

    // A game declaring more level scenes than it has: the load fails, the level stays
    // and another way out can be taken.
    KTQ_DataContainerFromMenu::instance.Reset();
    BuildLevel({.levels = ElevenLevels(), .numberOfScenes = 10, .selectedLevel = 5}, 2);
    Seconds(0.3);
    gui->NextLevel();  // level 6 would play in scene 7
    Seconds(1.2);
    EXPECT_EQ(ActiveScene(), "Level2");
    EXPECT_TRUE(LogMentions("build index 7", eng::LogLevel::Error));
    // The failed load has released the hold on further exits, so this call is accepted where the
    // one after the double tap was ignored.
    gui->MainMenu();
    Seconds(1.2);
    EXPECT_EQ(ActiveScene(), "Menu");
}

// The delays are 2 s after a clearance and 1 s after a death. The five seconds spent paused exceed
// both, so a wait on real time would show the screen too early.
TEST_F(HudTest, EndScreensWaitOnGameTime) {
    // A pause right after the last kill or the death holds the end screen back.
    struct Case {
        bool cleared;
        const char* screen;
        double wait;
    } cases[] = {{true, "LevelCleared", 2}, {false, "LevelFailedFinal", 1}};
    for (const auto& c : cases) {
        KTQ_DataContainerFromMenu::instance.Reset();
        BuildLevel({.levels = {Definition(90, 3, {1})}});
        StartSpawner();
        Seconds(0.3);
        StartLevel();
        if (c.cleared) {
            Kill(1);
        } else {
            player->hitPoints = 40;
            player->ApplyDamage(50);  // no offer at 40 hit points; the death fails the level
        }
        gui->GamePaused();
        Seconds(5);
        EXPECT_FALSE(Visible(c.screen)) << c.screen << ": shown while paused";
        gui->GameResumed();
        // Nothing of the delay was used up during the pause, so it runs in full from here: hidden
        // at 0.1 s before its end, visible 0.1 s after it.
        Seconds(c.wait - 0.1);
        EXPECT_FALSE(Visible(c.screen)) << c.screen;
        Seconds(0.2);
        EXPECT_TRUE(Visible(c.screen)) << c.screen;
    }
}

TEST_F(HudTest, AClearanceWithoutAProgressSaverStillShowsTheClearedScreen) {
    BuildLevel({.levels = {Definition(90, 3, {1})}});
    StartSpawner();
    Seconds(0.3);
    StartLevel();
    world.Destroy(saver);
    // Destroyed objects are removed at the end of a frame, so one has to pass before the saver's
    // static instance is empty.
    Frames(1);
    ASSERT_FALSE(KTQ_LevelInfoSaverAndLoader::instance);
    gui->SlowmoPosition(nullptr);
    Kill(1);
    // The total is still worked out and shown, 150 + 10 for the one head shot, although nothing
    // can be saved.
    EXPECT_EQ(totalBonus->text, "160");
    Seconds(2.1);
    EXPECT_TRUE(Visible("LevelCleared"));
    EXPECT_EQ(Coins(), -999999) << "no saver, no bonus saved";
    EXPECT_FALSE(store->LoadBool("LEVEL0_FIRST", false));
    EXPECT_TRUE(LogMentions("KTQ_LevelInfoSaverAndLoader", eng::LogLevel::Error));
}

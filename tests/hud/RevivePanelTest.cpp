// The revive offer screen: its countdown (skip control enabled, offer declined when it
// runs out), the skip control, and the watch control whose earned reward accepts.
#include <gtest/gtest.h>

#include "tests/hud/HudTestSupport.h"

using hudtest::HudTest;

namespace {

// Opens the offer the way the shooter kit does it: a hit while the player is low.
void LowHit(kit::PlayerCharacter* player) {
    player->hitPoints = 20;
    player->ApplyDamage(0);
}

}  // namespace

TEST_F(HudTest, CountdownEnablesSkipThenDeclinesWhileTheGameIsFrozen) {
    BuildLevel({.revivePanel = true, .countDown = 5, .skipAfter = 3});
    Seconds(0.3);
    LowHit(player);
    ASSERT_TRUE(Visible("RevivePannel"));
    ASSERT_EQ(KTQ_RevivePannel::instance.Get(), panel) << "the panel registers when it first wakes";
    EXPECT_EQ(reviveCount->text, "5");
    // Read the label and the skip control each second of real time.
    std::vector<std::string> shown;
    std::vector<bool> skippable;
    for (int s = 0; s < 6; ++s) {
        Seconds(1);
        shown.push_back(reviveCount->text);
        skippable.push_back(skip->interactable);
        if (s < 5) {
            EXPECT_TRUE(Visible("RevivePannel")) << "second " << s + 1;
            EXPECT_EQ(eng::Time::TimeScale(), 0.f);
        }
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"4", "3", "2", "1", "0", "-1"}));
    EXPECT_EQ(skippable, (std::vector<bool>{false, true, true, true, true, true}));
    // Declined at the step that showed -1.
    EXPECT_FALSE(Visible("RevivePannel"));
    EXPECT_EQ(eng::Time::TimeScale(), 1.f);
    EXPECT_FALSE(player->reviveOffer);
    LowHit(player);
    EXPECT_FALSE(Visible("RevivePannel")) << "no further offers in this play";
}

// Each offer of a play holds the skip control back from its opening until the seconds
// left reach SkipEnableAfterSeconds, the second (after an accepted first) as much as the
// first; a start already at the threshold leaves it usable at once.
TEST_F(HudTest, EveryOfferHoldsTheSkipBackUntilItsThreshold) {
    struct Case {
        int countDown, skipAfter;
        std::vector<bool> skippable;  // at the opening, then after each second
    } cases[] = {
        {5, 3, {false, false, true, true}},
        {6, 5, {false, true, true, true}},
        {3, 3, {true, true, true, true}},
    };
    int scene = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE("countdown " + std::to_string(c.countDown) + ", skip at " + std::to_string(c.skipAfter));
        scene = 3 - scene;  // a fresh level scene for each case
        BuildLevel({.revivePanel = true, .countDown = c.countDown, .skipAfter = c.skipAfter}, scene);
        Seconds(0.3);
        for (int offer = 1; offer <= 2; ++offer) {
            SCOPED_TRACE("offer " + std::to_string(offer));
            LowHit(player);
            ASSERT_TRUE(Visible("RevivePannel"));
            std::vector<bool> seen = {skip->interactable};
            for (int s = 1; s < int(c.skippable.size()); ++s) {
                Seconds(1);
                seen.push_back(skip->interactable);
            }
            EXPECT_EQ(seen, c.skippable);
            gui->RewadedWatchedSuccessfully();  // accepted: later offers come
            Seconds(0.5);
        }
    }
}

TEST_F(HudTest, ANegativeCountdownDeclinesAtOnce) {
    BuildLevel({.revivePanel = true, .countDown = -1});
    Seconds(0.3);
    LowHit(player);
    EXPECT_FALSE(Visible("RevivePannel"));
    EXPECT_EQ(eng::Time::TimeScale(), 1.f);
    EXPECT_FALSE(player->reviveOffer);
}

TEST_F(HudTest, SkipDeclinesTheOfferForTheRestOfThePlay) {
    BuildLevel({.revivePanel = true, .countDown = 5, .skipAfter = 5});
    skip->onClick.AddListener([this] { panel->SkipVid(); });  // as the scene wires it
    Seconds(0.3);
    LowHit(player);
    Seconds(2);
    EXPECT_EQ(reviveCount->text, "3");
    ASSERT_TRUE(skip->Click());
    EXPECT_FALSE(Visible("RevivePannel"));
    EXPECT_EQ(eng::Time::TimeScale(), 1.f);
    EXPECT_FALSE(player->reviveOffer);
    LowHit(player);
    EXPECT_FALSE(Visible("RevivePannel"));
}

TEST_F(HudTest, AnAcceptedOfferStopsItsCountdownAndTheNextOneStartsAfresh) {
    BuildLevel({.revivePanel = true, .countDown = 5});
    Seconds(0.3);
    LowHit(player);
    Seconds(2);
    EXPECT_EQ(reviveCount->text, "3");
    gui->RewadedWatchedSuccessfully();
    Seconds(5);
    EXPECT_EQ(reviveCount->text, "3") << "the countdown ended with the offer";
    EXPECT_TRUE(player->reviveOffer);

    LowHit(player);
    ASSERT_TRUE(Visible("RevivePannel"));
    EXPECT_EQ(reviveCount->text, "5");
    Seconds(1);
    EXPECT_EQ(reviveCount->text, "4");
}

TEST_F(HudTest, WatchingTheRewardedAdToTheEndAcceptsTheOffer) {
    BuildLevel({.revivePanel = true, .countDown = 5, .extra = [this] { AddAds(); }});
    Seconds(0.5);  // the rewarded ad loads
    LowHit(player);
    Seconds(1);
    panel->watchRewardedButtonPressed();
    Frames(2);
    auto ad = FullScreenAd(kit::AdKind::Rewarded);
    ASSERT_TRUE(ad);
    Seconds(10);  // the countdown holds while the ad is on screen
    EXPECT_TRUE(Visible("RevivePannel"));
    EXPECT_EQ(reviveCount->text, "4");
    ASSERT_TRUE(sdk.CompleteRewarded(ad->id));
    ASSERT_TRUE(sdk.Close(ad->id));
    Frames(3);
    EXPECT_FALSE(Visible("RevivePannel"));
    EXPECT_EQ(eng::Time::TimeScale(), 1.f);
    EXPECT_FLOAT_EQ(player->hitPoints, 70);
    EXPECT_TRUE(player->reviveOffer) << "accepting keeps later offers";
}

TEST_F(HudTest, AnAdClosedUnwatchedLetsTheCountdownGoOn) {
    BuildLevel({.revivePanel = true, .countDown = 5, .extra = [this] { AddAds(); }});
    Seconds(0.5);
    LowHit(player);
    panel->watchRewardedButtonPressed();
    Frames(2);
    auto ad = FullScreenAd(kit::AdKind::Rewarded);
    ASSERT_TRUE(ad);
    ASSERT_TRUE(sdk.Close(ad->id));
    Frames(3);
    EXPECT_TRUE(Visible("RevivePannel"));
    EXPECT_FLOAT_EQ(player->hitPoints, 20) << "no reward, no heal";
    Seconds(6.1);
    EXPECT_FALSE(Visible("RevivePannel")) << "the countdown ran out";
    EXPECT_FALSE(player->reviveOffer);
}

TEST_F(HudTest, ARewardOutsideAnOfferHealsNobody) {
    BuildLevel({.revivePanel = true});
    Seconds(0.3);
    LowHit(player);
    panel->SkipVid();
    KTQ_EventManager::TriggerEvent("REWARDED_PLAYED");  // e.g. a rewarded ad watched for something else
    EXPECT_FLOAT_EQ(player->hitPoints, 20);
    EXPECT_FALSE(Visible("RevivePannel"));
}

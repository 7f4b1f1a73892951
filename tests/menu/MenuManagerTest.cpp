// The menu manager: coin seeding and addition, the opening screen and banner, the
// level scene load (scene index, 3 s + one frame, progress label and bar, one load
// at a time, a failed load), store links, quitting, the video-for-coins reward, and
// the hourly-reward panel's claim flow.
#include <climits>
#include <set>

#include "core/KTQ_EventManager.h"
#include "core/KTQ_SceneLoading.h"
#include "kits/ads/AdsSdk.h"
#include "kits/app/AppServices.h"
#include "menu/KTQ_HourlyRewardPanel.h"
#include "tests/menu/MenuTestSupport.h"

using menutest::MenuTest;

namespace {

// Fixture for the manager tests. The pointers refer to the widgets of the latest MakeMenu call, so
// a test that builds several menus in a loop reads the newest label and bar, not those of an
// earlier case.
struct Menu : MenuTest {
    eng::Text* coins = nullptr;
    eng::Text* progress = nullptr;
    eng::Image* bar = nullptr;
    KTQ_DataContainerFromMenu* container = nullptr;
    std::vector<int> built;  // build indices of the scenes activated

    // Widgets and manager are built in one batch, so the manager already has its label, bar and
    // container when it wakes. No frame is run here: coin seeding is visible on return, while work
    // done after the manager's start needs Frames or Seconds from the caller.
    KTQ_MenuManager* MakeMenu(int numberOfScens = 4) {
        KTQ_MenuManager* m = nullptr;
        Batch([&] {
            coins = Label("Coins");
            progress = Label("Progress");
            bar = Picture("Bar");
            bar->SetFillAmount(0);
            container = Obj("Container")->AddComponent<KTQ_DataContainerFromMenu>();
            container->NumberOfScens = numberOfScens;
            m = Obj("MenuManager")->AddComponent<KTQ_MenuManager>();
            m->CoinsText = coins;
            m->LoadingScenePersentageText = progress;
            m->LoadingImage = bar;
            m->storeDetailsPage = "https://play.google.com/store/apps/details";
        });
        return m;
    }
    // Scene 0 (the menu, empty here) and `levels` level scenes that record their activation.
    void BuildList(int levels) {
        std::vector<eng::BuildEntry> list;
        // The inclusive bound makes levels + 1 entries, which keeps the menu at index 0 and the
        // level scenes at 1 to `levels`. BuildList(2) gives Scene0, Scene1 and Scene2.
        for (int i = 0; i <= levels; ++i)
            list.push_back({"Scene" + std::to_string(i), [this](eng::World& w, int index) {
                                built.push_back(index);
                                w.CreateObject("Level" + std::to_string(index));
                                return true;
                            }});
        world.scenes.SetBuildList(std::move(list));
    }
};

}  // namespace

// No frame runs before the checks, so the seeding has to happen as the batch ends. Coins() falls
// back to -999999 for an absent key, so reading 300 shows that the balance was stored and not
// merely displayed.
TEST_F(Menu, FirstLaunchSeedsAndShowsTheInitialCoins) {
    MakeMenu();
    EXPECT_EQ(Coins(), 300);
    EXPECT_EQ(coins->text, "300");
    EXPECT_EQ(KTQ_MenuManager::instance.Get(), eng::FindObjectOfType<KTQ_MenuManager>());
}

TEST_F(Menu, AddCoinsAddsAndSubtractsWithinNothingAndTheLargestInt) {
    struct Case {
        int stored, add, expected;
    };
    // The sums are clamped at both ends: 300 - 400 would be -100 and gives 0, 300 + INT_MAX would
    // overflow an int and gives INT_MAX, and 5 + INT_MIN also ends at 0.
    const Case cases[] = {{300, 50, 350}, {300, -400, 0}, {300, INT_MAX, INT_MAX}, {5, INT_MIN, 0}};
    for (const auto& c : cases) {
        // The balance must be stored before the menu is built, because the manager reads it while
        // waking; a later write would not reach the label checked below.
        store->SaveInt("COINS", c.stored);
        KTQ_MenuManager* m = MakeMenu();
        EXPECT_EQ(coins->text, std::to_string(c.stored)) << "an existing balance is not reseeded";
        m->AddCoins(c.add);
        EXPECT_EQ(Coins(), c.expected) << c.stored << " + " << c.add;
        EXPECT_EQ(coins->text, std::to_string(c.expected));
    }
}

TEST_F(Menu, OpensOnStartOrLevelSelectionAfterTwoTenthsAndShowsTheBanner) {
    kit::AdsSdk sdk;
    // The kit is handed the address of a local object, so the matching reset to nullptr at the end
    // of the test must stay, or later tests would reach a destroyed SDK.
    kit::AdsSdk::SetCurrent(&sdk);
    for (bool levelsFirst : {false, true}) {
        KTQ_Constants::OpenLevelsmenu = levelsFirst;
        // The screens of the previous pass are removed first; otherwise MenuScreens would add a
        // second set under the same names and categories.
        for (auto* e : kit::ScreenElements(world)) world.DestroyImmediate(e->gameObject());
        MenuScreens();
        // Both candidate screens are shown beforehand, so the final check proves that the manager
        // hides one as well as keeping the other.
        kit::Screens::Show("Start", "Menu");
        kit::Screens::Show("LevelSelection", "Menu");
        KTQ_Advertisement::instance.Reset();
        auto* ads = Obj("Ads")->AddComponent<KTQ_Advertisement>();
        ads->MenuAndGamePlayBannerViewID = "unit/banner";
        KTQ_MenuManager* m = MakeMenu();
        eng::Time::SetTimeScale(0.5f);  // the 0.2 s are game time: 20 frames of 0.01 s
        Frames(1);  // the manager starts in this frame
        Frames(19);  // 0.19 s of game time after its start
        EXPECT_TRUE(Visible("Start") && Visible("LevelSelection")) << "nothing changes before 0.2 s";
        EXPECT_FALSE(ads->MenuAndGamePlayBannerView->IsVisible());
        Frames(1);  // 0.2 s after its start
        EXPECT_EQ(Visible("Start"), !levelsFirst);
        EXPECT_EQ(Visible("LevelSelection"), levelsFirst);
        EXPECT_TRUE(ads->MenuAndGamePlayBannerView->IsVisible());
        world.DestroyImmediate(ads->gameObject());
        world.DestroyImmediate(m->gameObject());
        // The time scale is global, so it goes back to 1 before the next pass builds its objects.
        eng::Time::SetTimeScale(1);
    }
    kit::AdsSdk::SetCurrent(nullptr);
}

// The expected scene is level % 4 + 1, the 1 skipping the menu at index 0. Level 3 gives scene 4,
// level 4 wraps to scene 1, and level 9 gives 9 % 4 + 1 = 2.
TEST_F(Menu, SelectedLevelLoadsItsSceneCyclically) {
    BuildList(4);
    const std::pair<int, int> cases[] = {{0, 1}, {3, 4}, {4, 1}, {9, 2}};
    for (auto [level, scene] : cases) {
        built.clear();
        KTQ_DataContainerFromMenu::instance.Reset();
        KTQ_Constants::CurrentlySelectedLevel = level;
        MakeMenu(4)->LoadScene(123);  // the argument takes no part
        Seconds(3.5);
        EXPECT_EQ(built, std::vector<int>{scene}) << "level " << level;
    }
}

// The menu's load waits its 3 s on game time and leaves the time scale as it finds it
// (slowed here), unlike the level's own loader.
TEST_F(Menu, LoadWaitsOnGameTimeAndLeavesTheTimeScaleAlone) {
    BuildList(2);
    KTQ_MenuManager* m = MakeMenu(2);
    eng::Time::SetTimeScale(0.5f);
    m->LoadScene(0);
    EXPECT_EQ(eng::Time::TimeScale(), 0.5f);
    // 5.9 s of frames are 2.95 s of game time, just short of the wait. The further 0.3 s bring it
    // to 3.1 s, which leaves room for the extra frame and the load itself.
    Seconds(5.9);
    EXPECT_TRUE(built.empty()) << "3 s of game time are 6 s of frames at half speed";
    EXPECT_EQ(eng::Time::TimeScale(), 0.5f);
    Seconds(0.3);
    EXPECT_EQ(built, std::vector<int>{1});
    EXPECT_EQ(eng::Time::TimeScale(), 0.5f);
}

TEST_F(Menu, LoadWaitsThreeSecondsAndAFrameThenShowsProgress) {
    BuildList(2);
    world.scenes.loadFrames = 4;  // progress 0.225 a frame
    KTQ_MenuManager* m = MakeMenu(2);
    m->LoadScene(0);
    EXPECT_EQ(progress->text, "Loading progress: 0 %");
    Seconds(2.98);
    EXPECT_EQ(progress->text, "Loading progress: 0 %") << "the load has not begun before 3 s";

    // Frame by frame from here: each new label with the game time it appeared at.
    std::vector<std::pair<std::string, double>> labels;
    std::vector<float> fills;
    // The time limit ends the loop if the scene never activates, so a broken load fails on the
    // label count below instead of hanging the test.
    while (built.empty() && world.clock.time < 5) {
        Frames(1);
        if (!built.empty()) break;
        if (labels.empty() || labels.back().first != progress->text) {
            labels.push_back({progress->text, world.clock.time});
            fills.push_back(bar->fillAmount());
        }
    }
    // "0 %" with a space is the text set by LoadScene; "0%" without one is the first report of the
    // running load. Percentages are cut, not rounded: 0.225 shows 22 and 0.675 shows 67. The last
    // step shows 100% with a full bar, and 90% never appears.
    const std::vector<std::string> expected = {"Loading progress: 0 %",  "Loading progress: 0%",
                                               "Loading progress: 22%", "Loading progress: 45%",
                                               "Loading progress: 67%", "Loading progress: 100%"};
    // An ASSERT, because the lines below index up to labels[5] and fills[5]; with fewer labels the
    // test has to stop here.
    ASSERT_EQ(labels.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(labels[i].first, expected[i]);
    EXPECT_GE(labels[1].second, 3.0 + 0.02 - 1e-9) << "3 s of game time and one frame before the load begins";
    EXPECT_NEAR(fills[2], 0.225f, 1e-4);
    EXPECT_FLOAT_EQ(fills[5], 1);
    EXPECT_NEAR(world.clock.time - labels[5].second, 0.02, 1e-9) << "activation follows in the next frame";
    EXPECT_EQ(built, std::vector<int>{1});
    EXPECT_EQ(world.scenes.GetActiveScene().buildIndex, 1);
    EXPECT_EQ(KTQ_LoadingProgressText(0.456f), "Loading progress: 45%");
}

// A second request during a load is dropped, and a failed load must release that guard, or the
// menu could never load again. With five scenes configured, level 3 maps to scene 4, past the
// list's last index 2, while level 1 maps to the existing scene 2.
TEST_F(Menu, SecondLoadIsIgnoredAndAFailedLoadLetsTheMenuTryAgain) {
    BuildList(2);
    KTQ_MenuManager* m = MakeMenu(5);  // more level scenes than the build list holds
    KTQ_Constants::CurrentlySelectedLevel = 3;  // scene 4: not in the build list
    m->LoadScene(0);
    m->LoadScene(0);
    Seconds(3.2);
    EXPECT_TRUE(built.empty());
    EXPECT_FALSE(m->IsLoading());
    EXPECT_TRUE(eng::Log::Contains("Scene with build index 4 couldn't be loaded because it is not in the build list",
                                   eng::LogLevel::Error));
    KTQ_Constants::CurrentlySelectedLevel = 1;
    m->LoadScene(0);
    m->LoadScene(0);
    Seconds(3.5);
    // Exactly one entry shows that the failed load built nothing and that the repeated call did
    // not start a second load.
    EXPECT_EQ(built, std::vector<int>{2});
}

TEST_F(Menu, RateUsLinksTheStorePageOfThisAppAndExitQuits) {
    KTQ_MenuManager* m = MakeMenu();
    app.SetPackageIdentifier("com.ktq.game");
    m->RateUs();
    EXPECT_TRUE(Opened("https://play.google.com/store/apps/details?id=com.ktq.game"));
    // The identifier is percent-encoded before it joins the link: the space becomes %20, & becomes
    // %26 and = becomes %3D, so it stays one id value and cannot add a parameter.
    app.SetPackageIdentifier("com.ktq game&x=1");
    m->RateUs();
    EXPECT_TRUE(Opened("https://play.google.com/store/apps/details?id=com.ktq%20game%26x%3D1"));
    m->storeDetailsPage.clear();
    m->RateUs();
    // Still the two links from above: with an empty store page RateUs opens nothing.
    EXPECT_EQ(app.OpenedURLs().size(), 2u);
    m->OpenURl("https://example.org/news");
    EXPECT_TRUE(Opened("https://example.org/news"));
    m->OpenURl("market://details?id=com.ktq.other");
    EXPECT_TRUE(Opened("market://details?id=com.ktq.other"));
    m->OpenURl("itms-apps://apps.apple.com/app/id1");
    EXPECT_TRUE(Opened("itms-apps://apps.apple.com/app/id1"));
    // Links are filtered by scheme: https, market and itms-apps opened above, while these four
    // must not reach the app services.
    for (const char* refused : {"javascript:alert(1)", "file:///etc/passwd", "intent://x#Intent;end", "data:text/html,x"}) {
        m->OpenURl(refused);
        EXPECT_FALSE(Opened(refused)) << refused;
    }
    EXPECT_FALSE(app.QuitRequested());
    m->Exit();
    EXPECT_TRUE(app.QuitRequested());
}

// WatchVideoAddCoins only records the amount and raises a flag; the event pays and clears the
// flag. The second event therefore finds nothing pending, and the balance is 350 rather than 400.
TEST_F(Menu, RewardedVideoPaysThePendingCoinsOnce) {
    Obj("EventManager")->AddComponent<KTQ_EventManager>();
    KTQ_MenuManager* m = MakeMenu();
    Frames(1);
    KTQ_EventManager::TriggerEvent("REWARDED_PLAYED");
    EXPECT_EQ(Coins(), 300) << "no request, no payout";
    m->WatchVideoAddCoins(50);
    EXPECT_TRUE(m->AddCoinWactchVideo);
    EXPECT_EQ(m->coinsToadd, 50);
    EXPECT_EQ(Coins(), 300) << "the request alone pays nothing";
    KTQ_EventManager::TriggerEvent("REWARDED_PLAYED");
    KTQ_EventManager::TriggerEvent("REWARDED_PLAYED");
    EXPECT_EQ(Coins(), 350);
    EXPECT_EQ(coins->text, "350");
    EXPECT_FALSE(m->AddCoinWactchVideo);
}

namespace {

struct Hourly : Menu {
    int64_t now = 1'000'000;
    eng::Button* claim = nullptr;
    eng::Text* info = nullptr;
    eng::Text* won = nullptr;
    eng::Image* picture = nullptr;

    // The panels read the app's wall clock: this test's `now`.
    Hourly() { kit::AppServices::Current().SetWallClock([this] { return now; }); }
    // The clock callback captures this fixture, so it is removed here, while the base class still
    // has its app services set as current.
    ~Hourly() override { kit::AppServices::Current().SetWallClock(nullptr); }

    // Builds the screens, optionally a menu manager to pay the coins, and the panel, then runs one
    // frame so the panel has started and refreshed its button and text.
    KTQ_HourlyRewardPanel* MakePanel(std::vector<HourlyRewardItem> rewards, bool random = false,
                                     bool withMenu = true) {
        MenuScreens();
        if (withMenu) MakeMenu();
        KTQ_HourlyRewardPanel* p = nullptr;
        Batch([&] {
            claim = Obj("Claim")->AddComponent<eng::Button>();
            info = Label("Info");
            won = Label("Won");
            picture = Picture("Picture");
            p = Obj("HourlyPanel")->AddComponent<KTQ_HourlyRewardPanel>();
            p->claimButton = claim;
            p->infoText = info;
            p->rewardText = won;
            p->rewardImage = picture;
            p->rewards = std::move(rewards);
            p->randomReward = random;
        });
        Frames(1);
        return p;
    }
};

}  // namespace

TEST_F(Hourly, ReadyRewardPulsesAndItsClaimPaysExactlyOneHundred) {
    // With nothing stored the wait begins now, so a new player sees a full hour and not a ready
    // reward.
    KTQ_HourlyRewardPanel* p = MakePanel({{50, "Coins", {"ui/coins.png"}}});
    EXPECT_FALSE(claim->interactable);
    EXPECT_FALSE(p->Pulse().IsPlaying());
    EXPECT_EQ(info->text, "01:00:00");
    claim->gameObject()->SetActive(false);  // hidden while nothing waits
    now += 3599;
    Frames(1);
    EXPECT_FALSE(claim->interactable) << "one second early";
    EXPECT_FALSE(claim->gameObject()->activeSelf());
    now += 1;
    Frames(1);
    EXPECT_TRUE(claim->gameObject()->activeSelf()) << "a ready reward brings the button back";
    EXPECT_TRUE(claim->interactable);
    EXPECT_EQ(info->text, "Reward Ready!");
    EXPECT_TRUE(p->Pulse().IsPlaying());
    // To 1.1 over 0.5 s of game time, again and again (here at half speed).
    eng::Time::SetTimeScale(0.5f);
    // At half speed 0.5 s of frames are 0.25 s of game time, half of the pulse: 1.05. After 0.4 s
    // more it is at 0.45 s, so 1.09. Another 0.2 s reach 0.55 s, which is 0.05 s into the next
    // pulse, about 1.01; a pulse that shrank back would still be near 1.09.
    Seconds(0.5);
    EXPECT_NEAR(claim->transform()->localScale().x, 1.05f, 0.003f) << "halfway through the first pulse";
    EXPECT_NEAR(claim->transform()->localScale().y, 1.05f, 0.003f);
    Seconds(0.4);
    EXPECT_NEAR(claim->transform()->localScale().x, 1.09f, 0.003f);
    Seconds(0.2);
    EXPECT_LT(claim->transform()->localScale().x, 1.02f) << "the next pulse starts again from the resting scale";
    eng::Time::SetTimeScale(1);

    EXPECT_TRUE(claim->Click());
    EXPECT_EQ(Coins(), 400) << "100 coins, not the 50 the reward names";
    EXPECT_EQ(coins->text, "400");
    EXPECT_TRUE(Visible("HourlyReward"));
    EXPECT_EQ(won->text, "You got 50 Coins!");
    EXPECT_EQ(picture->sprite.path, "ui/coins.png");
    EXPECT_FALSE(claim->interactable);
    EXPECT_FALSE(p->Pulse().IsPlaying());
    EXPECT_FLOAT_EQ(claim->transform()->localScale().x, 1) << "the pulse is rewound";
    EXPECT_EQ(p->Kit()->Claims(), 1);

    // The claim switched the button off, so it is forced on to get the click through to the panel,
    // which must refuse by the elapsed time and not rely on the button alone.
    claim->interactable = true;  // a stray second click before the next hour
    claim->Click();
    EXPECT_EQ(Coins(), 400);
}

TEST_F(Hourly, SeveralRewardsClaimOnlyWithTheRandomFlag) {
    std::vector<HourlyRewardItem> two = {{0, "Gems", {}}, {0, "Gems", {}}};
    KTQ_HourlyRewardPanel* p = MakePanel(two);
    EXPECT_TRUE(eng::Log::Contains(
        "KTQ_HourlyRewardPanel 'HourlyPanel': 2 rewards without randomReward, so a claim takes nothing",
        eng::LogLevel::Warning));
    now += 3600;
    Frames(1);
    claim->Click();
    EXPECT_EQ(Coins(), 300) << "two rewards without the random flag: nothing claimed";
    EXPECT_EQ(p->Kit()->Claims(), 0);

    world.DestroyImmediate(p->gameObject());
    // The clock is not moved for the second panel, yet it can be claimed at once: the unclaimed
    // hour outlives the panel that was destroyed.
    p = MakePanel(two, true);
    Frames(1);
    claim->Click();
    EXPECT_EQ(Coins(), 400);
    EXPECT_EQ(won->text, "You got Gems!") << "no amount: the unit alone";
}

// With the random flag each claim draws from the whole list, the last reward included.
TEST_F(Hourly, TheRandomDrawReachesEveryReward) {
    MakePanel({{10, "Coins", {}}, {0, "Gems", {}}, {5, "Keys", {}}}, true);
    std::set<std::string> won_;
    for (int hour = 0; hour < 15; ++hour) {
        // Each claim starts a new wait, so a full hour has to pass before every click.
        now += 3600;
        Frames(1);
        ASSERT_TRUE(claim->Click()) << "hour " << hour;
        won_.insert(won->text);
    }
    EXPECT_EQ(won_, (std::set<std::string>{"You got 10 Coins!", "You got Gems!", "You got 5 Keys!"}));
    // Every draw pays the fixed 100 whatever amount the reward names, so 15 claims add 1500 to the
    // initial 300.
    EXPECT_EQ(Coins(), 300 + 15 * 100);
}

// Paying comes before using up the claim: with nobody to pay, the click is accepted by the button,
// but the claim count stays 0 and the reward stays ready. The screens are still built, so the
// hidden reward screen is the panel's doing.
TEST_F(Hourly, WithoutAMenuManagerTheRewardIsNotClaimedAway) {
    KTQ_HourlyRewardPanel* p = MakePanel({{50, "Coins", {}}}, false, /*withMenu=*/false);
    now += 3600;
    Frames(1);
    EXPECT_TRUE(claim->Click());
    EXPECT_TRUE(eng::Log::Contains(
        "KTQ_HourlyRewardPanel 'HourlyPanel': no KTQ_MenuManager in the scene to pay the reward; it stays claimable",
        eng::LogLevel::Error));
    EXPECT_EQ(p->Kit()->Claims(), 0);
    EXPECT_TRUE(p->Kit()->IsClaimable());
    EXPECT_TRUE(claim->interactable) << "the reward can still be taken";
    EXPECT_FALSE(Visible("HourlyReward"));
}

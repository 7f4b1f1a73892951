// Level selection: the paged grid's opening page and its paging with wrap-around,
// the button refresh (lock, label, stars, the pulse of the last unlocked level),
// the grid once the last level is cleared, the selection of a level, and how the
// unpaged and mission buttons differ from the paged ones.
#include "menu/GiveNumberingToLevels.h"
#include "menu/KTQ_LevelMenuOne.h"
#include "menu/KTQ_LevelMenuOneButton.h"
#include "menu/KTQ_Level_UI.h"
#include "menu/KTQ_Mission_Level_UI.h"
#include "tests/menu/MenuTestSupport.h"

using menutest::MenuTest;

namespace {

struct Grid : MenuTest {
    KTQ_LevelMenuOne* grid = nullptr;
    std::vector<KTQ_LevelMenuOneButton*> buttons;

    // A paged grid of `perPage` buttons, each with a number label, a lock picture
    // and three stars, built as a scene load builds it (fields before waking).
    KTQ_LevelMenuOne* MakeGrid(int perPage, int maxLevels, int lastUnlocked, bool stars = false) {
        if (lastUnlocked >= 0) store->SaveInt("LAST_UNLOCK_LEVEL", lastUnlocked);
        MenuScreens();
        buttons.clear();
        Batch([&] {
            eng::GameObject* page = Obj("Page");
            for (int i = 0; i < perPage; ++i) {
                eng::GameObject* b = Obj("Level" + std::to_string(i), page);
                b->AddComponent<eng::Button>();
                auto* button = b->AddComponent<KTQ_LevelMenuOneButton>();
                button->levelNumnerUIText = Label("Number", b);
                button->LockImage = Obj("Lock", b);
                button->star1 = Obj("Star1", b);
                button->star2 = Obj("Star2", b);
                button->star3 = Obj("Star3", b);
                button->CheckForStarsWithMissions = stars;
                buttons.push_back(button);
            }
            grid = page->AddComponent<KTQ_LevelMenuOne>();
            grid->MaximumNumbersOfLevels = maxLevels;
        });
        Frames(1);  // the buttons start and refresh
        return grid;
    }
    std::vector<int> Numbers() const {
        std::vector<int> out;
        for (auto* b : buttons) out.push_back(b->LevelNumber);
        return out;
    }
    static std::vector<int> Range(int from, int count) {
        std::vector<int> out;
        for (int i = 0; i < count; ++i) out.push_back(from + i);
        return out;
    }
    int ActiveButtons() const {
        int n = 0;
        for (auto* b : buttons) n += b->gameObject()->activeSelf();
        return n;
    }
    // Level numbers of the buttons whose pulse plays.
    std::vector<int> Pulsing() const {
        std::vector<int> out;
        for (auto* b : buttons)
            if (b->LastLevelThatUnlock.IsPlaying()) out.push_back(b->LevelNumber);
        return out;
    }
    static bool Locked(KTQ_LevelMenuOneButton* b) {
        return b->isLocked && b->LockImage->activeSelf() && !b->levelNumnerUIText->Enabled() &&
               !b->GetComponent<eng::Button>()->interactable;
    }
    static bool Unlocked(KTQ_LevelMenuOneButton* b) {
        return !b->isLocked && !b->LockImage->activeSelf() && b->levelNumnerUIText->Enabled() &&
               b->GetComponent<eng::Button>()->interactable;
    }
};

}  // namespace

TEST_F(Grid, OpensOnThePageOfTheLastUnlockedLevelAndPulsesIt) {
    MakeGrid(15, 40, 17);
    EXPECT_EQ(grid->TotalNumerOfLevelInPage, 15);
    EXPECT_EQ(grid->ratio, 1);
    EXPECT_EQ(grid->L, 15);
    EXPECT_EQ(Numbers(), Range(15, 15));  // the player's levels 16 to 30
    for (auto* b : buttons) {
        EXPECT_EQ(b->levelNumnerUIText->text, std::to_string(b->LevelNumber + 1)) << "locked ones keep their number";
        if (b->LevelNumber <= 17) EXPECT_TRUE(Unlocked(b)) << b->LevelNumber;
        else EXPECT_TRUE(Locked(b)) << b->LevelNumber;
    }
    EXPECT_EQ(Pulsing(), std::vector<int>{17});
    EXPECT_TRUE(eng::Log::Contains("15")) << "the page size is logged";

    // The pulse grows to 1.2 in 0.4 s and shrinks back (yoyo), without end.
    eng::Transform* pulsing = buttons[2]->transform();
    Seconds(0.4);
    EXPECT_NEAR(pulsing->localScale().x, 1.2f, 1e-4);
    EXPECT_NEAR(pulsing->localScale().z, 1.2f, 1e-4);
    Seconds(0.4);
    EXPECT_NEAR(pulsing->localScale().x, 1.0f, 1e-4);
    Seconds(0.2);
    EXPECT_NEAR(pulsing->localScale().x, 1.1f, 1e-4);
    EXPECT_FLOAT_EQ(buttons[0]->transform()->localScale().x, 1) << "only the last unlocked level pulses";
}

TEST_F(Grid, FreshInstallOpensOnTheFirstPageWithLevelOneUnlocked) {
    MakeGrid(15, 40, -1);  // nothing stored
    EXPECT_EQ(grid->lastUnlockLevel, 0);
    EXPECT_EQ(Numbers(), Range(0, 15));
    EXPECT_TRUE(Unlocked(buttons[0]));
    EXPECT_EQ(buttons[0]->levelNumnerUIText->text, "1");
    for (size_t i = 1; i < buttons.size(); ++i) EXPECT_TRUE(Locked(buttons[i])) << i;
    EXPECT_EQ(Pulsing(), std::vector<int>{0});
    EXPECT_FALSE(store->HasKey("LAST_UNLOCK_LEVEL")) << "level selection writes nothing";
}

TEST_F(Grid, ADamagedNegativeUnlockIndexOpensLikeAFreshInstall) {
    // Read as it stands, -20 would number the page from -15 and lock level 1 too.
    store->SaveInt("LAST_UNLOCK_LEVEL", -20);
    MakeGrid(15, 40, -1);
    EXPECT_EQ(eng::Log::Count("Saved progress: \"LAST_UNLOCK_LEVEL\" holds -20, below 0; the level menus "
                              "treat it as 0",
                              eng::LogLevel::Error),
              1)
        << "reported once, not by every button";
    EXPECT_EQ(Numbers(), Range(0, 15));
    EXPECT_TRUE(Unlocked(buttons[0]));
    EXPECT_TRUE(Locked(buttons[1]));
    EXPECT_EQ(store->LoadInt("LAST_UNLOCK_LEVEL", 0), -20) << "the saved value is not overwritten";
}

TEST_F(Grid, PagingWrapsAtBothEnds) {
    struct Case {
        int maxLevels, lastUnlocked, step, L, active;
    };
    const Case cases[] = {
        {40, 35, 1, 0, 15},    // forward from the last page (30) wraps to the first
        {40, 0, -1, 30, 10},   // back from the first lands on the partly filled last page
        {45, 0, -1, 30, 15},   // 45 - 0 - 15: a full last page
        {45, 35, 1, 0, 15},    // 30 + 15 = 45 is past the last level: the first page
        {40, 0, 1, 15, 15},    // plain forward
        {40, 20, -1, 0, 15},   // plain back
    };
    for (const Case& c : cases) {
        ClearScene();
        MakeGrid(15, c.maxLevels, c.lastUnlocked);
        grid->Nextpage(c.step);
        EXPECT_EQ(grid->L, c.L) << c.maxLevels << " levels, from " << c.lastUnlocked << " step " << c.step;
        EXPECT_EQ(Numbers(), Range(c.L, 15)) << "hidden buttons are numbered too";
        EXPECT_EQ(ActiveButtons(), c.active);
        for (auto* b : buttons) EXPECT_EQ(b->gameObject()->activeSelf(), b->LevelNumber < c.maxLevels);
    }
}

TEST_F(Grid, PagingRefreshesLocksAndMovesThePulse) {
    MakeGrid(15, 40, 17);
    grid->Nextpage(-1);  // levels 0..14: all unlocked, none is the last unlocked
    for (auto* b : buttons) EXPECT_TRUE(Unlocked(b)) << b->LevelNumber;
    EXPECT_TRUE(Pulsing().empty());
    Seconds(0.2);
    grid->Nextpage(1);  // back to 15..29
    EXPECT_EQ(Pulsing(), std::vector<int>{17});
    Seconds(0.2);
    float grown = buttons[2]->transform()->localScale().x;
    EXPECT_GT(grown, 1.05f);
    grid->Nextpage(1);  // 30..44: the old pulse is rewound, the button back to its size
    EXPECT_FLOAT_EQ(buttons[2]->transform()->localScale().x, 1);
    EXPECT_TRUE(Pulsing().empty());
    for (auto* b : buttons) {
        if (b->gameObject()->activeSelf()) {
            EXPECT_TRUE(Locked(b)) << b->LevelNumber;
        }
    }
    // Paging back and forth keeps one pulse per button at most, not a pile of paused ones.
    size_t before = tweens.ActiveCount();
    for (int i = 0; i < 10; ++i) grid->Nextpage(1);
    EXPECT_EQ(tweens.ActiveCount(), before);
}

TEST_F(Grid, StarsShowTheStoredFlagsOnlyWhenAsked) {
    Make<KTQ_LevelInfoSaverAndLoader>("Saver");
    store->SaveBool("LEVEL2_FIRST", true);
    store->SaveBool("LEVEL2_THIRD", true);
    store->SaveBool("LEVEL3_SECOND", true);
    MakeGrid(5, 5, 4, /*stars=*/true);
    auto stars = [](KTQ_LevelMenuOneButton* b) {
        return std::vector<bool>{b->star1->activeSelf(), b->star2->activeSelf(), b->star3->activeSelf()};
    };
    EXPECT_EQ(stars(buttons[2]), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(stars(buttons[3]), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(stars(buttons[0]), (std::vector<bool>{false, false, false}));

    ClearScene();
    MakeGrid(5, 5, 4, /*stars=*/false);
    EXPECT_EQ(stars(buttons[2]), (std::vector<bool>{true, true, true})) << "the designer's stars stay as they were";
}

TEST_F(Grid, AfterTheLastLevelIsClearedEveryLevelIsOpenAndNothingPastItShows) {
    MakeGrid(15, 20, 20);  // clearing level 20 (index 19) raised the stored index to 20
    EXPECT_EQ(grid->L, 15) << "the page of the last level";
    EXPECT_EQ(ActiveButtons(), 5);
    for (auto* b : buttons) {
        if (b->LevelNumber < 20) EXPECT_TRUE(Unlocked(b) && b->gameObject()->activeSelf()) << b->LevelNumber;
        else EXPECT_FALSE(b->gameObject()->activeSelf()) << b->LevelNumber;
    }
    EXPECT_TRUE(Pulsing().empty()) << "no next level to point at";

    ClearScene();
    MakeGrid(15, 45, 45);  // a full last page: 45 / 15 alone would open on an empty page
    EXPECT_EQ(grid->L, 30);
    EXPECT_EQ(ActiveButtons(), 15);
}

// Opening on a partly filled last page: the buttons past the last level are hidden
// at once, as paging hides them, rather than shown as locked levels that do not exist.
TEST_F(Grid, OpeningOnThePartlyFilledLastPageHidesButtonsPastTheLastLevel) {
    MakeGrid(15, 40, 35);
    EXPECT_EQ(grid->L, 30);
    EXPECT_EQ(Numbers(), Range(30, 15));
    EXPECT_EQ(ActiveButtons(), 10);
    for (auto* b : buttons) EXPECT_EQ(b->gameObject()->activeSelf(), b->LevelNumber < 40) << b->LevelNumber;
    EXPECT_EQ(Pulsing(), std::vector<int>{35});
}

TEST_F(Grid, TappingALevelSelectsItOnlyWhenUnlocked) {
    MakeGrid(15, 40, 5);
    kit::Screens::Show("LevelSelection", "Menu");
    KTQ_Constants::CurrentlySelectedLevel = 9;
    buttons[6]->SelectLevel();
    EXPECT_TRUE(eng::Log::Contains("Currently Selected Level is Locked"));
    EXPECT_EQ(KTQ_Constants::CurrentlySelectedLevel, 9);
    EXPECT_TRUE(Visible("LevelSelection"));
    EXPECT_FALSE(buttons[6]->GetComponent<eng::Button>()->Click()) << "a locked button takes no tap";

    buttons[5]->SelectLevel();
    EXPECT_EQ(KTQ_Constants::CurrentlySelectedLevel, 5);
    EXPECT_TRUE(Visible("ObjectSelection"));
    EXPECT_FALSE(Visible("LevelSelection"));
}

namespace {

struct OtherGrids : MenuTest {
    // n buttons of kind B under a parent with organiser O (none for nullptr-like void).
    template <class B>
    std::vector<B*> Buttons(int n, eng::GameObject* parent, eng::Ref<eng::Text> B::*label) {
        std::vector<B*> out;
        for (int i = 0; i < n; ++i) {
            eng::GameObject* o = Obj("Level" + std::to_string(i), parent);
            o->AddComponent<eng::Button>();
            B* b = o->AddComponent<B>();
            eng::Text* t = Label("Number", o);
            t->text = "designer";
            b->*label = t;
            b->LockImage = Obj("Lock", o);
            out.push_back(b);
        }
        return out;
    }
};

}  // namespace

TEST_F(OtherGrids, UnpagedButtonsAreNumberedByChildIndexAndStayTappableWhenLocked) {
    store->SaveInt("LAST_UNLOCK_LEVEL", 1);
    MenuScreens();
    std::vector<KTQ_Level_UI*> b;
    Batch([&] {
        eng::GameObject* parent = Obj("Grid");
        b = Buttons<KTQ_Level_UI>(4, parent, &KTQ_Level_UI::levelNumnerUIText);
        parent->AddComponent<GiveNumberingToLevels>();
    });
    Frames(1);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(b[size_t(i)]->LevelNumber, i);
    EXPECT_TRUE(eng::Log::Contains("4"));
    EXPECT_FALSE(b[1]->isLocked);
    EXPECT_EQ(b[1]->levelNumnerUIText->text, "2");
    EXPECT_TRUE(b[1]->levelNumnerUIText->Enabled());
    KTQ_Level_UI* locked = b[2];
    EXPECT_TRUE(locked->isLocked && locked->LockImage->activeSelf());
    EXPECT_EQ(locked->levelNumnerUIText->text, "designer") << "a locked label's text is not set";
    EXPECT_FALSE(locked->levelNumnerUIText->Enabled());

    kit::Screens::Show("LevelSelection", "Menu");
    locked->GetComponent<eng::Button>()->onClick.AddListener([locked] { locked->SelectLevel(); });
    EXPECT_TRUE(locked->GetComponent<eng::Button>()->Click()) << "the unpaged button stays interactable";
    EXPECT_TRUE(eng::Log::Contains("Currently Selected Level is Locked"));
    EXPECT_TRUE(Visible("LevelSelection"));
    b[1]->SelectLevel();
    EXPECT_EQ(KTQ_Constants::CurrentlySelectedLevel, 1);
    EXPECT_TRUE(Visible("FinalPlaySubMenu"));
    EXPECT_FALSE(Visible("LevelSelection"));
    EXPECT_FALSE(Visible("ObjectSelection"));
}

TEST_F(OtherGrids, MissionButtonsKeepTheDesignersNumbersAndOpenTheShop) {
    store->SaveInt("LAST_UNLOCK_LEVEL", 3);
    store->SaveInt("COLLECTED_STARS", 7);
    MenuScreens();
    std::vector<KTQ_Mission_Level_UI*> b;
    KTQ_GiveNumeringToMissionslevels* organiser = nullptr;
    Batch([&] {
        eng::GameObject* parent = Obj("Missions");
        b = Buttons<KTQ_Mission_Level_UI>(3, parent, &KTQ_Mission_Level_UI::levelNumberUIText);
        b[0]->LevelNumber = 2;
        b[1]->LevelNumber = 3;
        b[2]->LevelNumber = 8;
        organiser = parent->AddComponent<KTQ_GiveNumeringToMissionslevels>();
    });
    Frames(1);
    EXPECT_EQ(KTQ_GiveNumeringToMissionslevels::instance.Get(), organiser);
    EXPECT_EQ(organiser->TotalNumerOfLevelInPage, 3);
    EXPECT_EQ(organiser->TotalCollectedStars, 7);
    EXPECT_EQ(b[2]->LevelNumber, 8) << "the organiser numbers no button";

    KTQ_Mission_Level_UI* locked = b[2];
    EXPECT_TRUE(locked->isLocked && locked->LockImage->activeSelf());
    EXPECT_EQ(locked->levelNumberUIText->text, "9");
    EXPECT_TRUE(locked->levelNumberUIText->Enabled()) << "a locked mission label is not disabled";
    EXPECT_FALSE(locked->GetComponent<eng::Button>()->interactable);
    EXPECT_TRUE(b[1]->GetComponent<eng::Button>()->interactable);
    EXPECT_EQ(b[1]->levelNumberUIText->text, "4");

    kit::Screens::Show("LevelSelection", "Menu");
    locked->SelectLevel();
    EXPECT_TRUE(Visible("LevelSelection"));
    b[1]->SelectLevel();
    EXPECT_EQ(KTQ_Constants::CurrentlySelectedLevel, 3);
    EXPECT_TRUE(Visible("ObjectSelection"));
    EXPECT_FALSE(Visible("LevelSelection"));
}

// The screen framework: show and hide by (element, category), the visible state
// read at once, unknown addresses, start visibility, fades over a paused game,
// and the saved element list against a plain walk.
#include <functional>
#include <utility>

#include "kits/screens/ScreenElement.h"
#include "tests/ui/UiFixture.h"

using namespace eng;
using kit::ScreenElement;
using kit::ScreenService;
using uitest::UiTest;

namespace {

// The base fixture is built first, so its world exists when these initialisers ask it for the
// service and create the canvas that elements hang under by default.
struct ScreenTest : UiTest {
    ScreenService& screens = world.Service<ScreenService>();
    GameObject* canvas = Make("Canvas");

    ScreenElement* Element(const std::string& name, const std::string& category, bool startVisible = true,
                           GameObject* parent = nullptr) {
        world.BeginBatch();  // fields are filled before the element wakes, as a scene load does
        GameObject* go = Make(name, parent ? parent : canvas);
        // The label is child 0 of the element's object; a test below reads it to see whether
        // children follow the element's visibility.
        Make("Label", go)->AddComponent<Text>();
        auto* e = go->AddComponent<ScreenElement>();
        e->elementName = name;
        e->categoryName = category;
        e->startVisible = startVisible;
        // Ending the batch wakes the element if its parents are active, so one with startVisible
        // false is already inactive when it is returned. Under an inactive parent it stays asleep
        // until that parent is activated.
        world.EndBatch();
        return e;
    }
};

}  // namespace

TEST_F(ScreenTest, ShowAndHideChangeTheVisibleStateAtOnce) {
    ScreenElement* start = Element("Start", "Menu");
    ScreenElement* levels = Element("LevelSelection", "Menu", false);
    int shown = 0, hidden = 0;
    levels->onShowFinished.AddListener([&] { ++shown; });
    levels->onHideFinished.AddListener([&] { ++hidden; });
    EXPECT_FALSE(levels->gameObject()->activeSelf());

    // No time passes in this test: without fade times set, the active state changes and the
    // finished events fire inside the Show and Hide calls.
    EXPECT_TRUE(screens.Show("LevelSelection", "Menu"));
    EXPECT_TRUE(screens.Hide("Start", "Menu"));
    EXPECT_TRUE(screens.IsVisible("LevelSelection", "Menu"));
    EXPECT_FALSE(screens.IsVisible("Start", "Menu"));
    EXPECT_FALSE(start->gameObject()->activeSelf());

    screens.Show("LevelSelection", "Menu");  // already shown: no second event
    screens.Hide("LevelSelection", "Menu");
    screens.Hide("LevelSelection", "Menu");
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(hidden, 1);
}

TEST_F(ScreenTest, UnknownAddressIsLoggedAndIgnored) {
    Element("LevelCleared", "GamePlay", false);
    // An address is the pair of name and category, and both must match. A miss returns false and
    // logs a warning with the pair and the action asked for.
    EXPECT_FALSE(screens.Show("LevelCleared", "Menu"));  // right name, wrong category
    EXPECT_FALSE(screens.Hide("Nothing", "GamePlay"));
    EXPECT_TRUE(Log::Contains("Screens: no element 'LevelCleared' in category 'Menu' to show", LogLevel::Warning));
    EXPECT_TRUE(Log::Contains("Screens: no element 'Nothing' in category 'GamePlay' to hide", LogLevel::Warning));
    // False is the answer both for a known element that is hidden and for an address nobody has,
    // so it does not tell the two apart.
    EXPECT_FALSE(screens.IsVisible("LevelCleared", "GamePlay"));
    EXPECT_FALSE(screens.IsVisible("Nothing", "GamePlay"));
}

TEST_F(ScreenTest, ShowBeforeTheElementWakesIsNotUndoneByItsStartVisibility) {
    GameObject* menu = Make("Menu", canvas);
    // The parent is switched off before the elements are made, so the end of their batch does not
    // wake them and their start visibility is still to be applied.
    menu->SetActive(false);
    ScreenElement* shop = Element("ObjectSelection", "Menu", false, menu);
    ScreenElement* notice = Element("Notification", "Menu", false, menu);
    EXPECT_TRUE(screens.Show("ObjectSelection", "Menu"));  // found while its parent is inactive
    // Show returned true because the element was found, but IsVisible also depends on the parents,
    // and the menu is still inactive.
    EXPECT_FALSE(shop->IsVisible());
    menu->SetActive(true);
    // This activation is the element's first waking, the moment when startVisible false would hide
    // it; the earlier Show has to win.
    EXPECT_TRUE(shop->IsVisible());
    // The other element applied its start visibility when it first woke, and its
    // label did not come on with it.
    EXPECT_FALSE(notice->IsVisible());
    EXPECT_FALSE(notice->transform()->GetChild(0)->gameObject()->activeInHierarchy());
}

TEST_F(ScreenTest, FadesRunOverAPausedGameAndHiddenReadsAtOnce) {
    ScreenElement* revive = Element("RevivePannel", "GamePlay", false);
    auto* group = revive->gameObject()->AddComponent<CanvasGroup>();
    revive->fadeInTime = 0.5f;
    revive->fadeOutTime = 0.5f;
    int inEnded = 0, outEnded = 0;
    revive->onShowFinished.AddListener([&] { ++inEnded; });
    revive->onHideFinished.AddListener([&] { ++outEnded; });

    screens.Show("RevivePannel", "GamePlay");
    // With the time scale at 0 a fade on game time would stand still, so the alpha checked below
    // must advance on unscaled time.
    Time::SetTimeScale(0);
    EXPECT_TRUE(revive->IsVisible());
    EXPECT_FLOAT_EQ(group->alpha(), 0);
    Seconds(0.24);
    // The fade is linear: 0.24 of 0.5 seconds gives 0.48. The next 0.26 seconds complete it, and
    // only then does the finished event fire.
    EXPECT_NEAR(group->alpha(), 0.48f, 1e-5);
    EXPECT_EQ(inEnded, 0);
    Seconds(0.26);
    EXPECT_FLOAT_EQ(group->alpha(), 1);
    EXPECT_EQ(inEnded, 1);

    screens.Hide("RevivePannel", "GamePlay");
    // The visible state turns false as soon as Hide is called, while the object stays active until
    // the fade ends at 0.5 seconds, checked at 0.48 and again 0.02 later.
    EXPECT_FALSE(screens.IsVisible("RevivePannel", "GamePlay"));
    Seconds(0.48);
    EXPECT_TRUE(revive->gameObject()->activeSelf());  // still fading out
    EXPECT_EQ(outEnded, 0);
    Seconds(0.02);
    EXPECT_FALSE(revive->gameObject()->activeSelf());
    // Alpha is back at 1 once the object is inactive, so the fade leaves no transparent group
    // behind.
    EXPECT_FLOAT_EQ(group->alpha(), 1);
    EXPECT_EQ(outEnded, 1);
}

TEST_F(ScreenTest, ShowDuringAFadeOutComesBackFromWhereItWas) {
    ScreenElement* e = Element("Pause", "GamePlay");
    auto* group = e->gameObject()->AddComponent<CanvasGroup>();
    e->fadeInTime = 0.4f;
    e->fadeOutTime = 0.4f;
    int outEnded = 0;
    e->onHideFinished.AddListener([&] { ++outEnded; });
    e->Hide();
    Seconds(0.2);
    // Half of the 0.4 second fade-out has run, so alpha has fallen from 1 to 0.5.
    ASSERT_NEAR(group->alpha(), 0.5f, 1e-5);
    e->Show();
    EXPECT_TRUE(e->IsVisible());
    Seconds(0.2);
    // The fade-in starts at 0.5 and spreads the remaining 0.5 over its full 0.4 seconds: after 0.2
    // seconds it is at 0.5 + 0.5 * 0.5 = 0.75. Restarting from 0 would give 0.5 here, and a
    // constant rate would already give 1.
    EXPECT_NEAR(group->alpha(), 0.75f, 1e-5);
    Seconds(1);
    EXPECT_TRUE(e->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(group->alpha(), 1);
    // The interrupted fade-out is dropped: even well past its end it neither fires its event nor
    // deactivates the object.
    EXPECT_EQ(outEnded, 0);
}

TEST_F(ScreenTest, EveryElementOfAnAddressAndWiredCallsReachThem) {
    ScreenElement* a = Element("HourlyReward", "Menu", false);
    ScreenElement* b = Element("HourlyReward", "Menu", false);
    auto* claim = Make("Claim", canvas)->AddComponent<Button>();
    // A wired call names one object, a component type and a method, so the click shows only a,
    // although b has the same address. Showing by address through the service reaches both.
    claim->onClick.calls.push_back({a->gameObject(), "ScreenElement", "Show", nullptr});
    claim->Click();
    EXPECT_TRUE(a->IsVisible());
    EXPECT_FALSE(b->IsVisible());
    screens.Show("HourlyReward", "Menu");
    EXPECT_TRUE(b->IsVisible());
    EXPECT_EQ(screens.Find("HourlyReward", "Menu").size(), 2u);
}

TEST_F(ScreenTest, ShorthandsWorkOnTheCurrentWorld) {
    Element("Loading", "Menu", false);
    EXPECT_TRUE(kit::Screens::Show("Loading", "Menu"));
    EXPECT_TRUE(kit::Screens::IsVisible("Loading", "Menu"));
    World other;
    other.MakeCurrent();
    EXPECT_FALSE(kit::Screens::IsVisible("Loading", "Menu"));  // per world
    // The fixture's world is made current again before the other one is destroyed at the end of
    // the test.
    world.MakeCurrent();
}

// The element list that is kept between calls answers as a walk over every
// object would, through each kind of change to the objects.
TEST_F(ScreenTest, ElementListFollowsEveryChangeOfTheObjects) {
    // The reference answer: objects in the world's order, then components in the object's order.
    // The vectors are compared whole, so the kept list must match in order as well as in content.
    auto walk = [&] {
        std::vector<ScreenElement*> out;
        for (GameObject* go : world.AllObjects())
            for (ScreenElement* e : go->GetComponents<ScreenElement>()) out.push_back(e);
        return out;
    };
    GameObject* older = Make("Older", canvas);
    ScreenElement* a = Element("A", "Menu");
    ScreenElement* b = Element("B", "Menu", false);
    GameObject* templ = nullptr;
    const int scene = world.CreationScene();
    // The steps run in this order on one world and build on each other. Once a and b are destroyed
    // their pointers dangle, so steps added after that must not use them.
    std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"first look", [] {}},
        {"renamed", [&] { a->gameObject()->name = "Renamed"; }},
        {"re-parented", [&] { b->gameObject()->transform()->SetParent(older->transform()); }},
        {"deactivated", [&] { canvas->SetActive(false); }},
        {"activated", [&] { canvas->SetActive(true); }},
        {"added to an older object", [&] { older->AddComponent<ScreenElement>()->elementName = "Late"; }},
        {"destruction asked", [&] { world.Destroy(a->gameObject()); }},
        {"destruction carried out", [&] { Frames(1); }},
        {"component destroyed", [&] { world.DestroyImmediate(b); }},
        {"template made",
         [&] {
             // Objects made now belong to the template scene. The old scene is set again straight
             // after, or the objects of later steps would become templates too.
             world.SetCreationScene(kTemplateScene);
             templ = Make("Template");
             templ->AddComponent<ScreenElement>()->elementName = "Copy";
             world.SetCreationScene(scene);
         }},
        {"instantiated", [&] { world.Instantiate(templ, canvas->transform()); }},
        {"asked during a batch",
         [&] {
             // The batch is left open on purpose, so that the lists are compared while it runs;
             // the next step has to close it.
             world.BeginBatch();
             Make("Staged", canvas)->AddComponent<ScreenElement>();
         }},
        {"batch ended", [&] { world.EndBatch(); }},
        {"object destroyed at once", [&] { world.DestroyImmediate(older); }},
    };
    for (auto& [what, step] : steps) {
        step();
        // Asked twice after each step: the first call has to notice the change, the second has to
        // give the same answer when nothing has changed since.
        EXPECT_EQ(kit::ScreenElements(world), walk()) << what;
        EXPECT_EQ(kit::ScreenElements(world), walk()) << what << ", asked again";
    }
    EXPECT_EQ(screens.Find("Copy", "").size(), 1u);  // the copy, not the template
}

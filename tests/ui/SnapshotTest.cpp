// The UI snapshot the front end draws: which widgets are listed, in what order,
// with which values, alphas and boxes, and the screen elements' visibility.
#include <functional>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/ui/UiQuery.h"
#include "kits/screens/ScreenElement.h"
#include "kits/screens/UiSnapshot.h"
#include "tests/ui/UiFixture.h"

using namespace eng;
using uitest::UiTest;

namespace {

// A screen element of the "GamePlay" category at canvas/name, hidden at the start,
// made in a batch of its own as the data loader makes a scene's objects.
GameObject* HiddenScreen(UiTest& t, GameObject* canvas, const char* name) {
    // The element's fields are filled in between BeginBatch and EndBatch, so startVisible is
    // already false when the batch closes. Keep the assignments inside the batch: the steps that
    // later call Show need an element that begins hidden.
    t.world.BeginBatch();
    GameObject* go = t.Make(name, canvas);
    auto* element = go->AddComponent<kit::ScreenElement>();
    element->elementName = name;
    element->categoryName = "GamePlay";
    element->startVisible = false;
    t.world.EndBatch();
    return go;
}

}  // namespace

// Builds one canvas holding both shown and hidden widgets, then checks the list in three passes:
// paths and kinds in order, the values of each entry, and the same world again after its hidden
// screen is shown.
TEST_F(UiTest, SnapshotListsVisibleWidgetsWithTheirValues) {
    GameObject* canvas = Make("Canvas");
    canvas->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    GameObject* hud = Make("HUD", canvas);
    // Nested groups multiply: 0.5 on the canvas times 0.5 here gives the 0.25 expected for Kills,
    // while UseButton, outside the HUD, keeps 0.5.
    hud->AddComponent<CanvasGroup>()->SetAlpha(0.5f);

    GameObject* kills = Make("Kills", hud);
    auto* rect = kills->AddComponent<RectTransform>();
    rect->anchor = {0, 1};  // top left of the canvas
    rect->pivot = {0, 1};
    rect->anchoredPosition = {20, -20};
    rect->size = {300, 40};
    auto* label = kills->AddComponent<Text>();
    label->text = "Enemy Killed 0/12";
    label->color = Color::Green();

    auto* bar = Make("Bar", hud)->AddComponent<Image>();
    bar->SetFillAmount(0.456f);
    bar->sprite.path = "ui/bar.png";
    // The two ways a widget drops out of the list by itself: here the component is disabled, and
    // on Off below the component stays enabled but its object is inactive.
    Make("Hidden", hud)->AddComponent<Text>()->SetEnabled(false);
    GameObject* off = Make("Off", hud);
    off->AddComponent<Text>();
    off->SetActive(false);

    GameObject* use = Make("UseButton", canvas);
    use->AddComponent<Image>();
    // A second widget on the same object. The snapshot gives each its own entry under one path, in
    // the order they were added, so the Image is entry 2 and the Button entry 3.
    use->AddComponent<Button>()->interactable = false;
    use->transform()->SetLocalScale({1.2f, 1.2f, 1});
    Make("AutoShoot", canvas)->AddComponent<Toggle>()->SetIsOnWithoutNotify(false);

    world.BeginBatch();
    GameObject* cleared = Make("LevelCleared", canvas);
    auto* element = cleared->AddComponent<kit::ScreenElement>();
    element->elementName = "LevelCleared";
    element->categoryName = "GamePlay";
    element->startVisible = false;
    // This text is enabled and its own object is active, so only the hidden screen above it keeps
    // it out of the first list. No frame is stepped before the snapshot, so the screen has to
    // count as hidden as soon as the batch ends.
    Make("Title", cleared)->AddComponent<Text>();
    world.EndBatch();

    nlohmann::json snap = kit::UiSnapshot(world, {1920, 1080});
    const auto& widgets = snap["widgets"];
    std::vector<std::string> listed;
    for (auto& w : widgets) listed.push_back(w["path"].get<std::string>() + ":" + w["kind"].get<std::string>());
    // Parents' children come in creation order. HUD carries no widget of its own and shows up only
    // inside paths; Hidden, Off and Title are left out.
    EXPECT_EQ(listed, (std::vector<std::string>{"Canvas/HUD/Kills:Text", "Canvas/HUD/Bar:Image",
                                                "Canvas/UseButton:Image", "Canvas/UseButton:Button",
                                                "Canvas/AutoShoot:Toggle"}));
    // An ASSERT, as the checks below index entries 0 to 4. The EXPECT above would let the test run
    // on with a shorter list, and a const JSON array does not check its index.
    ASSERT_EQ(widgets.size(), 5u);

    EXPECT_EQ(widgets[0]["text"], "Enemy Killed 0/12");
    EXPECT_EQ(widgets[0]["color"], nlohmann::json({0, 1, 0, 1}));
    EXPECT_FLOAT_EQ(widgets[0]["alpha"].get<float>(), 0.25f);
    // Heights run upwards in the anchored position but downwards in the box. The anchor is at the
    // canvas's top edge, 1080 from the bottom; -20 puts the top of the label at 1060, which is
    // 1080 - 1060 = 20 from the top. The whole object is compared, so an extra key would fail too.
    EXPECT_EQ(widgets[0]["rect"], nlohmann::json({{"x", 20}, {"y", 20}, {"w", 300}, {"h", 40}}));
    EXPECT_FLOAT_EQ(widgets[1]["fill"].get<float>(), 0.456f);
    EXPECT_EQ(widgets[1]["sprite"], "ui/bar.png");
    // Bar was given no RectTransform, so the key is absent instead of holding an empty box.
    EXPECT_FALSE(widgets[1].contains("rect"));
    EXPECT_FLOAT_EQ(widgets[2]["alpha"].get<float>(), 0.5f);
    EXPECT_FLOAT_EQ(widgets[2]["scale"][0].get<float>(), 1.2f);
    EXPECT_EQ(widgets[3]["interactable"], false);
    EXPECT_EQ(widgets[4]["isOn"], false);
    EXPECT_EQ(widgets[4]["interactable"], true);

    // An exact comparison: one entry with just these four keys. A hidden screen is still listed,
    // with visible false, unlike the widgets below it.
    EXPECT_EQ(snap["screens"], nlohmann::json::array({{{"element", "LevelCleared"},
                                                       {"category", "GamePlay"},
                                                       {"visible", false},
                                                       {"path", "Canvas/LevelCleared"}}}));
    kit::Screens::Show("LevelCleared", "GamePlay");
    // Assigning to snap replaces the JSON that the widgets reference points into, so the checks
    // after this go through snap again and must not use widgets. No canvas size is passed, as
    // neither check looks at a box.
    snap = kit::UiSnapshot(world);
    EXPECT_EQ(snap["screens"][0]["visible"], true);
    // LevelCleared was the last child made under the canvas, so its title comes at the end once
    // the screen is visible.
    EXPECT_EQ(snap["widgets"].back()["path"], "Canvas/LevelCleared/Title");
}

TEST_F(UiTest, NestedBoxesAreMeasuredInTheirParentsBox) {
    GameObject* panel = Make("Panel");
    auto* pr = panel->AddComponent<RectTransform>();
    pr->size = {400, 200};  // centred on a 1000 x 500 canvas: left 300, top 150
    GameObject* icon = Make("Icon", panel);
    auto* ir = icon->AddComponent<RectTransform>();
    ir->anchor = {1, 0};  // bottom right of the panel
    ir->pivot = {1, 0};
    ir->size = {50, 20};
    icon->AddComponent<Image>();
    // Asks the engine's widget list directly, without the screens part, so the result is the array
    // itself. Panel has a box but no widget and gives no entry; it only serves as the frame for
    // Icon.
    nlohmann::json w = WidgetSnapshot(world, {1000, 500});
    ASSERT_EQ(w.size(), 1u);
    // The panel spans 300 to 700 across and 150 to 350 down. The icon's bottom right corner sits
    // on the panel's, so left is 700 - 50 = 650 and top is 350 - 20 = 330.
    EXPECT_EQ(w[0]["rect"], nlohmann::json({{"x", 650}, {"y", 330}, {"w", 50}, {"h", 20}}));
}

// The fingerprint moves exactly when the snapshot does: each step below changes
// one value the snapshot shows, or something it does not show.
TEST_F(UiTest, FingerprintMovesExactlyWhenTheSnapshotChanges) {
    GameObject* canvas = Make("Canvas");
    auto* group = canvas->AddComponent<CanvasGroup>();
    GameObject* kills = Make("Kills", canvas);
    // The only box in this world. The canvas height step relies on it: the label is anchored to
    // the canvas's middle, which moves from 540 to 600 when the height goes from 1080 to 1200.
    auto* rect = kills->AddComponent<RectTransform>();
    rect->size = {300, 40};
    auto* label = kills->AddComponent<Text>();
    label->text = "Enemy Killed 0/12";
    auto* bar = Make("Bar", canvas)->AddComponent<Image>();
    auto* button = Make("Use", canvas)->AddComponent<Button>();
    auto* toggle = Make("Auto", canvas)->AddComponent<Toggle>();
    auto* hidden = Make("Hidden", canvas)->AddComponent<Text>();
    hidden->SetEnabled(false);
    GameObject* off = Make("Off", canvas);
    off->AddComponent<Text>();
    off->SetActive(false);
    HiddenScreen(*this, canvas, "Cleared");
    Frames(1);

    struct Step {
        const char* what;
        std::function<void()> change;
        // Whether the step must alter the snapshot; the same answer is expected of the
        // fingerprint.
        bool shows;
    };
    // Captured by reference and altered by the canvas height step, so it must outlive the steps,
    // and the loop has to pass this variable and not a copy.
    Vector2 size{1920, 1080};
    // The steps build on each other and their order matters. Setting the same text again is no
    // change only because the step before set it, and the disabled label gets its text before it
    // is enabled.
    const std::vector<Step> steps = {
        {"nothing", [] {}, false},
        {"the label's text", [&] { label->text = "Enemy Killed 1/12"; }, true},
        {"the same text again", [&] { label->text = "Enemy Killed 1/12"; }, false},
        {"the label's colour", [&] { label->color = Color::Red(); }, true},
        {"the label's font size", [&] { label->fontSize = 30; }, true},
        {"the bar's fill", [&] { bar->SetFillAmount(0.5f); }, true},
        {"the bar's sprite", [&] { bar->sprite.path = "ui/bar.png"; }, true},
        {"the button turned off", [&] { button->interactable = false; }, true},
        {"the toggle switched", [&] { toggle->SetIsOnWithoutNotify(!toggle->isOn()); }, true},
        {"a group's alpha", [&] { group->SetAlpha(0.5f); }, true},
        {"the label's box", [&] { rect->anchoredPosition = {10, 0}; }, true},
        {"the label's scale", [&] { kills->transform()->SetLocalScale({2, 2, 1}); }, true},
        {"a disabled label's text", [&] { hidden->text = "unseen"; }, false},
        {"the disabled label enabled", [&] { hidden->SetEnabled(true); }, true},
        {"the inactive object shown", [&] { off->SetActive(true); }, true},
        {"a label renamed", [&] { kills->name = "Kill"; }, true},
        {"the canvas height", [&] { size = {1920, 1200}; }, true},
        {"the screen shown", [&] { kit::Screens::Show("Cleared", "GamePlay"); }, true},
    };
    nlohmann::json before = kit::UiSnapshot(world, size);
    uint64_t print = kit::UiFingerprint(world, size);
    for (const Step& s : steps) {
        s.change();
        nlohmann::json now = kit::UiSnapshot(world, size);
        uint64_t nowPrint = kit::UiFingerprint(world, size);
        // Checked on the snapshot itself first, so that a wrong expectation in the table can be
        // told from a fingerprint that misses a change or moves without one.
        EXPECT_EQ(now != before, s.shows) << s.what;
        EXPECT_EQ(nowPrint != print, s.shows) << s.what;
        // Each step is compared with the state just before it, not with the start, so both values
        // are carried forward.
        before = std::move(now);
        print = nowPrint;
    }
}

// The changes sent to a front end that keeps the UI: applied to the list it kept,
// each gives the snapshot as it now is, and they carry only the widgets whose own
// values moved (the "set" entries); nothing at all when nothing moved.
TEST_F(UiTest, ChangesAppliedToTheLastListGiveTheNewOne) {
    GameObject* canvas = Make("Canvas");
    auto* group = canvas->AddComponent<CanvasGroup>();
    GameObject* kills = Make("Kills", canvas);
    kills->AddComponent<RectTransform>()->size = {300, 40};
    auto* label = kills->AddComponent<Text>();
    label->text = "Enemy Killed 0/12";
    GameObject* bar = Make("Bar", canvas);
    bar->AddComponent<Image>();
    GameObject* use = Make("Use", canvas);
    use->AddComponent<Image>();
    use->AddComponent<Button>();
    GameObject* off = Make("Off", canvas);
    off->AddComponent<Text>()->text = "later";
    off->SetActive(false);
    // No widget on it or below it yet.
    GameObject* panel = Make("Panel", canvas);
    HiddenScreen(*this, canvas, "Cleared");
    Frames(1);

    Vector2 size{1920, 1080};
    kit::UiChanges changes;
    // Null stands for a front end that has kept nothing yet; the first, full answer has to fill
    // it.
    nlohmann::json kept = nullptr;
    // The last argument asks for the whole list. It is false here, yet the first call still has to
    // send everything, as there is no earlier list to differ from.
    nlohmann::json first = changes.Next(world, size, false);
    EXPECT_TRUE(first["widgets"].value("full", false));
    ASSERT_TRUE(kit::ApplyUiChanges(kept, first));
    EXPECT_EQ(kept, kit::UiSnapshot(world, size));

    struct Step {
        const char* what;
        std::function<void()> change;
        int widgetsSent;  // "set" entries; -1: no widget changes at all
        bool screensSent;
    };
    // Steps run on one world, so each count depends on those before. The list starts with four
    // entries (Kills, Bar, and two on Use), gains Off, loses Bar, and is back at four when the
    // group's alpha changes, hence 4 there.
    const std::vector<Step> steps = {
        {"nothing", [] {}, -1, false},
        {"a change: the label's text", [&] { label->text = "Enemy Killed 1/12"; }, 1, false},
        {"an add: the inactive object shown", [&] { off->SetActive(true); }, 1, false},
        {"a removal: the bar hidden", [&] { bar->SetActive(false); }, 0, false},
        {"a reorder: the label moved after its siblings",
         [&] {
             // Detaching first makes the second SetParent append the label as the canvas's last
             // child. The move costs a single "set" entry; the widgets it passes are not sent
             // again.
             kills->transform()->SetParent(nullptr);
             kills->transform()->SetParent(canvas->transform());
         },
         1, false},
        {"the label replaced by another in its place",
         [&] {
             // Destroying the component leaves the old pointer dangling, so label is pointed at
             // the new one at once. Path and kind stay the same, and the entry is sent for its new
             // text.
             world.DestroyImmediate(label);
             label = kills->AddComponent<Text>();
             label->text = "Enemy Killed 2/12";
         },
         1, false},
        {"a group's alpha: every widget under it", [&] { group->SetAlpha(0.5f); }, 4, false},
        {"the screen shown", [&] { kit::Screens::Show("Cleared", "GamePlay"); }, -1, true},
        {"the canvas height",
         [&] {
             // All four listed widgets are expected again, including those without a
             // RectTransform.
             size = {1920, 1200};
         },
         4, false},
        {"two widgets hidden and one shown",
         [&] {
             // Use holds an Image and a Button, so two entries go while Bar alone comes back.
             // Removals need no "set" entry, which leaves 1.
             use->SetActive(false);
             bar->SetActive(true);
         },
         1, false},
        {"a widget added where there was none", [&] { panel->AddComponent<Text>()->text = "new"; }, 1, false},
        {"a widget moved under another parent", [&] { bar->transform()->SetParent(panel->transform()); }, 1, false},
        {"an object above the widgets renamed (the screen's path too)", [&] { canvas->name = "Root"; }, 4, true},
        {"a widget's object destroyed", [&] { world.DestroyImmediate(bar); }, 0, false},
    };
    for (const Step& s : steps) {
        s.change();
        nlohmann::json now = changes.Next(world, size, false);
        EXPECT_EQ(now.is_null(), s.widgetsSent < 0 && !s.screensSent) << s.what;
        // Keeps two cases apart: -1 when there is no "widgets" part at all, and 0 when there is
        // one without "set" entries, as for a pure removal.
        int sent = now.contains("widgets") ? int(now["widgets"].value("set", nlohmann::json::array()).size()) : -1;
        EXPECT_EQ(sent, s.widgetsSent) << s.what << ": " << now.dump();
        EXPECT_EQ(now.contains("screens"), s.screensSent) << s.what;
        if (!now.is_null()) {
            EXPECT_TRUE(kit::ApplyUiChanges(kept, now)) << s.what;
        }
        // Also checked when nothing was sent: the kept list must then already match the world.
        EXPECT_EQ(kept, kit::UiSnapshot(world, size)) << s.what;
    }

    // Asked for the whole (a front end that lost what it kept): the full list.
    nlohmann::json full = changes.Next(world, size, true);
    EXPECT_TRUE(full["widgets"].value("full", false));
    // Applied to an empty start, so the full answer cannot lean on anything sent before.
    nlohmann::json fresh = nullptr;
    ASSERT_TRUE(kit::ApplyUiChanges(fresh, full));
    EXPECT_EQ(fresh, kit::UiSnapshot(world, size));
}

// Changes made against another list are refused, leaving the kept one as it was.
TEST(WidgetChangesTest, ChangesThatDoNotFitTheListAreRefused) {
    const nlohmann::json list = nlohmann::json::array({{{"path", "A"}}, {{"path", "B"}}});
    // The list has two entries, at 0 and 1. The last case sets an existing entry but claims a
    // length of 5 where 2 would result, so "count" works as a check on the outcome.
    const std::vector<nlohmann::json> bad = {
        {{"removed", {2}}, {"count", 1}},               // no such widget
        {{"added", {3}}, {"set", {{3, {{"path", "C"}}}}}, {"count", 3}},  // past the end
        {{"added", {0}}, {"count", 3}},                 // a place left empty
        {{"set", {{0, {{"path", "X"}}}}}, {"count", 5}},  // another length
    };
    for (const nlohmann::json& changes : bad) {
        nlohmann::json kept = list;
        EXPECT_FALSE(eng::ApplyWidgetChanges(kept, changes)) << changes.dump();
        // A refusal must not leave a half-applied list, even when some part of the changes would
        // have fitted.
        EXPECT_EQ(kept, list);
    }
}

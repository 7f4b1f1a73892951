// UI widgets: the toggle's change event, the interactable rule of clicks, clicks
// by object path, copies of wired events, designer fields and registration.
#include <functional>
#include <nlohmann/json.hpp>

#include "engine/ui/UiQuery.h"
#include "kits/screens/UiComponents.h"
#include "tests/ui/UiFixture.h"

using namespace eng;
using uitest::UiTest;

// Outside any namespace, so that its type name, which wired calls match, is plain "UiReceiver".
struct UiReceiver : Component {
    // Every value in the order it arrived, so a test sees repeated or missing calls and not just
    // the last state.
    std::vector<bool> values;
    int clicks = 0;
    void AutoShootValueChange(bool v) { values.push_back(v); }
    void Clicked() { ++clicks; }
    static void Describe(Fields<UiReceiver>& f) {
        // Wired calls name their method by string, so a method can be reached from data only
        // through an entry here. The strings must match those used in the wired calls of the tests
        // below.
        f.Method("AutoShootValueChange", &UiReceiver::AutoShootValueChange);
        f.Method("Clicked", &UiReceiver::Clicked);
    }
};

namespace {

// Resolves references by object name at once; collects every complaint.
struct NameContext : ReadContext {
    World& world;
    std::vector<std::string> faults;
    explicit NameContext(World& w) : world(w) {}
    // Faults and warnings land in the same list, so a test that expects it to be empty also fails
    // on a mere warning.
    void Fault(const std::string& p, const std::string& e) override { faults.push_back(p + ": " + e); }
    void Warn(const std::string& p, const std::string& m) override { faults.push_back(p + ": " + m); }
    void DeferRef(const nlohmann::json& v, const std::string& p, const std::string&,
                  std::function<bool(Object*)> bind) override {
        // Looks the name up right away instead of after loading, so a referenced object must exist
        // before the record is read. It hands over the GameObject even where the field holds a
        // component; bind picks what it needs or returns false, which is recorded as unresolved.
        GameObject* go = v.is_string() ? world.Find(v.get<std::string>()) : nullptr;
        if (!go || !bind(go)) faults.push_back(p + ": unresolved");
    }
    std::shared_ptr<const void> LoadAsset(const std::string&, const std::string&, const TypeDesc&) override {
        return nullptr;
    }
    void CheckAssetFile(const std::string&, const std::string&) override {}
};

template <class T>
void Read(T* c, const nlohmann::json& j, NameContext& ctx) {
    // The type's name starts the path given to the reader, so a complaint tells which component's
    // record it came from.
    ReadRecord(*ComponentTypeOf<T>().fields, c, j, ctx, "/" + ComponentTypeOf<T>().name);
}

}  // namespace

TEST_F(UiTest, ToggleRaisesItsEventOnlyWhenTheStateChanges) {
    GameObject* go = Make("AutoShoot");
    auto* check = Make("Check", go)->AddComponent<Image>();
    auto* t = go->AddComponent<Toggle>();
    t->graphic = check;
    std::vector<bool> heard;
    t->onValueChanged.AddListener([&](bool v) { heard.push_back(v); });

    // A new toggle starts on, so this is no change and must not be heard.
    t->SetIsOn(true);  // already on
    t->SetIsOn(false);
    t->SetIsOn(false);
    EXPECT_FALSE(check->Enabled());
    // Skips the event but still updates the graphic, which the next line checks.
    t->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(check->Enabled());
    t->Click();  // off again, by a tap
    // One false from the first SetIsOn(false) and one from the click. The repeated SetIsOn(false)
    // and the silent switch back on add nothing; a true in the list would mean one of the quiet
    // calls was heard.
    EXPECT_EQ(heard, (std::vector<bool>{false, false}));
    EXPECT_FALSE(t->isOn());
}

TEST_F(UiTest, ClickReachesOnlyAnInteractableActiveButton) {
    struct Case {
        const char* what;
        // Alters the fresh button, its panel or the panel's group before the click; a case that
        // leaves the button as built does nothing.
        std::function<void(Button*, GameObject* panel, CanvasGroup* group)> setup;
        bool taken;
    };
    const Case cases[] = {
        {"interactable", [](Button*, GameObject*, CanvasGroup*) {}, true},
        {"not interactable", [](Button* b, GameObject*, CanvasGroup*) { b->interactable = false; }, false},
        {"disabled", [](Button* b, GameObject*, CanvasGroup*) { b->SetEnabled(false); }, false},
        {"object inactive", [](Button* b, GameObject*, CanvasGroup*) { b->gameObject()->SetActive(false); }, false},
        {"panel inactive", [](Button*, GameObject* p, CanvasGroup*) { p->SetActive(false); }, false},
        {"locked by group", [](Button*, GameObject*, CanvasGroup* g) { g->interactable = false; }, false},
        {"lock of a disabled group",
         [](Button*, GameObject*, CanvasGroup* g) {
             g->interactable = false;
             // A group's lock counts only while the group itself is enabled, so this click goes
             // through although interactable is false.
             g->SetEnabled(false);
         },
         true},
    };
    for (const Case& c : cases) {
        GameObject* panel = Make("Panel");
        auto* group = panel->AddComponent<CanvasGroup>();
        auto* b = Make("Skip", panel)->AddComponent<Button>();
        int clicks = 0;
        b->onClick.AddListener([&] { ++clicks; });
        c.setup(b, panel, group);
        SCOPED_TRACE(c.what);
        // The return value and the listener are checked separately: a refused click must return
        // false and also leave the listener uncalled.
        EXPECT_EQ(b->Click(), c.taken);
        EXPECT_EQ(clicks, c.taken ? 1 : 0);
        // Removes the button along with its panel before clicks goes out of scope, as the listener
        // holds a reference to it. The next case then builds its own Panel with default settings.
        world.DestroyImmediate(panel);
    }
}

TEST_F(UiTest, ClickByPathGoesThroughTheButtonAndUnknownPathsAreLogged) {
    GameObject* canvas = Make("Canvas");
    GameObject* shop = Make("Shop", canvas);
    auto* use = Make("UseButton", shop)->AddComponent<Button>();
    int clicks = 0;
    use->onClick.AddListener([&] { ++clicks; });
    EXPECT_EQ(FindWidget<Button>(world, "Canvas/Shop/UseButton"), use);

    EXPECT_TRUE(ClickWidget(world, "Canvas/Shop/UseButton"));
    // Finding and clicking differ here: the lookup by path ignores whether objects are active,
    // while the click still obeys the button's own rule.
    shop->SetActive(false);
    EXPECT_EQ(FindWidget<Button>(world, "Canvas/Shop/UseButton"), use);  // found while inactive
    EXPECT_FALSE(ClickWidget(world, "Canvas/Shop/UseButton"));           // but not clicked
    EXPECT_FALSE(ClickWidget(world, "Canvas/Shop/BuyButton"));
    // The path names a real object without a button or toggle. This gets another warning than the
    // unknown path before it, so the log tells a wrong path from a wrong target.
    EXPECT_FALSE(ClickWidget(world, "Canvas/Shop"));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(Log::Contains("UI click: no object at 'Canvas/Shop/BuyButton'", LogLevel::Warning));
    EXPECT_TRUE(Log::Contains("UI click: 'Canvas/Shop' has no button or toggle", LogLevel::Warning));
}

TEST_F(UiTest, AnInstanceKeepsWiredCallsRemappedButNotCodeListeners) {
    GameObject* tmpl = Make("LevelButton");
    auto* recv = tmpl->AddComponent<UiReceiver>();
    auto* b = tmpl->AddComponent<Button>();
    // The call targets the template's own object. A copy that kept this target unchanged would
    // click the template's receiver, which the check on recv rules out.
    b->onClick.calls.push_back({tmpl, ComponentTypeOf<UiReceiver>().name, "Clicked", nullptr});
    int listened = 0;
    b->onClick.AddListener([&] { ++listened; });

    GameObject* copy = world.Instantiate(tmpl);
    ASSERT_TRUE(copy->GetComponent<Button>()->Click());
    EXPECT_EQ(copy->GetComponent<UiReceiver>()->clicks, 1);
    EXPECT_EQ(recv->clicks, 0);
    // The listener added in code stays with the template's button, so the copy's click does not
    // reach it.
    EXPECT_EQ(listened, 0);
}

TEST_F(UiTest, DesignerFieldsAndEventsReadFromSceneData) {
    // hud and check are made before any record is read, since NameContext resolves their names at
    // once.
    GameObject* hud = Make("hud");
    auto* recv = hud->AddComponent<UiReceiver>();
    Make("check")->AddComponent<Image>();
    NameContext ctx(world);

    auto* toggle = Make("AutoShootToggle")->AddComponent<Toggle>();
    Read(toggle, {{"isOn", false}, {"interactable", true}, {"graphic", "check"},
                  {"onValueChanged", {{{"target", "hud"}, {"component", "UiReceiver"}, {"method", "AutoShootValueChange"}}}}},
         ctx);
    auto* text = Make("Kills")->AddComponent<Text>();
    Read(text, {{"text", "Enemy Killed 0/12"}, {"color", {0, 1, 0, 1}}, {"font", "Oswald"}, {"fontSize", 32}}, ctx);
    auto* image = Make("Bar")->AddComponent<Image>();
    Read(image, {{"color", {1, 0, 0, 0.5}}, {"sprite", "ui/bar.png"}, {"fillAmount", 0.25}}, ctx);
    auto* group = Make("Group")->AddComponent<CanvasGroup>();
    Read(group, {{"alpha", 0.0}, {"interactable", false}}, ctx);
    auto* button = Make("Play")->AddComponent<Button>();
    Read(button, {{"interactable", false}, {"onClick", {{{"target", "hud"}, {"component", "UiReceiver"}, {"method", "Clicked"}}}}},
         ctx);
    // Stops here if anything was reported. The message is only built on failure, so front() is not
    // called on an empty list.
    ASSERT_TRUE(ctx.faults.empty()) << ctx.faults.front();

    EXPECT_FALSE(toggle->isOn());
    toggle->Click();
    // Exactly one value: the click turned the toggle from off to on. Reading isOn as false from
    // the data did not call the receiver.
    EXPECT_EQ(recv->values, std::vector<bool>{true});  // the event's value reaches the operation
    // The data names only the object "check"; the reference ends up at its Image component.
    EXPECT_EQ(toggle->graphic.Get(), world.Find("check")->GetComponent<Image>());
    EXPECT_EQ(text->text, "Enemy Killed 0/12");
    EXPECT_EQ(text->color, Color::Green());
    EXPECT_EQ(text->fontSize, 32);
    EXPECT_FLOAT_EQ(image->fillAmount(), 0.25f);
    EXPECT_EQ(image->sprite.path, "ui/bar.png");
    EXPECT_FLOAT_EQ(group->alpha(), 0);
    // The data turned the button off, so this click is refused. Only the click after switching it
    // on counts, which is why the receiver ends at 1.
    EXPECT_FALSE(button->Click());
    button->interactable = true;
    EXPECT_TRUE(button->Click());
    EXPECT_EQ(recv->clicks, 1);
}

TEST_F(UiTest, UiComponentsRegisterUnderTheNamesWiredCallsUse) {
    kit::RegisterUiComponents();
    for (const char* name : {"RectTransform", "CanvasGroup", "Text", "Image", "Button", "Toggle", "ScreenElement",
                             "TweenAnimation"}) {
        const ComponentType* t = ComponentRegistry::Find(name);
        // An ASSERT, because the lines below read through the pointer.
        ASSERT_NE(t, nullptr) << name;
        EXPECT_EQ(t->name, name);  // events name the component type this way
        // Without a create function the name would be known, but no component could be made from
        // it.
        EXPECT_NE(t->create, nullptr) << name;
    }
}

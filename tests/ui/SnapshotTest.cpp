// The UI snapshot the front end draws: which widgets are listed, in what order,
// with which values, alphas and boxes, and the screen elements' visibility.
#include "engine/ui/UiQuery.h"
#include "kits/screens/ScreenElement.h"
#include "kits/screens/UiSnapshot.h"
#include "tests/ui/UiFixture.h"

using namespace eng;
using uitest::UiTest;

TEST_F(UiTest, SnapshotListsVisibleWidgetsWithTheirValues) {
    GameObject* canvas = Make("Canvas");
    canvas->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    GameObject* hud = Make("HUD", canvas);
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
    Make("Hidden", hud)->AddComponent<Text>()->SetEnabled(false);
    GameObject* off = Make("Off", hud);
    off->AddComponent<Text>();
    off->SetActive(false);

    GameObject* use = Make("UseButton", canvas);
    use->AddComponent<Image>();
    use->AddComponent<Button>()->interactable = false;
    use->transform()->SetLocalScale({1.2f, 1.2f, 1});
    Make("AutoShoot", canvas)->AddComponent<Toggle>()->SetIsOnWithoutNotify(false);

    world.BeginBatch();
    GameObject* cleared = Make("LevelCleared", canvas);
    auto* element = cleared->AddComponent<kit::ScreenElement>();
    element->elementName = "LevelCleared";
    element->categoryName = "GamePlay";
    element->startVisible = false;
    Make("Title", cleared)->AddComponent<Text>();
    world.EndBatch();

    nlohmann::json snap = kit::UiSnapshot(world, {1920, 1080});
    const auto& widgets = snap["widgets"];
    std::vector<std::string> listed;
    for (auto& w : widgets) listed.push_back(w["path"].get<std::string>() + ":" + w["kind"].get<std::string>());
    EXPECT_EQ(listed, (std::vector<std::string>{"Canvas/HUD/Kills:Text", "Canvas/HUD/Bar:Image",
                                                "Canvas/UseButton:Image", "Canvas/UseButton:Button",
                                                "Canvas/AutoShoot:Toggle"}));
    ASSERT_EQ(widgets.size(), 5u);

    EXPECT_EQ(widgets[0]["text"], "Enemy Killed 0/12");
    EXPECT_EQ(widgets[0]["color"], nlohmann::json({0, 1, 0, 1}));
    EXPECT_FLOAT_EQ(widgets[0]["alpha"].get<float>(), 0.25f);
    EXPECT_EQ(widgets[0]["rect"], nlohmann::json({{"x", 20}, {"y", 20}, {"w", 300}, {"h", 40}}));
    EXPECT_FLOAT_EQ(widgets[1]["fill"].get<float>(), 0.456f);
    EXPECT_EQ(widgets[1]["sprite"], "ui/bar.png");
    EXPECT_FALSE(widgets[1].contains("rect"));
    EXPECT_FLOAT_EQ(widgets[2]["alpha"].get<float>(), 0.5f);
    EXPECT_FLOAT_EQ(widgets[2]["scale"][0].get<float>(), 1.2f);
    EXPECT_EQ(widgets[3]["interactable"], false);
    EXPECT_EQ(widgets[4]["isOn"], false);
    EXPECT_EQ(widgets[4]["interactable"], true);

    EXPECT_EQ(snap["screens"], nlohmann::json::array({{{"element", "LevelCleared"},
                                                       {"category", "GamePlay"},
                                                       {"visible", false},
                                                       {"path", "Canvas/LevelCleared"}}}));
    kit::Screens::Show("LevelCleared", "GamePlay");
    snap = kit::UiSnapshot(world);
    EXPECT_EQ(snap["screens"][0]["visible"], true);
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
    nlohmann::json w = WidgetSnapshot(world, {1000, 500});
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0]["rect"], nlohmann::json({{"x", 650}, {"y", 330}, {"w", 50}, {"h", 20}}));
}

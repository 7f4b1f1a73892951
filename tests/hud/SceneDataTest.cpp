// The level interface as designers place it: a level scene read from JSON with the
// manager's fields, the auto-shoot toggle, the pause control, the revive screen with its
// panel and skip control, and the cleared screen's next-level control wired by data.
#include <gtest/gtest.h>

#include "app/RegisterGame.h"
#include "engine/data/DataLoader.h"
#include "tests/hud/HudTestSupport.h"

using hudtest::HudTest;

namespace {

// References take the form "#id" or "#id/child" and may point at an object that stands later in
// the list: gui names #hud/Count before hud is declared. The onClick and onValueChanged entries
// hold method names as text, so renaming such a method in the component breaks this scene without
// a compile error here.
const char* kLevelScene = R"({
  "name": "Level1",
  "objects": [
    {"id": "services", "components": [{"type": "KTQ_LevelInfoSaverAndLoader"}, {"type": "KTQ_EventManager"}]},
    {"id": "gameplay", "components": [
      {"type": "KTQ_NPC_Spawning_System", "enabled": false, "TestLevelInfo": "data/levels/test.json"}]},
    {"id": "player", "tag": "Player", "components": [{"type": "PlayerCharacter", "reviveOffer": true}]},
    {"id": "gui", "components": [
      {"type": "KTQ_GUI_Manager", "canvasGroups": ["#hud"], "EnemyCountText": "#hud/Count",
       "HeadShortText": "#hud/Heads", "TimerForMission": "#hud/Timer", "CrossAirImage": "#hud/Cross",
       "AutoShootToggle": "#hud/Auto", "CheckForAutoShootSeparatePannels": true,
       "AutoShootPanelOn": "#hud/AutoOn", "AutoshootPanelOff": "#hud/AutoOff",
       "LoadingScenePersentageText": "#cleared/Progress", "LoadingImage": "#cleared/Bar"}]},
    {"id": "hud", "components": [{"type": "CanvasGroup"}], "children": [
      {"name": "Count", "components": [{"type": "Text"}]},
      {"name": "Heads", "components": [{"type": "Text"}]},
      {"name": "Timer", "components": [{"type": "Text"}]},
      {"name": "Cross", "components": [{"type": "Image"}]},
      {"name": "Auto", "components": [{"type": "Toggle", "isOn": true, "onValueChanged": [
        {"target": "#gui", "component": "KTQ_GUI_Manager", "method": "AutoShootValueChange"}]}]},
      {"name": "AutoOn"}, {"name": "AutoOff"},
      {"name": "Pause", "components": [{"type": "Button", "onClick": [
        {"target": "#gui", "component": "KTQ_GUI_Manager", "method": "GamePaused"}]}]}
    ]},
    {"id": "revive", "components": [
      {"type": "ScreenElement", "elementName": "RevivePannel", "categoryName": "GamePlay", "startVisible": false},
      {"type": "KTQ_RevivePannel", "SkipButton": "#revive/Skip", "ReviveCountText": "#revive/Count",
       "CountDown": 5, "SkipEnableAfterSeconds": 3}], "children": [
      {"name": "Skip", "components": [{"type": "Button", "interactable": false, "onClick": [
        {"target": "#revive", "component": "KTQ_RevivePannel", "method": "SkipVid"}]}]},
      {"name": "Count", "components": [{"type": "Text"}]}
    ]},
    {"id": "cleared", "components": [
      {"type": "ScreenElement", "elementName": "LevelCleared", "categoryName": "GamePlay", "startVisible": false}],
     "children": [
      {"name": "Next", "components": [{"type": "Button", "onClick": [
        {"target": "#gui", "component": "KTQ_GUI_Manager", "method": "NextLevel"}]}]},
      {"name": "Progress", "components": [{"type": "Text"}]},
      {"name": "Bar", "components": [{"type": "Image"}]}
    ]}
  ]
})";

struct SceneDataTest : HudTest {
    std::shared_ptr<eng::MemorySource> files = std::make_shared<eng::MemorySource>();
    std::unique_ptr<eng::DataLoader> loader;

    // Types are registered before anything loads because the scene text names its components by
    // type. The build list gives index 0 to an empty menu and indexes 1 and 2 to the same level
    // scene, so a test can move on to a next level without a second scene file.
    SceneDataTest() {
        RegisterGameTypes();
        files->Put("scenes/level1.json", kLevelScene);
        // The key has to match TestLevelInfo in the scene. The values come back as interface text:
        // 75 seconds reads 01:15 and two required head shots read 0/2.
        files->Put("data/levels/test.json",
                   R"({"type": "KTQ_LevelInfo", "fields": {"FinshInTimeRequired": 75, "HeadShortsRequired": 2,
                       "WaveSetups": [{"TotalNumberOfEnemiesToSpawn": 3}]}})");
        loader = std::make_unique<eng::DataLoader>(world, files);
        std::vector<eng::BuildEntry> list;
        list.push_back({"Menu", [](eng::World& w, int) { w.CreateObject("MenuMarker"); return true; }});
        for (int i = 1; i <= 2; ++i)
            list.push_back({"Level1", [this](eng::World&, int) { return loader->LoadScene("scenes/level1.json"); }});
        world.scenes.SetBuildList(std::move(list));
    }

    // Splits at the first slash: "hud/Timer" finds the object hud and then its child Timer, while
    // a path without a slash names the object itself. The path has to exist in the loaded scene,
    // since each lookup is used straight away.
    template <class T>
    T* At(const std::string& path) {
        eng::GameObject* go = world.Find(path.substr(0, path.find('/')));
        if (path.find('/') != std::string::npos) go = go->transform()->Find(path.substr(path.find('/') + 1))->gameObject();
        return go->GetComponent<T>();
    }
    bool Click(const std::string& path) { return At<eng::Button>(path)->Click(); }
};

}  // namespace

TEST_F(SceneDataTest, ALevelSceneFromDataIsWiredToTheInterface) {
    // Saved before the load because the scene authors the toggle as on; finding it off afterwards
    // proves that the stored value won.
    store->SaveBool("AUTOSHOOT", false);
    ASSERT_TRUE(world.scenes.LoadSceneNow(1)) << (loader->Faults().empty() ? "" : loader->Faults()[0].message);
    KTQ_GUI_Manager* gui = KTQ_GUI_Manager::Instance.Get();
    ASSERT_NE(gui, nullptr);
    Seconds(0.3);
    EXPECT_EQ(At<eng::Text>("hud/Timer")->text, "01:15");
    EXPECT_EQ(At<eng::Text>("hud/Heads")->text, "0/2");
    EXPECT_FALSE(At<eng::Toggle>("hud/Auto")->isOn()) << "the saved switch, through the wired toggle";
    EXPECT_FALSE(KTQ_GUI_Manager::EnableAutoShoot);
    EXPECT_TRUE(gui->AutoshootPanelOff->activeSelf());
    EXPECT_FALSE(gui->AutoShootPanelOn->activeSelf());
    // The store has held false since the start of the test, so reading true afterwards shows that
    // this press went through the wired handler.
    ASSERT_TRUE(At<eng::Toggle>("hud/Auto")->Click());
    EXPECT_TRUE(store->LoadBool("AUTOSHOOT", false));

    // The revive screen: the kit's player brings it up, its panel counts down, the wired
    // skip control declines once it is enabled.
    auto* player = kit::Shooter().Player();
    ASSERT_NE(player, nullptr);
    player->hitPoints = 20;
    player->ApplyDamage(1);
    ASSERT_TRUE(Visible("RevivePannel"));
    EXPECT_FALSE(Click("revive/Skip")) << "not yet interactable";
    // Two seconds take the count from CountDown 5 to 3, and the skip control then accepts the
    // press. So SkipEnableAfterSeconds 3 is met by the count that remains, not by three seconds
    // having passed.
    Seconds(2);
    EXPECT_EQ(At<eng::Text>("revive/Count")->text, "3");
    EXPECT_TRUE(Click("revive/Skip"));
    EXPECT_FALSE(Visible("RevivePannel"));
    EXPECT_EQ(eng::Time::TimeScale(), 1.f);

    // The wired pause control freezes the game.
    EXPECT_TRUE(Click("hud/Pause"));
    EXPECT_EQ(eng::Time::TimeScale(), 0.f);
    // The scene has no resume control, so the method is called directly. Time has to run again
    // before the waits below can pass.
    gui->GameResumed();

    // Clearing, then the cleared screen's wired control goes on to the next level.
    gui->TotalEnemyToKill = 1;
    gui->Enemykilled();
    Seconds(2.1);
    ASSERT_TRUE(Visible("LevelCleared"));
    EXPECT_TRUE(Click("cleared/Next"));
    EXPECT_EQ(KTQ_Constants::CurrentlySelectedLevel, 1);
    Seconds(1.1);
    // Both level entries carry the name Level1, so only the build index can tell the next scene
    // from the first.
    EXPECT_EQ(world.scenes.GetActiveScene().buildIndex, 2) << "level 1 without a container plays in scene 2";
}

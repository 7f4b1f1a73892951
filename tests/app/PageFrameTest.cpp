// The page's frame snapshot on the shipped game: its sections and their order,
// sticky sections left out while unchanged, a full frame on request, sections a
// host adds, packed meshes matching the render section, and text that cannot be
// UTF-8 still giving valid JSON.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "app/GameSession.h"
#include "app/PageFrame.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/data/AssetSource.h"
#include "engine/ui/UiQuery.h"
#include "kits/shooter/PlayerCharacter.h"
#include "kits/shooter/ShooterWorld.h"

namespace {

const std::vector<std::string> kEveryFrame = {"time",   "timeScale", "shooter",   "player",
                                              "sounds", "toasts",    "characters", "models"};
const std::vector<std::string> kSticky = {"scene", "render",   "ui",          "gui",
                                          "ads",   "listener", "characterBodies", "campaign"};

// The top-level keys in the order written.
std::vector<std::string> Keys(const std::string& text) {
    std::vector<std::string> out;
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(text);
    for (auto& [k, v] : j.items()) out.push_back(k);
    return out;
}

struct PageFrameTest : ::testing::Test {
    std::unique_ptr<ktq::GameSession> session;
    PageFrameTest() {
        eng::Log::SetEcho(false);
        ktq::GameSessionOptions o;
        o.assets = std::make_shared<eng::DiskSource>(std::string(KTQ_SOURCE_DIR) + "/assets");
        std::string error;
        session = ktq::GameSession::Boot(o, error);
        EXPECT_TRUE(session) << error;
        // Past the menu's opening, so that its start screen shows.
        session->headless().RunSeconds(4);
    }
};

TEST_F(PageFrameTest, SectionsInOrderStickyOnesOnlyWhenChanged) {
    ktq::PageFrame frame;
    std::vector<std::string> all = kEveryFrame;
    all.insert(all.end(), kSticky.begin(), kSticky.end());
    const std::string first = frame.Write(*session);
    EXPECT_EQ(Keys(first), all);
    nlohmann::json f = nlohmann::json::parse(first);
    EXPECT_EQ(f["scene"]["buildIndex"], 0);
    EXPECT_EQ(f["campaign"]["level"], 0);
    EXPECT_GT(f["campaign"]["levels"].get<int>(), 1);
    EXPECT_EQ(f["render"]["meshCount"], frame.meshCount());
    EXPECT_EQ(frame.packedMeshes().size(), size_t(frame.meshCount()) * eng::kPackedMeshFloats);

    // Nothing moved: only the sections of every frame.
    EXPECT_EQ(Keys(frame.Write(*session)), kEveryFrame);
    frame.SendAllNext();
    EXPECT_EQ(Keys(frame.Write(*session)), all);

    // A new canvas shape changes the widget boxes: the ui section comes again.
    frame.SetCanvas(1920, 4000);
    frame.SetCanvas(0, 5);  // refused: kept 1920 x 4000
    EXPECT_EQ(frame.canvas().y, 4000);
    std::vector<std::string> keys = Keys(frame.Write(*session));
    EXPECT_NE(std::find(keys.begin(), keys.end(), "ui"), keys.end());
}

TEST_F(PageFrameTest, HostSectionsComeLastAndFollowTheirSendRule) {
    ktq::PageFrame frame;
    int n = 0;
    frame.AddSection({"extra", ktq::SectionSend::WhenChanged, [&](ktq::FrameContext&) {
                          return nlohmann::json{{"n", n}};
                      }});
    EXPECT_EQ(Keys(frame.Write(*session)).back(), "extra");
    std::vector<std::string> second = Keys(frame.Write(*session));
    EXPECT_EQ(std::find(second.begin(), second.end(), "extra"), second.end());
    n = 1;
    EXPECT_EQ(Keys(frame.Write(*session)).back(), "extra");
}

// The HUD's feedback: health as it falls, each hit taken once with the side it came
// from (none for damage without a shot), the player's hits by kind, the weapon in hand.
TEST_F(PageFrameTest, PlayerSectionReportsHealthHitsAndDamageOnce) {
    ktq::PageFrame frame;
    eng::World& w = session->world();
    nlohmann::json menu = nlohmann::json::parse(frame.Write(*session));
    EXPECT_TRUE(menu["player"].is_null());
    w.scenes.LoadScene(1);
    for (int i = 0; i < 60; ++i) session->Frame();
    ASSERT_TRUE(eng::ClickWidget(w, "GameCanvas/Briefing/StartButton"));
    for (int i = 0; i < 30; ++i) session->Frame();
    kit::ShooterWorld& kitWorld = w.Service<kit::ShooterWorld>();
    kit::PlayerCharacter* p = kitWorld.Player();
    ASSERT_NE(p, nullptr);
    nlohmann::json player = nlohmann::json::parse(frame.Write(*session))["player"];
    EXPECT_EQ(player["health"], p->hitPoints);
    EXPECT_EQ(player["maxHealth"], p->maximumHitPoints);
    ASSERT_TRUE(player["weapon"].is_object());
    EXPECT_GT(player["weapon"]["magazineSize"].get<int>(), 0);
    EXPECT_FALSE(player["weapon"]["reloading"].get<bool>());

    // A shot from the player's right that hurt; a hit with no shot behind it.
    eng::Transform* eye = kitWorld.MainCamera();
    ASSERT_NE(eye, nullptr);
    kit::ShotRecord fromRight;
    fromRight.origin = eye->position() + eye->right() * 10.0f;
    fromRight.hit = fromRight.hitCharacter = true;
    fromRight.damage = 5;
    kitWorld.RecordShot(fromRight);
    p->hitPoints -= 5 + 7;
    // The player's own shots: a body hit, a head shot, a kill, a miss.
    for (auto [head, kill, hit] : {std::tuple{false, false, true}, {true, false, true}, {true, true, true},
                                   {false, false, false}}) {
        kit::ShotRecord s;
        s.byPlayer = true;
        s.hit = s.hitCharacter = hit;
        s.headShot = head;
        s.killed = kill;
        kitWorld.RecordShot(s);
    }
    player = nlohmann::json::parse(frame.Write(*session))["player"];
    ASSERT_EQ(player["damage"].size(), 2u) << player.dump();
    EXPECT_EQ(player["damage"][0]["amount"], 5);
    EXPECT_NEAR(player["damage"][0]["bearing"].get<double>(), 90, 1);
    EXPECT_NEAR(player["damage"][1]["amount"].get<double>(), 7, 1e-3);
    EXPECT_TRUE(player["damage"][1]["bearing"].is_null());
    EXPECT_EQ(player["hits"], nlohmann::json::parse(R"([{"kind":"body"},{"kind":"head"},{"kind":"kill"}])"));
    EXPECT_EQ(player["health"], p->hitPoints);

    // Reported once: the next frame has neither.
    player = nlohmann::json::parse(frame.Write(*session))["player"];
    EXPECT_TRUE(player["damage"].empty());
    EXPECT_TRUE(player["hits"].empty());
}

TEST(FrameJsonTextTest, BrokenUtf8IsReplacedNotFatal) {
    ktq::FrameJsonText t;
    t.Add("a", 1);
    t.Add("say \"hi\"", std::string("bad \xff byte"));
    nlohmann::json j = nlohmann::json::parse(t.Finish());
    EXPECT_EQ(j["a"], 1);
    EXPECT_EQ(j["say \"hi\""], "bad \xEF\xBF\xBD byte");
}

}  // namespace

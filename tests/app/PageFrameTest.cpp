// The page's frame snapshot on the shipped game: its sections and their order,
// sticky sections left out while unchanged (and not built while their fingerprint
// stays), a full frame on request, sections a host adds, the frame numbers read
// through their layout, and text that cannot be UTF-8 still giving valid JSON.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "app/FrameNumbers.h"
#include "app/GameSession.h"
#include "app/PageFrame.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/audio/Audio.h"
#include "engine/data/AssetSource.h"
#include "engine/ui/UiQuery.h"
#include "kits/shooter/CameraRig.h"
#include "kits/shooter/CharacterView.h"
#include "kits/shooter/PlayerCharacter.h"
#include "kits/shooter/ShooterWorld.h"
#include "kits/shooter/Weapon.h"
#include "kits/shooter/WeaponSet.h"

namespace {

// Every section of the table is sent when changed, but for what happened in the
// frame (sent when there is any).
const std::vector<std::string> kSticky = {"shooter", "player", "scene",           "render",     "ui",
                                          "gui",     "ads",    "characterBodies", "modelLooks", "campaign"};
const std::vector<std::string> kEvents = {"shots", "playerHits", "sounds", "toasts"};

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
    const std::vector<std::string>& all = kSticky;
    const std::vector<std::string> none;
    eng::World& w = session->world();
    w.Service<eng::AudioWorld>().Clear();
    const std::string first = frame.Write(*session);
    EXPECT_EQ(Keys(first), all);
    nlohmann::json f = nlohmann::json::parse(first);
    EXPECT_EQ(f["scene"]["buildIndex"], 0);
    EXPECT_EQ(f["campaign"]["level"], 0);
    EXPECT_GT(f["campaign"]["levels"].get<int>(), 1);
    EXPECT_EQ(frame.numbers()[ktq::FrameNumbersLayout::meshCount], frame.meshCount());
    EXPECT_EQ(frame.packedMeshes().size(), size_t(frame.meshCount()) * eng::kPackedMeshFloats);

    // Nothing moved: nothing sent.
    EXPECT_EQ(Keys(frame.Write(*session)), none);
    frame.SendAllNext();
    EXPECT_EQ(Keys(frame.Write(*session)), all);

    // A sound started: the sounds section comes in that frame only.
    eng::SoundEvent shot;
    shot.kind = eng::SoundEvent::OneShot;
    shot.clip = "sounds/shot.wav";
    w.Service<eng::AudioWorld>().Record(shot);
    const std::string soundedText = frame.Write(*session);
    EXPECT_EQ(Keys(soundedText), std::vector<std::string>{"sounds"});
    nlohmann::json sounded = nlohmann::json::parse(soundedText);
    EXPECT_EQ(sounded["sounds"][0]["clip"], "sounds/shot.wav");
    EXPECT_EQ(Keys(frame.Write(*session)), none);
    EXPECT_EQ(frame.EventSections(), kEvents);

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

// A section with a fingerprint is built only when the fingerprint moves (or a full
// frame is asked for), and still left out when built the same.
TEST_F(PageFrameTest, SectionsAreNotBuiltWhileTheirFingerprintStays) {
    ktq::PageFrame frame;
    int built = 0, value = 0;
    uint64_t print = 1;
    frame.AddSection({"printed", ktq::SectionSend::WhenChanged,
                      [&](ktq::FrameContext&) {
                          ++built;
                          return nlohmann::json(value);
                      },
                      [&](ktq::FrameContext&) { return print; }});
    auto sent = [&] {
        std::vector<std::string> keys = Keys(frame.Write(*session));
        return std::find(keys.begin(), keys.end(), "printed") != keys.end();
    };
    EXPECT_TRUE(sent());
    EXPECT_FALSE(sent());
    EXPECT_EQ(built, 1);
    print = 2;  // moved, same value: built, not sent
    EXPECT_FALSE(sent());
    EXPECT_EQ(built, 2);
    value = 5;  // changed under the same fingerprint: not seen, as promised by it
    EXPECT_FALSE(sent());
    print = 3;
    EXPECT_TRUE(sent());
    frame.SendAllNext();
    EXPECT_TRUE(sent());
    EXPECT_EQ(built, 4);
}

// In a level with enemies out: the frame numbers hold the clock, the camera, the
// listener, each character's and weapon model's pose and each light, where the layout says,
// with the values the world has (exactly: doubles hold every float).
TEST_F(PageFrameTest, FrameNumbersHoldTheClockCameraAndPosesWhereTheLayoutSays) {
    using L = ktq::FrameNumbersLayout;
    using C = L::Character;
    using M = L::Model;
    ktq::PageFrame frame;
    eng::World& w = session->world();
    w.scenes.LoadScene(1);
    for (int i = 0; i < 60; ++i) session->Frame();
    ASSERT_TRUE(eng::ClickWidget(w, "GameCanvas/Briefing/StartButton"));
    for (int i = 0; i < 600 && kit::CharacterPoses(w).empty(); ++i) session->Frame();
    frame.Write(*session);
    const std::vector<double>& n = frame.numbers();
    std::vector<kit::CharacterPose> characters = kit::CharacterPoses(w);
    std::vector<kit::ModelPose> models = kit::ModelPoses(w);
    ASSERT_FALSE(characters.empty());
    eng::RenderFrame render = eng::TakeRenderSnapshot(w);
    ASSERT_EQ(n.size(), L::header + characters.size() * C::stride + models.size() * M::stride +
                            render.lights.size() * L::Light::stride);
    EXPECT_EQ(n[L::time], w.clock.unscaledTime);
    EXPECT_EQ(n[L::timeScale], w.clock.timeScale);
    EXPECT_EQ(n[L::characterTime], w.clock.time);
    ASSERT_TRUE(render.camera.found);
    EXPECT_EQ(n[L::cameraFound], 1);
    EXPECT_EQ(n[L::cameraPosition + 1], render.camera.position.y);
    EXPECT_EQ(n[L::cameraRotation + 3], render.camera.rotation.w);
    EXPECT_EQ(n[L::cameraFov], render.camera.fieldOfView);
    EXPECT_EQ(n[L::listenerFound], 1);
    kit::PlayerCharacter* player = w.Service<kit::ShooterWorld>().Player();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(n[L::playerFound], 1);
    EXPECT_EQ(n[L::playerPosition + 2], player->transform()->position().z);
    ASSERT_EQ(n[L::characterCount], double(characters.size()));
    ASSERT_EQ(n[L::modelCount], double(models.size()));
    for (size_t i = 0; i < characters.size(); ++i) {
        const double* c = n.data() + L::header + i * C::stride;
        EXPECT_EQ(c[C::id], characters[i].id);
        EXPECT_EQ(c[C::position + 2], characters[i].position.z);
        EXPECT_EQ(c[C::rotation + 1], characters[i].rotation.y);
        EXPECT_EQ(c[C::mode], double(int(characters[i].mode)));
        EXPECT_EQ(c[C::hp], characters[i].hp);
        EXPECT_EQ(c[C::dead], characters[i].dead ? 1 : 0);
    }
    for (size_t i = 0; i < models.size(); ++i) {
        const double* m = n.data() + L::header + characters.size() * C::stride + i * M::stride;
        EXPECT_EQ(m[M::id], models[i].id);
        EXPECT_EQ(m[M::position], models[i].position.x);
        EXPECT_EQ(m[M::scale], models[i].scale);
    }
    ASSERT_EQ(n[L::lightCount], double(render.lights.size()));
    ASSERT_FALSE(render.lights.empty());
    const double* lights = n.data() + L::header + characters.size() * C::stride + models.size() * M::stride;
    for (size_t i = 0; i < render.lights.size(); ++i) {
        const double* l = lights + i * L::Light::stride;
        EXPECT_EQ(l[L::Light::id], render.lights[i].id);
        EXPECT_EQ(ktq::kLightKinds[int(l[L::Light::kind])], render.lights[i].kind);
        EXPECT_EQ(l[L::Light::intensity], render.lights[i].intensity);
        EXPECT_EQ(l[L::Light::direction + 1], render.lights[i].direction.y);
    }
    // The layout's JSON names every offset once; the modes are named by code.
    nlohmann::json layout = ktq::FrameNumbersLayoutJson();
    EXPECT_EQ(layout["header"], L::header);
    EXPECT_EQ(layout["character"]["stride"], C::stride);
    EXPECT_EQ(layout["modes"][int(kit::CharacterPose::Mode::Chase)], "chase");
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
    for (auto [head, kill, hit] :
         {std::tuple{false, false, true}, {true, false, true}, {true, true, true}, {false, false, false}}) {
        kit::ShotRecord s;
        s.byPlayer = true;
        s.hit = s.hitCharacter = hit;
        s.headShot = head;
        s.killed = kill;
        kitWorld.RecordShot(s);
    }
    nlohmann::json next = nlohmann::json::parse(frame.Write(*session));
    const nlohmann::json& hits = next["playerHits"];
    ASSERT_EQ(hits["damage"].size(), 2u) << next.dump();
    EXPECT_EQ(hits["damage"][0]["amount"], 5);
    EXPECT_NEAR(hits["damage"][0]["bearing"].get<double>(), 90, 1);
    EXPECT_NEAR(hits["damage"][1]["amount"].get<double>(), 7, 1e-3);
    EXPECT_TRUE(hits["damage"][1]["bearing"].is_null());
    EXPECT_EQ(hits["hits"], nlohmann::json::parse(R"([{"kind":"body"},{"kind":"head"},{"kind":"kill"}])"));
    EXPECT_EQ(next["player"]["health"], p->hitPoints);
    EXPECT_FALSE(next["player"].contains("hits"));
    EXPECT_EQ(next["shots"].size(), 5u);
    EXPECT_EQ(next["shooter"]["player"]["hitPoints"], p->hitPoints);
    EXPECT_FALSE(next["shooter"]["player"].contains("position"));  // in the frame numbers

    // Reported once: the next frame has neither, nor the shots.
    next = nlohmann::json::parse(frame.Write(*session));
    EXPECT_FALSE(next.contains("playerHits")) << next.dump();
    EXPECT_FALSE(next.contains("shots"));
    EXPECT_FALSE(next.contains("shooter"));

    // A round fired from the magazine: the shooter and player sections come again.
    kit::CameraRig* rig = kitWorld.MainRig();
    ASSERT_NE(rig, nullptr);
    kit::Weapon* in = rig->weapons.Get()->CurrentWeapon();
    ASSERT_NE(in, nullptr);
    in->bulletsLeft -= 1;
    next = nlohmann::json::parse(frame.Write(*session));
    EXPECT_EQ(next["shooter"]["weapon"]["bulletsLeft"], in->bulletsLeft) << next.dump();
    EXPECT_EQ(next["player"]["weapon"]["magazine"], in->bulletsLeft);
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

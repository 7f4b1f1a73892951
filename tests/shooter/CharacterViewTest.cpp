// The characters' snapshot for the page: body parts where their colliders are (in the
// root's frame, whatever the root's turn), the plain meshes the rig replaces named by
// their render ids, and the state that drives the animation (walking speed, death).
#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/render/Render.h"
#include "engine/render/RenderSnapshot.h"
#include "kits/shooter/CharacterLook.h"
#include "kits/shooter/CharacterView.h"
#include "tests/shooter/ShooterFixture.h"

using namespace shootertest;

namespace {

// Builds one enemy with a rig and a helmet mesh, then reads back the JSON that the character view
// makes from the world. The body JSON is checked for part placement and for the ids of meshes to
// hide, the frame JSON for the values that change as the enemy walks and dies. The enemy stands
// away from the origin and is turned a quarter round, so values left in world space would show up
// as wrong numbers.
struct CharacterViewTest : ShooterTest {
    Enemy enemy;
    eng::MeshRenderer* helmet = nullptr;
    CharacterViewTest() {
        Ground();
        enemy = MakeEnemy("Soldier", {3, 0, 8});
        enemy.object->transform()->SetRotation(eng::Quaternion::Euler(0, 90, 0));
        auto* look = enemy.object->AddComponent<kit::CharacterLook>();
        look->rig = "heavy";
        helmet = enemy.head->gameObject()->AddComponent<eng::MeshRenderer>();
    }
    // Returns a reference into the given body, so the caller must keep that JSON alive while it
    // uses the part.
    const nlohmann::json& Part(const nlohmann::json& body, const std::string& name) {
        for (auto& p : body["parts"])
            if (p["name"] == name) return p;
        // Static because the function returns a reference: the null value must outlive the call
        // when no part matches.
        static nlohmann::json none;
        ADD_FAILURE() << "no part " << name;
        return none;
    }
};

}  // namespace

TEST_F(CharacterViewTest, BodyPartsSitOnTheirCollidersInTheRootsFrame) {
    nlohmann::json bodies = kit::CharacterBodiesJson(world);
    ASSERT_EQ(bodies.size(), 1u);
    const nlohmann::json& b = bodies[0];
    EXPECT_EQ(b["rig"], "heavy");
    const nlohmann::json& head = Part(b, "Soldier Head");
    EXPECT_TRUE(head["head"].get<bool>());
    EXPECT_EQ(head["shape"], "sphere");
    EXPECT_NEAR(head["size"][0].get<float>(), 0.4f, 1e-5f);
    // The root is turned by 90 degrees: the local offset is still straight up.
    EXPECT_NEAR(head["p"][0].get<float>(), 0, 1e-4f);
    // The root is at (3, 0, 8), so a world position would give 3 and 8 for x and z instead of 0.
    // The height stays 1.7 because the turn is about Y.
    EXPECT_NEAR(head["p"][1].get<float>(), 1.7f, 1e-4f);
    EXPECT_NEAR(head["p"][2].get<float>(), 0, 1e-4f);
    const nlohmann::json& torso = Part(b, "Soldier Torso");
    EXPECT_FALSE(torso["head"].get<bool>());
    EXPECT_EQ(torso["shape"], "box");
    EXPECT_NEAR(torso["size"][1].get<float>(), 0.8f, 1e-5f);
}

TEST_F(CharacterViewTest, HiddenMeshesAreTheSnapshotsIdsOfTheCharactersMeshes) {
    // A mesh outside any character: it must not appear in the hide list, which therefore has one
    // entry, the helmet.
    auto* prop = world.CreateObject("Crate")->AddComponent<eng::MeshRenderer>();
    eng::RenderFrame frame = eng::TakeRenderSnapshot(world);
    // Copied by value, since the array it is taken from is a temporary that ends with this
    // statement.
    nlohmann::json hide = kit::CharacterBodiesJson(world)[0]["hide"];
    ASSERT_EQ(hide.size(), 1u);
    uint32_t propId = eng::RenderIdOf(world, prop), helmetId = eng::RenderIdOf(world, helmet);
    EXPECT_EQ(hide[0].get<uint32_t>(), helmetId);
    bool inSnapshot = std::any_of(frame.meshes.begin(), frame.meshes.end(),
                                  [&](const eng::RenderMesh& m) { return m.id == helmetId; });
    EXPECT_TRUE(inSnapshot);
    EXPECT_NE(propId, helmetId);
}

TEST_F(CharacterViewTest, FrameCarriesWalkingSpeedThenDeath) {
    kit::WaypointGroup* route = MakeRoute({{3, 0, 8}, {3, 0, 30}});
    enemy.agent->waypointGroup = route;
    // The enemy already stands on waypoint 0, so it is sent to waypoint 1, 22 units straight
    // ahead, and is still walking when the speed is read.
    enemy.agent->firstWaypoint = 1;
    Seconds(0.5);
    nlohmann::json c = kit::CharacterFrameJson(world)["list"][0];
    EXPECT_NEAR(c["speed"].get<float>(), enemy.agent->walkSpeed, 0.3f);
    EXPECT_EQ(c["mode"], "patrol");
    EXPECT_FALSE(c["dead"].get<bool>());
    enemy.damage->ApplyDamage(500, {0, 0, 1}, {3, 1, 0}, true, false);
    Frames(1);
    c = kit::CharacterFrameJson(world)["list"][0];
    EXPECT_TRUE(c["dead"].get<bool>());
    // Compared exactly: one frame after death the speed must be zero, not merely falling.
    EXPECT_EQ(c["speed"].get<float>(), 0);
    EXPECT_LE(c["hp"].get<float>(), 0);
}

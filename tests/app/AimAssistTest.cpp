// Touch aim assist: which enemy draws the aim, how far, and that the extra mouse
// input it answers turns the camera rig onto the aim point.
#include <gtest/gtest.h>

#include <cmath>

#include "app/AimAssist.h"
#include "tests/shooter/ShooterFixture.h"

namespace {

using shootertest::ShooterTest;

struct AimAssistTest : ShooterTest {
    shootertest::PlayerRig player;
    AimAssistTest() {
        Ground();
        player = MakePlayer({0, 0, 0});
        Frames(2);
    }
    // Degrees between the view and `target`, both axes summed.
    float OffBy(const eng::Vector3& target) {
        eng::Vector3 d = target - player.look->transform()->position();
        float yaw = std::atan2(d.x, d.z) * eng::Mathf::Rad2Deg;
        float pitch = -std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * eng::Mathf::Rad2Deg;
        return std::fabs(eng::Mathf::DeltaAngle(player.look->yaw, yaw)) + std::fabs(pitch - player.look->pitch);
    }
};

TEST_F(AimAssistTest, NothingWithoutAnEnemyInTheCone) {
    EXPECT_EQ(ktq::AimAssistNudge(world, 1).x, 0);
    // 20 m ahead, 3 m aside: about 8.5 degrees off, outside the 6 degree cone.
    MakeEnemy("Aside", {3, 0, 20});
    Frames(1);
    eng::Vector2 n = ktq::AimAssistNudge(world, 1);
    EXPECT_EQ(n.x, 0);
    EXPECT_EQ(n.y, 0);
}

TEST_F(AimAssistTest, BendsTowardsTheHeadByTheStrength) {
    shootertest::Enemy e = MakeEnemy("Ahead", {1, 0, 20});
    Frames(1);
    eng::Vector2 full = ktq::AimAssistNudge(world, 1);
    eng::Vector2 half = ktq::AimAssistNudge(world, 0.5f);
    EXPECT_GT(full.x, 2.5f);  // atan(1 / 20): 2.9 degrees to the right
    EXPECT_NEAR(half.x, full.x / 2, 1e-4f);
    EXPECT_NEAR(half.y, full.y / 2, 1e-4f);

    // The same nudge as mouse input turns the rig straight onto the head.
    eng::Vector3 head = e.head->transform()->position();
    eng::Vector2 mouse = ktq::AimAssistMouse(world, 1);
    world.input.SetAxis("Mouse X", mouse.x);
    world.input.SetAxis("Mouse Y", mouse.y);
    Frames(1);
    world.input.ReleaseAll();
    EXPECT_LT(OffBy(head), 0.05f);
}

TEST_F(AimAssistTest, PicksTheNearestLiveEnemyInAngle) {
    shootertest::Enemy dead = MakeEnemy("Dead", {0, 0, 15});
    shootertest::Enemy live = MakeEnemy("Live", {-1.5f, 0, 20});
    MakeEnemy("Farther", {2, 0, 20});
    Frames(1);
    dead.damage->hitPoints = 0;
    eng::Vector2 n = ktq::AimAssistNudge(world, 1);
    // To the left: the live enemy 4.3 degrees off beats the one 5.7 degrees off,
    // and the dead one straight ahead is passed over.
    EXPECT_LT(n.x, -4);
    EXPECT_GT(n.x, -4.6f);
    (void)live;
}

TEST_F(AimAssistTest, NoMouseInputWithoutSensitivity) {
    MakeEnemy("Ahead", {1, 0, 20});
    Frames(1);
    player.look->sensitivity = 0;
    eng::Vector2 m = ktq::AimAssistMouse(world, 1);
    EXPECT_EQ(m.x, 0);
    EXPECT_EQ(m.y, 0);
}

}  // namespace

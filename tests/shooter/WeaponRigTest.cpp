// The weapon-rig kit: the "dorecoil" message and its recovery, a message nobody
// receives, the body turning to the view or the ladder, hiding the weapons.
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/World.h"
#include "kits/weaponrig/WeaponRig.h"

namespace {

// Checks the weapon-rig components one at a time in a bare world. The fixture's constructor makes
// its world current and empties the log, so a test can demand that nothing was logged. The tests
// of timed motion set a field, send a message or tap a key, then step 0.02 s frames until the
// motion must have settled, or stop partway to catch it under way.
struct RigTest : ::testing::Test {
    eng::World world;
    RigTest() {
        eng::Log::SetEcho(false);
        eng::Log::Clear();
        world.MakeCurrent();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(0.02);
    }
};

}  // namespace

TEST_F(RigTest, DoRecoilMessageKicksTheViewUpAndRecovers) {
    auto* cam = world.CreateObject("RecoilCamera");
    auto* look = cam->AddComponent<kit::CameraLook>();
    Frames(1);
    EXPECT_TRUE(kit::SendMessage(cam, "dorecoil", 60.0f / 3));
    EXPECT_FLOAT_EQ(look->recoil, 20);
    EXPECT_TRUE(kit::SendMessage(cam, "dorecoil", 50));
    EXPECT_FLOAT_EQ(look->recoil, 20) << "capped at maxRecoil";
    Frames(1);
    // One frame has already recovered 15 * 0.02 = 0.3 of the 20 degrees; sin(19.7 degrees) is
    // about 0.337, so the bound of 0.3 leaves little room.
    EXPECT_GT(cam->transform()->forward().y, 0.3f) << "the view is raised";
    Frames(100);  // 2 s at 15 degrees per second
    EXPECT_FLOAT_EQ(look->recoil, 0);
    EXPECT_NEAR(cam->transform()->forward().y, 0, 1e-4f);
}

TEST_F(RigTest, MessageWithoutReceiverIsNoError) {
    auto* plain = world.CreateObject("Plain");
    EXPECT_FALSE(kit::SendMessage(plain, "dorecoil", 5));
    EXPECT_FALSE(kit::SendMessage(nullptr, "dorecoil", 5));
    EXPECT_TRUE(eng::Log::Lines().empty());
}

TEST_F(RigTest, BodyTurnsToTheViewAndToTheLadderWhileClimbing) {
    auto* body = world.CreateObject("Body");
    auto* view = world.CreateObject("View", body->transform());
    auto* turn = body->AddComponent<kit::BodyTurn>();
    turn->view = view->transform();
    // The view is a child of the body, so a turning body would carry it along; its world yaw of 90
    // must hold while the body comes round beneath it.
    view->transform()->SetRotation(eng::Quaternion::Euler(10, 90, 0));
    Frames(20);
    EXPECT_NEAR(body->transform()->forward().x, 1, 1e-3f);
    EXPECT_NEAR(view->transform()->eulerAngles().y, 90, 1e-2f) << "the turn does not feed back into the view";
    turn->climbing = true;
    turn->ladderForward = {0, 0, -1};
    Frames(30);
    EXPECT_NEAR(body->transform()->forward().z, -1, 1e-3f);
}

TEST_F(RigTest, HideWeaponsLowersThenDeactivatesAndBack) {
    world.BeginBatch();
    auto* player = world.CreateObject("Player");
    auto* holder = world.CreateObject("Holder", player->transform());
    auto* rifle = world.CreateObject("Rifle", holder->transform());
    auto* pistol = world.CreateObject("Pistol", holder->transform());
    auto* inv = player->AddComponent<kit::WeaponInventory>();
    inv->holder = holder->transform();
    world.EndBatch();
    // No frame has run since the batch ended, so the first child must already be the one selected
    // by then.
    EXPECT_TRUE(rifle->activeSelf());
    EXPECT_FALSE(pistol->activeSelf());
    world.input.TapKey("2");
    Frames(2);
    EXPECT_TRUE(pistol->activeSelf());
    inv->hideWeapons = true;
    Frames(6);
    EXPECT_TRUE(pistol->activeSelf()) << "still going down";
    EXPECT_LT(holder->transform()->localPosition().y, -0.2f);
    Frames(8);
    EXPECT_FALSE(pistol->activeSelf());
    // This tap must be dropped, not kept for later: the pistol, position 1, is what comes back up.
    world.input.TapKey("1");
    Frames(2);
    EXPECT_EQ(inv->selected, 1) << "no switching while hidden";
    inv->hideWeapons = false;
    Frames(14);
    EXPECT_TRUE(pistol->activeSelf());
    EXPECT_FLOAT_EQ(holder->transform()->localPosition().y, 0);
}

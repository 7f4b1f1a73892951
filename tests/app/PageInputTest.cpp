// The page's input JSON on the engine's input: what is taken, what is skipped, and
// the aim assist added to the mouse axes only when asked for.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <limits>

#include "app/PageInput.h"
#include "tests/shooter/ShooterFixture.h"

namespace {

// Sends messages as JSON through ApplyPageInput and reads the result back from the world's input
// state. A Latch() comes between the two, since the axes, buttons and keys are checked as the
// latched frame shows them. The aim assist case needs a player and an enemy in the world, so the
// shooter test world is the base.
struct PageInputTest : shootertest::ShooterTest {};

TEST_F(PageInputTest, TakesWellTypedValuesAndSkipsTheRest) {
    eng::InputState& in = world.input;
    EXPECT_FALSE(ktq::ApplyPageInput(world, nlohmann::json::array()));
    EXPECT_FALSE(ktq::ApplyPageInput(world, nlohmann::json::parse("{", nullptr, false)));
    // Good and wrongly typed values share a group, so a refused one must not take its neighbour
    // with it: Horizontal counts though Vertical is text, and "R" is tapped though 3 is no key
    // name.
    nlohmann::json j = {{"axes", {{"Horizontal", 0.5}, {"Vertical", "fast"}}},
                        {"buttons", {{"Fire1", true}, {"Jump", 1}}},
                        {"keys", {{"W", true}}},
                        {"taps", {"R", 3}}};
    // Infinity passes as a number by type, so only a check for finite values keeps it off the
    // axis.
    j["axes"]["Mouse X"] = std::numeric_limits<double>::infinity();
    ASSERT_TRUE(ktq::ApplyPageInput(world, j));
    in.Latch();
    EXPECT_FLOAT_EQ(in.GetAxis("Horizontal"), 0.5f);
    EXPECT_EQ(in.GetAxis("Vertical"), 0);
    EXPECT_EQ(in.GetAxis("Mouse X"), 0);
    EXPECT_TRUE(in.GetButton("Fire1"));
    EXPECT_FALSE(in.GetButton("Jump"));
    EXPECT_TRUE(in.GetKey("W"));
    EXPECT_TRUE(in.GetKeyDown("R"));
}

TEST_F(PageInputTest, AddsTheAimAssistToTheMouseAxesGiven) {
    Ground();
    shootertest::PlayerRig p = MakePlayer({0, 0, 0});
    // One unit sideways over 20 ahead is about 3 degrees off the z axis, which gives the assist
    // something to correct.
    MakeEnemy("Ahead", {1, 0, 20});
    Frames(2);
    const struct {
        double assist;
        bool bent;
    } cases[] = {{0, false}, {-1, false}, {0.5, true}, {7, true}};
    // Holds the bend at strength 0.5, so the 0.5 case must run before the 7 case, which expects
    // twice that.
    float full = 0;
    for (const auto& c : cases) {
        ktq::ApplyPageInput(world, {{"axes", {{"Mouse X", 0.0}, {"Mouse Y", 0.0}}}, {"assist", c.assist}});
        world.input.Latch();
        float x = world.input.GetAxis("Mouse X");
        EXPECT_EQ(x != 0, c.bent) << c.assist;
        if (c.assist == 7) {
            EXPECT_NEAR(x, full * 2, 1e-4f) << "strength is capped at 1";
        }
        if (c.assist == 0.5) full = x;
    }
    (void)p;
    // Without the mouse axes in the message there is nothing to bend.
    world.input.SetAxis("Mouse X", 0);
    // The axis goes back to 0 first, or the bend of the last case could pass for a new one.
    ktq::ApplyPageInput(world, {{"assist", 1}});
    world.input.Latch();
    EXPECT_EQ(world.input.GetAxis("Mouse X"), 0);
}

}  // namespace

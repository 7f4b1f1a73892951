// The player character's hit handling: the revive offer comes before the damage, death
// below 1 hit point ends in the level-failed call point, healing and its food variant.
#include <algorithm>

#include "tests/shooter/ShooterFixture.h"

using namespace shootertest;

namespace {

struct HitCase {
    float hitPoints;
    bool offerFlag;
    float damage;
    bool offer;
    bool dies;
};

class PlayerHitOrder : public ShooterTest, public ::testing::WithParamInterface<HitCase> {};

}  // namespace

TEST_P(PlayerHitOrder, OfferLooksAtHitPointsBeforeTheDamage) {
    const HitCase c = GetParam();
    Ground();
    PlayerRig p = MakePlayer({0, 0, 0});
    Frames(1);
    p.character->hitPoints = c.hitPoints;
    p.character->reviveOffer = c.offerFlag;
    p.character->ApplyDamage(c.damage);
    EXPECT_EQ(reviveOffers, c.offer ? 1 : 0);
    if (c.offer) {
        EXPECT_FLOAT_EQ(hitPointsAtOffer.at(0), c.hitPoints) << "offer made before the damage";
    }
    EXPECT_FLOAT_EQ(p.character->hitPoints, c.hitPoints - c.damage);
    EXPECT_EQ(p.character->IsDead(), c.dies);
    EXPECT_EQ(levelFailures, c.dies ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Table, PlayerHitOrder,
                         ::testing::Values(HitCase{29, true, 5, true, false},    // below 30: offer
                                           HitCase{30, true, 5, false, false},   // 30 is not below 30
                                           HitCase{35, true, 35, false, true},   // 35 -> 0: no offer, death
                                           HitCase{29, false, 5, false, false},  // flag cleared: no offer
                                           HitCase{10, true, 10, true, true},    // offer, then death
                                           HitCase{2, false, 1, false, false},   // 1 left: alive
                                           HitCase{2, false, 1.5f, false, true}  // 0.5 left: below 1
                                           ));

TEST_F(ShooterTest, DeathHandlingEndsInLevelFailedAndTakesNoMoreHits) {
    Ground();
    PlayerRig p = MakePlayer({0, 0, 0});
    Frames(1);
    bool holsteredWhenFailed = false;
    kit::Shooter().hooks.levelFailed = [&] {
        ++levelFailures;
        holsteredWhenFailed = p.character->IsDead() && !p.weapons[0]->gameObject()->activeSelf();
    };
    p.character->reviveOffer = true;
    p.character->hitPoints = 20;
    p.character->ApplyDamage(25);
    EXPECT_EQ(reviveOffers, 1);
    EXPECT_EQ(levelFailures, 1);
    EXPECT_TRUE(holsteredWhenFailed) << "the level-failed call is the last step of the death handling";
    p.character->ApplyDamage(5);
    EXPECT_EQ(reviveOffers, 1) << "a dead player is offered nothing more";
    EXPECT_EQ(levelFailures, 1);
    EXPECT_FLOAT_EQ(p.character->hitPoints, -5);
}

TEST_F(ShooterTest, HealStopsAtTheMaximumAndFoodDoesNotHeal) {
    Ground();
    PlayerRig p = MakePlayer({0, 0, 0});
    p.character->hitPoints = 60;
    p.character->Heal(50, false);
    EXPECT_FLOAT_EQ(p.character->hitPoints, 100);
    p.character->hitPoints = 60;
    p.character->hungerPoints = 30;
    p.character->Heal(50, true);
    EXPECT_FLOAT_EQ(p.character->hitPoints, 60);
    EXPECT_FLOAT_EQ(p.character->hungerPoints, 0);
}

TEST_F(ShooterTest, PlayerWalksWithTheAxesAndTurnsWithTheMouse) {
    Ground();
    PlayerRig p = MakePlayer({0, 0, 0});
    Frames(5);
    world.input.SetAxis("Vertical", 1);
    Seconds(1);
    EXPECT_NEAR(p.object->transform()->position().z, 4, 0.3f);  // walkSpeed 4
    EXPECT_NEAR(p.object->transform()->position().y, 0, 0.05f);
    world.input.SetAxis("Vertical", 0);
    world.input.SetAxis("Mouse X", 45);  // 90 degrees a frame at sensitivity 2
    Frames(1);
    world.input.SetAxis("Mouse X", 0);
    eng::Vector3 f = p.object->transform()->forward();
    EXPECT_NEAR(f.x, 1, 1e-3f) << "yaw turns the player to +X";
    eng::Vector3 camF = p.camera->transform()->forward();
    EXPECT_NEAR(camF.x, 1, 1e-3f) << "the camera turns with it";
}

TEST_F(ShooterTest, ATurnOfThePlayerByOtherCodeBecomesTheNewHeading) {
    Ground();
    PlayerRig p = MakePlayer({0, 0, 0});
    Frames(3);
    // The game places the player at a spawn point facing -X.
    p.object->transform()->SetPositionAndRotation({5, 0, 5}, eng::Quaternion::Euler(0, 270, 0));
    Frames(2);
    EXPECT_NEAR(p.object->transform()->forward().x, -1, 1e-3f);
    EXPECT_NEAR(p.camera->transform()->forward().x, -1, 1e-3f);
}

// A tapped jump and a held one, walking forward: the held button past the threshold
// makes the jump higher and further; holding on after landing does not jump again until
// the button is let go; the press and the release are raised once each.
TEST_F(ShooterTest, HoldingJumpPastTheThresholdMakesALongJump) {
    struct Jump {
        float peak = 0, landedAt = 0;
        bool again = false;  // left the ground again while still held after landing
    };
    auto jumpOnce = [&](double holdSeconds) {
        Jump j;
        PlayerRig p = MakePlayer({0, 0, 0});
        int pressed = 0, released = 0;
        p.character->onJumpPressed.AddListener([&] { ++pressed; });
        p.character->onJumpReleased.AddListener([&] { ++released; });
        Frames(5);
        world.input.SetAxis("Vertical", 1);
        const float startZ = p.object->transform()->position().z;
        world.input.SetButton("Jump", true);
        bool airborne = false, landed = false;
        for (int f = 0; f < 150; ++f) {
            if (f * 0.02 >= holdSeconds) world.input.SetButton("Jump", false);
            Frames(1);
            float y = p.object->transform()->position().y;
            j.peak = std::max(j.peak, y);
            if (y > 0.05f) airborne = true;
            if (airborne && !landed && y < 0.01f) {
                landed = true;
                j.landedAt = p.object->transform()->position().z - startZ;
            } else if (landed && y > 0.05f) {
                j.again = true;
            }
        }
        world.input.SetAxis("Vertical", 0);
        world.input.SetButton("Jump", false);
        Frames(2);
        EXPECT_EQ(pressed, 1) << "held " << holdSeconds << " s";
        EXPECT_EQ(released, 1) << "held " << holdSeconds << " s";
        world.DestroyImmediate(p.object);
        return j;
    };
    Ground();
    const Jump tap = jumpOnce(0.06), held = jumpOnce(2.5);
    EXPECT_NEAR(tap.peak, 0.9f, 0.1f) << "jumpSpeed 6 against gravity 20";
    EXPECT_NEAR(tap.landedAt, 2.4f, 0.4f);
    EXPECT_GT(held.peak, tap.peak + 0.4f);
    EXPECT_GT(held.landedAt, tap.landedAt * 1.6f);
    EXPECT_FALSE(held.again) << "a button held through the landing waits to be let go";
    EXPECT_FALSE(tap.again);
}

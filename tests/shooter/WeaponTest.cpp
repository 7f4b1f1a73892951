// Weapons: the aim ray's classification and the automatic-firing rules as tables, the
// call points late in the frame, selection of held weapons only, magazine and reload.
#include "tests/shooter/ShooterFixture.h"

#include <nlohmann/json.hpp>

using namespace shootertest;

namespace {

// Tests weapons from the pure rules up to whole shots. Two tables feed the aim classification and
// the automatic-fire rule directly, without running a frame. The other tests mostly build the
// fixture's player, step the world and read back counters, weapon fields and shot records. Those
// that fire follow one order: run a frame, start selecting position 1, wait 0.5 s so that the
// weapon is up, aim, then let Fire1 or auto-shoot do the firing. Enemy agents are disabled there,
// so that targets stay where the test aims.
struct AimCase {
    const char* what;
    const char* tag;
    int layer;
    int characterHitPoints;  // -1000: no character
    kit::AimClass cls;
    bool live, dead;
};

class AimClassification : public ShooterTest, public ::testing::WithParamInterface<AimCase> {};

// The last field is the expected answer and the others are the inputs. Metal has its own flag
// because a metal target is neither a live nor a dead character.
struct AutoCase {
    bool current, autoShoot;
    kit::AimClass cls;
    bool live, dead, metal;
    bool next;
};

}  // namespace

TEST_P(AimClassification, TagsAndLayersDecideTheCallPoint) {
    const AimCase c = GetParam();
    auto* go = world.CreateObject(c.what);
    go->tag = c.tag;
    go->layer = c.layer;
    // Only the exact sentinel range is left without a character: a case with -5 hit points still
    // gets a Damageable and must count as dead.
    if (c.characterHitPoints > -1000) go->AddComponent<kit::Damageable>()->hitPoints = float(c.characterHitPoints);
    kit::AimResult r = kit::ClassifyAim(go);
    EXPECT_EQ(r.cls, c.cls) << c.what;
    EXPECT_EQ(r.liveCharacter, c.live) << c.what;
    EXPECT_EQ(r.deadCharacter, c.dead) << c.what;
}

// The rows with 1 and 0 hit points pin the border between live and dead. Either the tag or the
// layer is enough to make a target, and metal is a target with both character flags false.
INSTANTIATE_TEST_SUITE_P(
    Table, AimClassification,
    ::testing::Values(AimCase{"flesh alive", "Flesh", 0, 50, kit::AimClass::Target, true, false},
                      AimCase{"flesh dead", "Flesh", 0, 0, kit::AimClass::Target, false, true},
                      AimCase{"layer 13 alive", "Untagged", 13, 1, kit::AimClass::Target, true, false},
                      AimCase{"layer 13 below 0", "Untagged", 13, -5, kit::AimClass::Target, false, true},
                      AimCase{"metal", "Metal", 0, -1000, kit::AimClass::Target, false, false},
                      AimCase{"wall", "Untagged", 0, -1000, kit::AimClass::Other, false, false},
                      AimCase{"player layer", "Player", 11, -1000, kit::AimClass::Other, false, false}));

// None is kept apart from Other because a ray into the sky must raise neither the detected nor the
// undetected call, while a wall or the ground raises the second.
TEST_F(ShooterTest, NoHitIsNeitherTargetNorOther) {
    EXPECT_EQ(kit::ClassifyAim(nullptr).cls, kit::AimClass::None);
}

TEST(AutoFireRules, Table) {
    using kit::AimClass;
    const AutoCase cases[] = {
        // current, switch, class, live, dead, metal -> next
        {false, true, AimClass::Target, true, false, false, true},   // live character: on
        {false, true, AimClass::Target, false, false, true, true},   // metal: on
        {true, true, AimClass::Other, false, false, false, false},   // anything else: off
        {true, true, AimClass::None, false, false, false, false},    // no hit: off
        {true, false, AimClass::Target, true, false, false, false},  // switch off: off
        {true, true, AimClass::Target, false, true, false, true},    // dead character: unchanged
        {false, true, AimClass::Target, false, true, false, false},  // dead character: unchanged
    };
    // A dead character is the one input for which the answer depends on the current state, so it
    // appears with both values of it. The switch being off wins even over a live character.
    for (const AutoCase& c : cases) {
        kit::AimResult aim;
        aim.cls = c.cls;
        aim.liveCharacter = c.live;
        aim.deadCharacter = c.dead;
        aim.metal = c.metal;
        EXPECT_EQ(kit::NextAutoFire(c.current, c.autoShoot, aim), c.next)
            << "current " << c.current << " switch " << c.autoShoot << " class " << int(c.cls) << " live " << c.live
            << " dead " << c.dead << " metal " << c.metal;
    }
}

TEST_F(ShooterTest, AimRayCallsDetectedUndetectedOrNeitherLateEachFrame) {
    Ground();
    PlayerRig p = MakePlayer({0, 0, 0});
    Enemy e = MakeEnemy("Target", {0, 0, 10});
    e.agent->SetEnabled(false);
    Frames(2);
    // Looking straight at the enemy's torso.
    p.look->LookAt({0, 1.1f, 10});
    // Cleared after the turn, so that only frames with the new aim are counted; the call comes
    // once per frame, hence 5 for 5 frames.
    detected = undetected = 0;
    Frames(5);
    EXPECT_EQ(detected, 5);
    EXPECT_EQ(undetected, 0);
    // At the ground.
    p.look->LookAt({3, 0, 3});
    detected = undetected = 0;
    Frames(3);
    EXPECT_EQ(detected, 0);
    EXPECT_EQ(undetected, 3);
    // At the sky: neither.
    p.look->LookAt({0, 50, 10});
    detected = undetected = 0;
    Frames(3);
    EXPECT_EQ(detected + undetected, 0);
}

TEST_F(ShooterTest, AutoShootFiresAtALiveTargetAndStopsOnDeath) {
    Ground();
    PlayerRig p = MakePlayer({0, 0, 0});
    Enemy e = MakeEnemy("Target", {0, 0, 10});
    e.agent->SetEnabled(false);
    Frames(1);
    p.set->StartSelectWeapon(1);
    Seconds(0.5);
    p.look->LookAt({0, 1.1f, 10});
    Frames(1);
    EXPECT_EQ(kit::Shooter().LastShotId(), 0u) << "auto-shoot off: no shot without Fire1";
    autoShoot = true;
    int deaths = 0;
    e.damage->onDeath.AddListener([&] { ++deaths; });
    // Stops in the very frame of the death, before another shot could raise the id checked below;
    // 100 frames (2 s) is only the limit for a failing run.
    for (int i = 0; i < 100 && deaths == 0; ++i) Frames(1);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(kit::Shooter().LastShotId(), 4u) << "four torso shots of 25 kill";
    Frames(1);
    // The ray still meets the body, now a dead character, so the rule returns the current value,
    // which is true.
    EXPECT_TRUE(p.weapons[1]->autoFire) << "a dead character leaves automatic firing as it was";
    p.look->LookAt({3, 0, 3});
    Frames(1);
    EXPECT_FALSE(p.weapons[1]->autoFire) << "the ground switches it off";
}

TEST_F(ShooterTest, SelectWeaponSwitchesOnlyToHeldWeaponsAfterTheSwitchTime) {
    Ground();
    PlayerRig p = MakePlayer({0, 0, 0});
    Frames(1);
    p.set->StartSelectWeapon(2);  // not held
    // 20 frames are 0.4 s, longer than the 0.25 s switch, so a switch wrongly begun would show by
    // now.
    Frames(20);
    EXPECT_EQ(p.set->currentWeapon, 0);
    EXPECT_TRUE(p.weapons[0]->gameObject()->activeSelf());
    p.set->StartSelectWeapon(7);  // no such position
    Frames(2);
    EXPECT_EQ(p.set->currentWeapon, 0);

    p.set->SetHeld(2, true);
    p.set->StartSelectWeapon(2);
    EXPECT_EQ(p.set->currentWeapon, 2) << "the position in hand changes at once";
    EXPECT_FALSE(p.weapons[0]->gameObject()->activeSelf());
    // 12 frames end at 0.24 s and the next one at 0.26 s, so the two checks bracket the 0.25 s
    // switch time.
    Seconds(0.24);
    EXPECT_FALSE(p.weapons[2]->gameObject()->activeSelf()) << "still being raised at 0.24 s";
    Seconds(0.02);
    EXPECT_TRUE(p.weapons[2]->gameObject()->activeSelf()) << "raised at 0.25 s";
    EXPECT_FALSE(p.set->switching);

    // The digit key selects position 1 (held); an off-hand throw returns to the weapon before it.
    world.input.TapKey("1");
    Seconds(0.4);
    EXPECT_EQ(p.set->currentWeapon, 1);
    p.set->StartCoroutine(p.set->SelectWeapon(0, true, false));
    Seconds(0.4);
    EXPECT_EQ(p.set->currentWeapon, 0);
    // -1 is no position: with the last argument true the set goes back to what was in hand before
    // the throw, here 1.
    p.set->StartCoroutine(p.set->SelectWeapon(-1, false, true));
    Seconds(0.4);
    EXPECT_EQ(p.set->currentWeapon, 1);
    EXPECT_TRUE(p.weapons[1]->gameObject()->activeSelf());
}

TEST_F(ShooterTest, NextHeldCyclesThroughHeldWeaponsLeavingOutTheHands) {
    PlayerRig p = MakePlayer({0, 0, 0}, 4);  // hands + Weapon1..Weapon4
    // An answer of -1 means there is nothing to switch to. From 3 with {1, 3} held, the search
    // skips 4, wraps past the hands at 0 and ends at 1.
    struct Case {
        std::vector<int> held;  // positions held besides the hands
        int inHand, next;
    } cases[] = {
        {{}, 0, -1},         // only the hands
        {{1}, 1, -1},        // the one weapon is in hand already
        {{1}, 0, 1},         // from the hands to the weapon
        {{1, 3}, 1, 3},      // skips a weapon not held
        {{1, 3}, 3, 1},      // round again, past the hands
        {{2, 3, 4}, 4, 2},
    };
    for (const Case& c : cases) {
        // MakePlayer leaves position 1 held and each case leaves its own set behind, so all four
        // are cleared first.
        for (int i = 1; i <= 4; ++i) p.set->SetHeld(i, false);
        for (int i : c.held) p.set->SetHeld(i, true);
        p.set->currentWeapon = c.inHand;
        EXPECT_EQ(p.set->NextHeld(), c.next) << "in hand " << c.inHand << ", " << c.held.size() << " held";
    }
}

TEST_F(ShooterTest, MagazineEmptiesAtTheFireRateAndReloadsFromAmmo) {
    Ground();
    PlayerRig p = MakePlayer({0, 0, 0});
    kit::Weapon* w = p.weapons[1];
    w->bulletsPerClip = w->bulletsLeft = 5;
    w->ammo = 7;
    w->fireRate = 0.1f;
    w->reloadTime = 1;
    Frames(1);
    p.set->StartSelectWeapon(1);
    Seconds(0.5);
    // Aimed at the sky so that the shots hit nothing, which the last check reads from the JSON.
    p.look->LookAt({0, 20, 10});
    world.input.SetButton("Fire1", true);
    Seconds(0.5);  // 25 frames: one shot each 0.1 s
    // Released before the reload ends; a trigger still held could fire from the new magazine and
    // spoil the counts below.
    world.input.SetButton("Fire1", false);
    EXPECT_EQ(w->bulletsLeft, 0);
    EXPECT_EQ(kit::Shooter().LastShotId(), 5u);
    EXPECT_TRUE(w->reloading) << "an empty magazine reloads by itself";
    Seconds(1.1);
    EXPECT_FALSE(w->reloading);
    // The reload moves 5 of the 7 spare rounds into the empty magazine and leaves 2.
    EXPECT_EQ(w->ammo, 2);
    EXPECT_EQ(w->bulletsLeft, 5);
    auto state = kit::ShooterStateJson(world, 3);
    EXPECT_EQ(state["weapon"]["position"], 1);
    EXPECT_EQ(state["shots"].size(), 2u) << "only the shots after id 3";
    EXPECT_FALSE(state["shots"][0]["hit"].get<bool>());
}

TEST_F(ShooterTest, ShotPassesTheCapsuleToTheBodyPartsInsideEvenWhenItCarriesAPart) {
    Ground();
    PlayerRig p = MakePlayer({0, 0, 0});
    Enemy e = MakeEnemy("Grunt", {0, 0, 10});
    e.agent->SetEnabled(false);
    e.object->AddComponent<kit::BodyPart>()->agent = e.agent;  // as a ragdoll set-up does for every collider
    Frames(1);
    p.set->StartSelectWeapon(1);
    Seconds(0.5);
    // The capsule's front, about 0.4 ahead of the centre, is met before the head sphere of radius
    // 0.2, so the shot has to go on through the capsule to reach the head.
    p.look->LookAt(e.head->transform()->position());
    world.input.SetButton("Fire1", true);
    Frames(1);
    world.input.SetButton("Fire1", false);
    ASSERT_EQ(kit::Shooter().LastShotId(), 1u);
    EXPECT_EQ(kit::Shooter().RecentShots().back().hitObject, "Grunt Head");
    EXPECT_FLOAT_EQ(e.damage->hitPoints, 100 - 25 * 3);
    // A capsule with no parts below it takes the shot itself.
    Enemy plain = MakeEnemy("Plain", {3, 0, 10});
    plain.agent->SetEnabled(false);
    // Destroyed at once rather than at a later step, so the capsule has no parts left when the
    // shot comes.
    for (auto* part : {plain.head, plain.torso}) eng::World::Current().DestroyImmediate(part->gameObject());
    Seconds(0.2);  // past the fire rate
    p.look->LookAt({3, 1, 10});
    world.input.SetButton("Fire1", true);
    Frames(1);
    ASSERT_EQ(kit::Shooter().LastShotId(), 2u);
    EXPECT_EQ(kit::Shooter().RecentShots().back().hitObject, "Plain");
    // The capsule applies no multiplier: 100 - 25 = 75.
    EXPECT_FLOAT_EQ(plain.damage->hitPoints, 75);
}

// The shot record tells a head shot from a body hit, and the shot that killed from
// those before it (the HUD's hit marker reads them).
TEST_F(ShooterTest, ShotRecordsTellHeadShotsAndTheKillingShot) {
    Ground();
    PlayerRig p = MakePlayer({0, 0, 0});
    Enemy e = MakeEnemy("Grunt", {0, 0, 10});
    e.agent->SetEnabled(false);
    Frames(1);
    p.set->StartSelectWeapon(1);
    Seconds(0.5);
    std::vector<std::pair<bool, bool>> seen;  // (head shot, killed) of each shot that hit
    // The torso shot takes 25 of 100 and the head shot 25 * 3 = 75, so the second shot kills and
    // the loop ends well before its limit of 6.
    for (int i = 0; i < 6 && !e.damage->dead; ++i) {
        p.look->LookAt(i == 0 ? e.torso->transform()->position() : e.head->transform()->position());
        world.input.SetButton("Fire1", true);
        Frames(1);
        world.input.SetButton("Fire1", false);
        // Read before any more frames run, while the newest record is still the shot just fired.
        const kit::ShotRecord& s = kit::Shooter().RecentShots().back();
        ASSERT_TRUE(s.hitCharacter) << s.hitObject;
        seen.push_back({s.headShot, s.killed});
        // Waits out the fire rate, so that the next one-frame press gives a new shot and not the
        // old record again.
        Seconds(0.2);
    }
    ASSERT_TRUE(e.damage->dead);
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen.front(), std::make_pair(false, false)) << "a body hit that did not kill";
    EXPECT_EQ(seen.back(), std::make_pair(true, true)) << "the head shot that killed";
    // Covers shots between the first and the last, which occur only if the damage numbers let the
    // enemy outlive the first head shot.
    for (size_t i = 1; i + 1 < seen.size(); ++i) EXPECT_EQ(seen[i], std::make_pair(true, false));
}

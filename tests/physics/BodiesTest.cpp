// Trigger entry/exit on the fixed step, the character capsule's collide-and-slide
// (walls, floors, ledges), and rigid bodies (gravity, kinematic, force modes).
#include <gtest/gtest.h>

#include "engine/physics/Physics.h"
#include "tests/engine/WorldFixture.h"

using namespace eng;

namespace {

// Objects write to one shared list, so a test sees the order of callbacks between objects as well
// as their number. `out` must be set before the first contact; Logged does that.
struct TriggerLog : Component {
    std::vector<std::string>* out = nullptr;
    void OnTriggerEnter(Collider* other) override { out->push_back(name() + " enter " + other->name()); }
    void OnTriggerExit(Collider* other) override { out->push_back(name() + " exit " + other->name()); }
};

struct BodiesTest : enginetest::WorldTest {
    std::vector<std::string> log;
    // `pos` is the centre of the box: a floor one unit thick at y -0.5 has its top at y 0.
    GameObject* Solid(const std::string& name, Vector3 pos, Vector3 size) {
        GameObject* go = world.CreateObject(name);
        go->transform()->SetPosition(pos);
        go->AddComponent<BoxCollider>()->size = size;
        return go;
    }
    GameObject* Logged(GameObject* go) {
        go->AddComponent<TriggerLog>()->out = &log;
        return go;
    }
    // With a height of 2 and the centre one unit up, the transform sits at the bottom of the
    // capsule, so a character standing on a floor at y 0 has a position of y 0.
    CharacterController* Character(Vector3 feet) {
        GameObject* go = world.CreateObject("player");
        go->transform()->SetPosition(feet);
        auto* cc = go->AddComponent<CharacterController>();
        cc->height = 2;
        cc->radius = 0.5f;
        cc->center = {0, 1, 0};
        return cc;
    }
};

TEST_F(BodiesTest, TriggerEntersOncePerEntryAndExits) {
    GameObject* pickup = Logged(world.CreateObject("pickup"));
    auto* zone = pickup->AddComponent<BoxCollider>();
    zone->isTrigger = true;
    zone->size = {2, 2, 2};
    GameObject* ball = Logged(world.CreateObject("ball"));
    ball->AddComponent<SphereCollider>()->radius = 0.25f;
    // A contact with the trigger needs a body on one side, and the pickup has none. Kinematic
    // keeps gravity from moving the ball between the placements.
    ball->AddComponent<Rigidbody>()->isKinematic = true;
    ball->transform()->SetPosition({-5, 0, 0});
    GameObject* bodiless = Logged(Solid("wall", {5, 0, 0}, {1, 1, 1}));

    Frames(3);
    EXPECT_TRUE(log.empty());
    ball->transform()->SetPosition({0, 0, 0});
    Frames(1);
    // Both objects are told, the one with the trigger first.
    EXPECT_EQ(log, (std::vector<std::string>{"pickup enter ball", "ball enter pickup"}));
    Frames(5);  // staying inside raises nothing more
    EXPECT_EQ(log.size(), 2u);
    ball->transform()->SetPosition({0, 5, 0});
    Frames(1);
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[2], "pickup exit ball");
    EXPECT_EQ(log[3], "ball exit pickup");
    // The ball reaches from x 0.65 to 1.15 and the zone ends at 1, so a partial overlap is enough
    // for an entry.
    ball->transform()->SetPosition({0.9f, 0, 0});  // back in: a new entry
    Frames(1);
    EXPECT_EQ(log.size(), 6u);

    // A collider without a body does not trigger; nor is anything raised while time stands still.
    log.clear();
    // The wall now overlaps the zone, but neither of the two has a body. The ball stays inside
    // meanwhile and adds nothing, since it has already entered.
    bodiless->transform()->SetPosition({0, 0, 0.5f});
    Frames(2);
    EXPECT_TRUE(log.empty());
    // The ball leaves while time is stopped. The exit is not lost but comes with the first frame
    // after time runs again, once for each side.
    ball->transform()->SetPosition({10, 0, 0});
    world.clock.timeScale = 0;
    Frames(3);
    EXPECT_TRUE(log.empty());
    world.clock.timeScale = 1;
    Frames(1);
    EXPECT_EQ(log.size(), 2u);

    // A disabled trigger drops its pair without an exit.
    log.clear();
    ball->transform()->SetPosition({0, 0, 0});
    Frames(1);
    EXPECT_EQ(log.size(), 2u);
    // Exits would bring the count to 4. It stays at 2 because the pair is forgotten in silence.
    zone->SetEnabled(false);
    Frames(2);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(BodiesTest, CharacterCapsuleTriggersPickupAndDestroyInCallbackIsSafe) {
    // Destroys its own object from inside the callback, while the physics step is still handing
    // out contacts.
    struct Vanish : Component {
        int* hits = nullptr;
        void OnTriggerEnter(Collider*) override {
            ++*hits;
            World::Current().Destroy(gameObject());
        }
    };
    int hits = 0;
    GameObject* pickup = world.CreateObject("pickup");
    pickup->AddComponent<SphereCollider>()->isTrigger = true;
    pickup->AddComponent<Vanish>()->hits = &hits;
    pickup->transform()->SetPosition({0, 1, 3});
    // A Ref tests false once its object is destroyed, so it can be checked at the end, where the
    // raw pointer could not.
    Ref<GameObject> kept(pickup);
    CharacterController* cc = Character({0, 0, 0});
    // 50 moves of 0.1 carry the character from z 0 to 5, right through the pickup at 3. It has no
    // Rigidbody, so the controller itself counts as the body that sets off the trigger.
    for (int i = 0; i < 50; ++i) {
        cc->Move({0, 0, 0.1f});
        Frames(1);
    }
    EXPECT_EQ(hits, 1);
    EXPECT_FALSE(kept);
}

TEST_F(BodiesTest, CharacterSlidesAlongWallAndIsGroundedOnFloor) {
    Solid("floor", {0, -0.5f, 0}, {40, 1, 40});
    Solid("wall", {0, 1, 3}, {40, 2, 1});  // its face at z 2.5
    CharacterController* cc = Character({0, 0.5f, 0});
    // Fall onto the floor.
    for (int i = 0; i < 30; ++i) cc->Move({0, -0.1f, 0});
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(cc->transform()->position().y, 0, 0.02f);
    // Walk diagonally into the wall: blocked in z, keeps going in x.
    int flags = 0;
    // The flags of all moves are collected, because the wall is touched only in the later ones. 40
    // moves of 0.1 give x 4.0, while z stops at the wall's face less the radius: 2.5 - 0.5 = 2.0.
    for (int i = 0; i < 40; ++i) flags |= cc->Move({0.1f, -0.01f, 0.1f});
    Vector3 p = cc->transform()->position();
    EXPECT_NEAR(p.z, 2.0f, 0.03f);
    EXPECT_NEAR(p.x, 4.0f, 0.15f);
    EXPECT_NEAR(p.y, 0, 0.02f);
    EXPECT_TRUE(flags & kCollisionSides);
    EXPECT_TRUE(cc->isGrounded());
    // Off the floor's edge the capsule is no longer grounded.
    cc->transform()->SetPosition({30, 0, 0});
    cc->Move({0, -0.01f, 0});
    EXPECT_FALSE(cc->isGrounded());
}

TEST_F(BodiesTest, CharacterStepsUpSmallLedgesOnly) {
    // The two climbable heights and the blocked one enclose the controller's step limit, which the
    // test leaves at its default: it lies between 0.29 and 0.6.
    struct Case {
        float ledge;
        bool climbs;
    } cases[] = {{0.2f, true}, {0.29f, true}, {0.6f, false}};
    for (const Case& c : cases) {
        // A world for each case keeps the ledges of earlier cases out of the way. The fixture's
        // world is made current again after the loop.
        World w;
        w.MakeCurrent();
        GameObject* floor = w.CreateObject("floor");
        floor->transform()->SetPosition({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->size = {40, 1, 40};
        GameObject* ledge = w.CreateObject("ledge");
        ledge->transform()->SetPosition({0, c.ledge * 0.5f, 5});  // near face at z 3
        ledge->AddComponent<BoxCollider>()->size = {10, c.ledge, 4};
        GameObject* go = w.CreateObject("player");
        auto* cc = go->AddComponent<CharacterController>();
        cc->center = {0, 1, 0};
        // A small push down puts the character in contact with the floor, so that the walk starts
        // grounded.
        cc->Move({0, -0.05f, 0});
        ASSERT_TRUE(cc->isGrounded());
        // 60 moves of 0.1 ask for 6 units. A climber gets past z 5, and a blocked one stops a
        // radius before the face, at 3 - 0.5 = 2.5. The downward part keeps it pressed to the
        // ground throughout.
        for (int i = 0; i < 60; ++i) cc->Move({0, -0.05f, 0.1f});
        Vector3 p = go->transform()->position();
        if (c.climbs) {
            EXPECT_GT(p.z, 5.0f) << "ledge " << c.ledge;
            EXPECT_NEAR(p.y, c.ledge, 0.02f) << "ledge " << c.ledge;
        } else {
            EXPECT_NEAR(p.z, 2.5f, 0.03f) << "ledge " << c.ledge;
            EXPECT_NEAR(p.y, 0, 0.02f) << "ledge " << c.ledge;
        }
        EXPECT_TRUE(cc->isGrounded()) << "ledge " << c.ledge;
    }
    world.MakeCurrent();
}

TEST_F(BodiesTest, CharacterWalksUpGentleRampsNotSteepOnes) {
    struct Case {
        float degrees;
        bool climbs;
    } cases[] = {{20, true}, {35, true}, {60, false}};
    for (const Case& c : cases) {
        World w;
        w.MakeCurrent();
        GameObject* floor = w.CreateObject("floor");
        floor->transform()->SetPosition({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->size = {40, 1, 40};
        // A long slab tilted up along +z, its lower edge buried in the floor near z 3.
        GameObject* ramp = w.CreateObject("ramp");
        float a = c.degrees * Mathf::Deg2Rad;
        // A negative turn about x lifts the far end of the slab, the one towards +z.
        ramp->transform()->SetRotation(Quaternion::Euler(-c.degrees, 0, 0));
        // From the centre, the lower edge of the top face lies 5 back along the slope and 0.5 out
        // from it. This position cancels both offsets, so the edge is at y 0, z 3 for any angle
        // and the walkable face starts level with the floor.
        ramp->transform()->SetPosition({0, 5 * std::sin(a) - 0.5f * std::cos(a), 3 + 5 * std::cos(a) + 0.5f * std::sin(a)});
        ramp->AddComponent<BoxCollider>()->size = {10, 1, 10};
        GameObject* go = w.CreateObject("player");
        auto* cc = go->AddComponent<CharacterController>();
        cc->center = {0, 1, 0};
        cc->Move({0, -0.05f, 0});
        // The walk covers up to 8 units, about 5 of them beyond the foot of the ramp at z 3. A
        // climber must reach the height of 4 units along, 4 * tan(35) = 2.8 for the middle case,
        // which leaves some room for slowing down.
        for (int i = 0; i < 80; ++i) cc->Move({0, -0.2f, 0.1f});
        float y = go->transform()->position().y;
        if (c.climbs)
            EXPECT_GT(y, 4 * std::tan(a)) << c.degrees;
        else
            EXPECT_LT(y, 0.35f) << c.degrees;
    }
    world.MakeCurrent();
}

TEST_F(BodiesTest, CharacterVelocityIsTheFramesDisplacement) {
    Solid("floor", {0, -0.5f, 0}, {40, 1, 40});
    CharacterController* cc = Character({0, 0, 0});
    // Moves once per frame by velocity times frame time, so the controller should report the same
    // velocity back.
    struct Mover : Component {
        CharacterController* cc = nullptr;
        void Update() override { cc->Move(Vector3(2, -1, 0) * Time::DeltaTime()); }
    };
    cc->gameObject()->AddComponent<Mover>()->cc = cc;
    Frames(10);
    EXPECT_NEAR(cc->velocity().x, 2, 1e-3f);
    // The move asks for -1 downwards, but the floor stops it. The velocity comes from the distance
    // really covered, so y is 0.
    EXPECT_NEAR(cc->velocity().y, 0, 1e-3f);
    EXPECT_NEAR(cc->transform()->position().x, 0.02f * 2 * 10, 1e-3f);
}

TEST_F(BodiesTest, RigidBodyFallsUnderGravityKinematicDoesNot) {
    GameObject* falling = world.CreateObject("falling");
    falling->transform()->SetPosition({0, 100, 0});
    auto* rb = falling->AddComponent<Rigidbody>();
    GameObject* held = world.CreateObject("held");
    held->transform()->SetPosition({5, 100, 0});
    held->AddComponent<Rigidbody>()->isKinematic = true;
    Seconds(1);
    // Semi-implicit Euler over 50 steps of 0.02 s: v = g t, y drop = g dt^2 n(n+1)/2.
    EXPECT_NEAR(rb->velocity.y, -9.81f, 1e-3f);
    // 9.81 * 0.0004 * 1275 is a drop of 5.003. The exact formula g t^2 / 2 would give 4.905, so
    // the check also fixes the order of integration: velocity first, then position.
    EXPECT_NEAR(falling->transform()->position().y, 100 - 9.81f * 0.0004f * 50 * 51 / 2, 1e-3f);
    EXPECT_EQ(held->transform()->position(), Vector3(5, 100, 0));
}

TEST_F(BodiesTest, RigidBodyComesToRestOnFloor) {
    Solid("floor", {0, -0.5f, 0}, {40, 1, 40});
    GameObject* crate = world.CreateObject("crate");
    crate->transform()->SetPosition({0, 3, 0});
    crate->AddComponent<BoxCollider>()->size = {1, 1, 1};
    auto* rb = crate->AddComponent<Rigidbody>();
    // The fall of 2.5 units takes about 0.7 s, which leaves more than a second to settle.
    Seconds(2);
    EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.02f);
    // One step of gravity adds 9.81 * 0.02 = 0.196, so the tolerance allows for a step that the
    // contact has not yet cancelled.
    EXPECT_NEAR(rb->velocity.y, 0, 0.25f);
}

TEST_F(BodiesTest, ForceModesTable) {
    // Force and Impulse are divided by the mass, and Force and Acceleration are multiplied by the
    // step. With mass 2 the four modes give 0.1, 0.2, 5 and 10, so no two can be mixed up.
    struct Case {
        ForceMode mode;
        float mass;
        float expect;  // velocity after one step of 0.02 s from force 10 along x
    } cases[] = {{ForceMode::Force, 2, 10.0f / 2 * 0.02f},
                 {ForceMode::Acceleration, 2, 10.0f * 0.02f},
                 {ForceMode::Impulse, 2, 10.0f / 2},
                 {ForceMode::VelocityChange, 2, 10.0f}};
    for (const Case& c : cases) {
        GameObject* go = world.CreateObject("body");
        auto* rb = go->AddComponent<Rigidbody>();
        rb->useGravity = false;
        rb->mass = c.mass;
        rb->AddForce({10, 0, 0}, c.mode);
        EXPECT_EQ(rb->velocity.x, 0);  // forces act on the next step
        Frames(1);
        EXPECT_NEAR(rb->velocity.x, c.expect, 1e-5f) << int(c.mode);
        // A second step without a new force must leave the velocity alone; a force that was not
        // cleared would add itself again.
        Frames(1);
        EXPECT_NEAR(rb->velocity.x, c.expect, 1e-5f) << "applied once " << int(c.mode);
        world.DestroyImmediate(go);
    }
    GameObject* flat = world.CreateObject("flat");
    auto* rb2 = flat->AddComponent<Rigidbody2D>();
    rb2->gravityScale = 0;
    // Both forces are added before one step and act together. With the mass at its default, the
    // impulse gives 4 at once and the force 2 * 0.02 = 0.04.
    rb2->AddForce({0, 4}, ForceMode2D::Impulse);
    rb2->AddForce({2, 0}, ForceMode2D::Force);
    Frames(1);
    EXPECT_NEAR(rb2->velocity.y, 4, 1e-5f);
    EXPECT_NEAR(rb2->velocity.x, 0.04f, 1e-5f);
    // 4 * 0.02 = 0.08: the position already moves with the new velocity in the same step.
    EXPECT_NEAR(flat->transform()->position().y, 0.08f, 1e-5f);
}

}  // namespace

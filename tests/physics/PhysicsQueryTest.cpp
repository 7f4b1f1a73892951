// Ray casts and overlaps of the physics service: nearest hit, layer masks,
// distance limits, triggers, rotated shapes, and the cached broad phase against a
// brute-force pass over the live shapes (also after colliders move).
#include <gtest/gtest.h>

#include <functional>

#include "engine/Random.h"
#include "engine/physics/Physics.h"
#include "tests/engine/WorldFixture.h"

using namespace eng;

namespace {

struct PhysicsQueryTest : enginetest::WorldTest {
    BoxCollider* Box(const std::string& name, Vector3 pos, Vector3 size, int layer = 0, bool trigger = false) {
        GameObject* go = world.CreateObject(name);
        go->layer = layer;
        go->transform()->SetPosition(pos);
        auto* b = go->AddComponent<BoxCollider>();
        b->size = size;
        b->isTrigger = trigger;
        return b;
    }
    // The nearest collider of `mask`'s layers along the ray, by trying every collider
    // of the world (what the broad phase must agree with); answers its distance
    // (maxD with none) and sets `want` (null with none).
    float BruteNearest(Vector3 o, Vector3 d, float maxD, int mask, Collider*& want) {
        float best = maxD;
        want = nullptr;
        for (Collider* c : world.FindObjectsOfType<Collider>()) {
            if (!(mask & (1 << c->gameObject()->layer))) continue;
            float t;
            Vector3 n;
            if (c->RayIntersect(o, d, best, t, n) && (!want || t < best)) {
                best = t;
                want = c;
            }
        }
        return best;
    }
};

TEST_F(PhysicsQueryTest, RaycastTable) {
    Box("near", {0, 0, 5}, {2, 2, 1});                 // front face at z 4.5
    Box("far", {0, 0, 10}, {2, 2, 1});                 // front face at z 9.5
    Box("layered", {0, 0, 7}, {2, 2, 1}, 8);           // front face at z 6.5, layer 8
    Box("trigger", {0, 0, 2}, {2, 2, 1}, 0, true);     // trigger in front of everything
    LayerMask::SetLayerName(8, "Enemy");
    int notNear = ~0;

    struct Case {
        const char* what;
        Vector3 origin, dir;
        float maxDistance;
        int mask;
        QueryTriggers triggers;
        const char* expect;  // nullptr: no hit
        float distance;
    };
    const float inf = Mathf::Infinity;
    Case cases[] = {
        {"nearest of several", {0, 0, 0}, {0, 0, 1}, inf, ~0, QueryTriggers::Ignore, "near", 4.5f},
        {"direction is normalised", {0, 0, 0}, {0, 0, 7}, inf, ~0, QueryTriggers::Ignore, "near", 4.5f},
        {"triggers count when asked", {0, 0, 0}, {0, 0, 1}, inf, ~0, QueryTriggers::Collide, "trigger", 1.5f},
        {"max distance short of the hit", {0, 0, 0}, {0, 0, 1}, 4.49f, ~0, QueryTriggers::Ignore, nullptr, 0},
        {"max distance just reaching", {0, 0, 0}, {0, 0, 1}, 4.5f, ~0, QueryTriggers::Ignore, "near", 4.5f},
        {"mask selects one layer", {0, 0, 0}, {0, 0, 1}, inf, LayerMask::GetMask({"Enemy"}), QueryTriggers::Ignore,
         "layered", 6.5f},
        {"mask leaves a layer out", {0, 0, 0}, {0, 0, 1}, inf, notNear & ~(1 << 0), QueryTriggers::Ignore, "layered",
         6.5f},
        {"empty mask", {0, 0, 0}, {0, 0, 1}, inf, 0, QueryTriggers::Ignore, nullptr, 0},
        {"pointing away", {0, 0, 0}, {0, 0, -1}, inf, ~0, QueryTriggers::Ignore, nullptr, 0},
        {"origin inside a box skips it", {0, 0, 5}, {0, 0, 1}, inf, ~0, QueryTriggers::Ignore, "layered", 1.5f},
        {"zero direction", {0, 0, 0}, {0, 0, 0}, inf, ~0, QueryTriggers::Ignore, nullptr, 0},
        {"negative distance", {0, 0, 0}, {0, 0, 1}, -1, ~0, QueryTriggers::Ignore, nullptr, 0},
        {"beside everything", {3, 0, 0}, {0, 0, 1}, inf, ~0, QueryTriggers::Ignore, nullptr, 0},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        bool got = Physics::Raycast(c.origin, c.dir, hit, c.maxDistance, c.mask, c.triggers);
        if (!c.expect) {
            EXPECT_FALSE(got) << c.what << " hit " << (got ? hit.gameObject()->name : "");
            continue;
        }
        ASSERT_TRUE(got) << c.what;
        EXPECT_EQ(hit.gameObject()->name, c.expect) << c.what;
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f) << c.what;
        EXPECT_NEAR(hit.normal.z, -1, 1e-4f) << c.what;
        EXPECT_NEAR((hit.point - (c.origin + c.dir.Normalized() * c.distance)).Magnitude(), 0, 1e-4f) << c.what;
    }
    EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}).size(), 3u);
    RaycastHit line;
    EXPECT_FALSE(Physics::Linecast({0, 0, 0}, {0, 0, 4}, line));
    EXPECT_TRUE(Physics::Linecast({0, 0, 0}, {0, 0, 5}, line));
}

TEST_F(PhysicsQueryTest, RotatedBoxSphereAndCapsuleShapes) {
    BoxCollider* box = Box("diamond", {0, 0, 10}, {2, 2, 2});
    box->transform()->SetRotation(Quaternion::Euler(0, 45, 0));  // a corner points at the origin
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 10 - std::sqrt(2.0f), 1e-4f);

    GameObject* ball = world.CreateObject("ball");
    ball->transform()->SetPosition({5, 0, 0});
    ball->transform()->SetLocalScale({2, 2, 2});
    ball->AddComponent<SphereCollider>()->radius = 0.5f;  // radius 1 after scale
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
    EXPECT_EQ(hit.gameObject(), ball);
    EXPECT_NEAR(hit.distance, 4, 1e-4f);
    EXPECT_NEAR(hit.normal.x, -1, 1e-4f);

    GameObject* pill = world.CreateObject("pill");
    pill->transform()->SetPosition({0, 0, -5});
    auto* cap = pill->AddComponent<CapsuleCollider>();
    cap->radius = 0.5f;
    cap->height = 3;
    ASSERT_TRUE(Physics::Raycast({0, 10, -5}, {0, -1, 0}, hit));  // down onto the top cap
    EXPECT_NEAR(hit.distance, 8.5f, 1e-4f);
    ASSERT_TRUE(Physics::Raycast({0, 0.9f, -8}, {0, 0, 1}, hit));  // into the side
    EXPECT_NEAR(hit.distance, 2.5f, 1e-4f);

    auto around = Physics::OverlapSphere({4, 0, 0}, 0.1f);
    ASSERT_EQ(around.size(), 1u);
    EXPECT_EQ(around[0]->gameObject(), ball);
    EXPECT_EQ(Physics::OverlapSphere({0, 2.5f, -5}, 1.1f).size(), 1u);  // reaches the capsule top (y 1.5)
    EXPECT_TRUE(Physics::OverlapSphere({0, 2.5f, -5}, 0.9f).empty());
}

TEST_F(PhysicsQueryTest, InactiveDisabledAndDestroyedCollidersLeave) {
    BoxCollider* a = Box("a", {0, 0, 5}, {1, 1, 1});
    BoxCollider* b = Box("b", {0, 0, 8}, {1, 1, 1});
    RaycastHit hit;
    a->SetEnabled(false);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject()->name, "b");
    a->SetEnabled(true);
    b->gameObject()->SetActive(false);
    world.Destroy(a->gameObject());
    Frames(1);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    b->gameObject()->SetActive(true);
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
}

TEST_F(PhysicsQueryTest, QueriesSeeMovesAtOnceAndShapeChangesNextFrame) {
    BoxCollider* box = Box("mover", {0, 0, 5}, {1, 1, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    box->transform()->SetPosition({0, 0, 20});  // far beyond the broad-phase margin
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 19.5f, 1e-4f);

    // Moving a parent moves the child's collider.
    GameObject* parent = world.CreateObject("parent");
    box->transform()->SetParent(parent->transform(), true);
    parent->transform()->SetPosition({0, 0, -10});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 9.5f, 1e-4f);

    box->size = {1, 1, 5};  // shape field changed by code
    Physics::SyncTransforms();
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 7.5f, 1e-4f);
}

// The broad phase and the caches must give exactly what a brute-force pass over
// the live shapes gives, while colliders are added, moved and removed.
TEST_F(PhysicsQueryTest, BroadPhaseAgreesWithBruteForce) {
    Random::InitState(7);
    std::vector<Collider*> all;
    auto spawn = [&](int i) {
        GameObject* go = world.CreateObject("c" + std::to_string(i));
        go->layer = i % 3;
        go->transform()->SetPosition({Random::Range(-30.0f, 30.0f), Random::Range(-3.0f, 3.0f), Random::Range(-30.0f, 30.0f)});
        go->transform()->SetRotation(Quaternion::Euler(0, Random::Range(0.0f, 360.0f), 0));
        Collider* c;
        switch (i % 3) {
            case 0: c = go->AddComponent<BoxCollider>(); static_cast<BoxCollider*>(c)->size = {2, 3, 1}; break;
            case 1: c = go->AddComponent<SphereCollider>(); break;
            default: c = go->AddComponent<CapsuleCollider>(); break;
        }
        all.push_back(c);
    };
    for (int i = 0; i < 150; ++i) spawn(i);

    auto check = [&](int round) {
        for (int k = 0; k < 60; ++k) {
            Vector3 o(Random::Range(-35.0f, 35.0f), Random::Range(-2.0f, 2.0f), Random::Range(-35.0f, 35.0f));
            Vector3 d = Vector3(Random::Range(-1.0f, 1.0f), Random::Range(-0.2f, 0.2f), Random::Range(-1.0f, 1.0f));
            float maxD = Random::Range(5.0f, 80.0f);
            int mask = k % 4 == 0 ? (1 << 1) | (1 << 2) : kAllLayers;
            Collider* want;
            float best = BruteNearest(o, d, maxD, mask, want);
            RaycastHit hit;
            bool got = Physics::Raycast(o, d, hit, maxD, mask);
            ASSERT_EQ(got, want != nullptr) << "round " << round << " ray " << k;
            if (got) {
                EXPECT_NEAR(hit.distance, best, 1e-3f) << "round " << round << " ray " << k;
            }
            Vector3 c(Random::Range(-30.0f, 30.0f), 0, Random::Range(-30.0f, 30.0f));
            float r = Random::Range(0.5f, 6.0f);
            size_t brute = 0;
            for (Collider* col : world.FindObjectsOfType<Collider>())
                if ((col->ClosestPoint(c) - c).Magnitude() <= r) ++brute;
            EXPECT_EQ(Physics::OverlapSphere(c, r).size(), brute) << "round " << round << " sphere " << k;
        }
    };
    check(0);
    for (int round = 1; round <= 6; ++round) {
        // Move a third a little, a few a lot, remove some and add some.
        for (size_t i = 0; i < all.size(); i += 3)
            if (all[i] && all[i]->IsAlive())
                all[i]->transform()->SetPosition(all[i]->transform()->position() +
                                                 Vector3(Random::Range(-0.3f, 0.3f), 0, Random::Range(-0.3f, 0.3f)));
        for (int i = 0; i < 5; ++i) {
            Collider* c = all[size_t(Random::Range(0, int(all.size())))];
            if (c && c->IsAlive()) c->transform()->SetPosition({Random::Range(-30.0f, 30.0f), 0, Random::Range(-30.0f, 30.0f)});
        }
        for (int i = 0; i < 4; ++i) {
            Collider* c = all[size_t(Random::Range(0, int(all.size())))];
            if (c && c->IsAlive()) c->gameObject()->SetActive(false);
        }
        for (int i = 0; i < 6; ++i) spawn(int(all.size()));
        check(round);
        if (round % 2 == 0) Frames(1);
    }
}

}  // namespace

namespace {

// Colliders under transforms that change (a grandparent turns, a parent steps, a child
// is re-parented, a moved object is destroyed) are found at their new place by the
// next query, and the world poses kept by the transforms are exactly what a fresh
// hierarchy with the same local values composes.
TEST_F(PhysicsQueryTest, CollidersUnderChangedParentsAreFoundAtOnceWithExactPoses) {
    GameObject* top = world.CreateObject("top");
    GameObject* mid = world.CreateObject("mid", top->transform());
    BoxCollider* box = Box("box", {0, 0, 0}, {1, 1, 1});
    box->transform()->SetParent(mid->transform(), false);
    box->transform()->SetLocalPosition({0, 0, 5});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);

    top->transform()->SetRotation(Quaternion::Euler(0, 90, 0));  // the box swings to +x
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    mid->transform()->SetLocalPosition({0, 0, 3});  // along top's turned z: +x
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
    EXPECT_NEAR(hit.distance, 7.5f, 1e-4f);

    GameObject* other = world.CreateObject("other");
    other->transform()->SetPosition({0, 0, -20});
    box->transform()->SetParent(other->transform(), false);  // local (0, 0, 5): at z -15
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, -1}, hit));
    EXPECT_NEAR(hit.distance, 14.5f, 1e-4f);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));

    mid->transform()->SetPosition({1, 2, 3});
    world.Destroy(mid);
    world.Step(0.02);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, -1}, hit));

    // Kept poses against a hierarchy that never kept one.
    GameObject* a = world.CreateObject("a");
    GameObject* b = world.CreateObject("b", a->transform());
    GameObject* c = world.CreateObject("c", b->transform());
    auto place = [](GameObject* x, GameObject* y, GameObject* z, float k) {
        x->transform()->SetLocalRotation(Quaternion::Euler(10 * k, 33, 7));
        x->transform()->SetLocalPosition({k, 2, 3});
        y->transform()->SetLocalScale({1.5f, 0.5f, 2});
        y->transform()->SetLocalRotation(Quaternion::Euler(0, 71 * k, 12));
        y->transform()->SetLocalPosition({-1, k, 4});
        z->transform()->SetLocalRotation(Quaternion::Euler(5, 0, 44));
        z->transform()->SetLocalPosition({0.25f, 1, -2});
    };
    for (float k : {1.f, 2.f, 3.f}) {
        place(a, b, c, k);
        Vector3 p = c->transform()->position();  // kept from here on
        Quaternion r = c->transform()->rotation();
        GameObject* fa = world.CreateObject("fa");
        GameObject* fb = world.CreateObject("fb", fa->transform());
        GameObject* fc = world.CreateObject("fc", fb->transform());
        place(fa, fb, fc, k);
        Vector3 fp = fc->transform()->position();
        Quaternion fr = fc->transform()->rotation();
        EXPECT_TRUE(p.x == fp.x && p.y == fp.y && p.z == fp.z) << k;
        EXPECT_TRUE(r.x == fr.x && r.y == fr.y && r.z == fr.z && r.w == fr.w) << k;
        EXPECT_TRUE(c->transform()->lossyScale() == fc->transform()->lossyScale()) << k;
    }
}

// The nearest hit a filter takes is the first hit of RaycastAll's list that it takes,
// ties included (boxes on the same spot go to the one registered first).
TEST_F(PhysicsQueryTest, NearestHitWithAFilterIsTheFirstTakenHitOfTheFullList) {
    Random::InitState(3);
    for (int i = 0; i < 60; ++i) {
        Vector3 p(Random::Range(-10.0f, 10.0f), 0, Random::Range(-10.0f, 10.0f));
        Box("b" + std::to_string(i), p, {1, 2, 1}, 0, i % 7 == 0);
        if (i % 5 == 0) Box("twin" + std::to_string(i), p, {1, 2, 1});  // the same faces
    }
    // Takes names of even length: refuses about half, twins included.
    auto even = [](const void*, const Collider* c) { return c->gameObject()->name.size() % 2 == 0; };
    for (int k = 0; k < 200; ++k) {
        Vector3 o(Random::Range(-12.0f, 12.0f), 0, Random::Range(-12.0f, 12.0f));
        Vector3 d(Random::Range(-1.0f, 1.0f), 0, Random::Range(-1.0f, 1.0f));
        QueryTriggers triggers = k % 2 ? QueryTriggers::Collide : QueryTriggers::Ignore;
        const Collider* want = nullptr;
        for (const RaycastHit& h : Physics::RaycastAll(o, d, 30, kAllLayers, triggers))
            if (even(nullptr, h.collider)) {
                want = h.collider;
                break;
            }
        RaycastHit hit;
        bool got = Physics::RaycastNearest(o, d, hit, 30, kAllLayers, triggers, even, nullptr);
        ASSERT_EQ(got, want != nullptr) << k;
        if (got) {
            EXPECT_EQ(hit.collider, want) << k;
        }
    }
}

}  // namespace

namespace {

// Roots that turn and step many times between queries (agents) with colliders on
// their children: every ray meets exactly the shapes the live transforms give (same
// collider, same distance bit for bit), whatever else changes between the moves:
// a child's own move, a root's scale, a child taken to another root, a root put
// under a parent, a collider added under a root or a root destroyed. Overlaps and
// character moves made between the rays see the moved shapes too.
TEST_F(PhysicsQueryTest, RaysAmongRigidMoversMeetTheLiveShapesExactly) {
    Random::InitState(3);
    for (int i = 0; i < 40; ++i)
        Box("wall" + std::to_string(i), {Random::Range(-20.0f, 20.0f), 1, Random::Range(-20.0f, 20.0f)}, {1, 2, 1});
    std::vector<Ref<GameObject>> roots;
    for (int i = 0; i < 6; ++i) {
        GameObject* root = world.CreateObject("agent" + std::to_string(i));
        root->transform()->SetPosition({Random::Range(-15.0f, 15.0f), 0, Random::Range(-15.0f, 15.0f)});
        GameObject* body = world.CreateObject("body", root->transform());
        body->AddComponent<CapsuleCollider>()->center = {0, 1, 0};
        GameObject* head = world.CreateObject("head", body->transform());
        head->transform()->SetLocalPosition({0.3f, 1.7f, 0.2f});
        head->AddComponent<SphereCollider>()->radius = 0.25f;
        roots.push_back(root);
    }
    GameObject* walker = world.CreateObject("walker");
    walker->transform()->SetPosition({0, 0.02f, 0});
    auto* cc = walker->AddComponent<CharacterController>();
    cc->center = {0, 1, 0};
    Box("floor", {0, -0.5f, 0}, {60, 1, 60});
    world.Step(0.02);

    // What happens between the moves of a round, one per round.
    const std::vector<std::function<void()>> changes = {
        [] {},
        [&] { roots[1]->transform()->GetChild(0)->SetLocalPosition({0.5f, 0, 0}); },
        [&] { roots[2]->transform()->SetLocalScale({2, 1, 2}); },
        [&] { roots[3]->transform()->GetChild(0)->SetParent(roots[4]->transform()); },
        [&] { roots[5]->transform()->SetParent(roots[0]->transform()); },
        [&] { world.CreateObject("shield", roots[0]->transform())->AddComponent<BoxCollider>()->size = {2, 2, 0.2f}; },
        [&] { world.DestroyImmediate(roots[4].Get()); },
        [&] { Physics::OverlapSphere(roots[0]->transform()->position(), 3); },
        [&] { cc->Move({0.1f, -0.05f, 0.1f}); },
    };
    for (size_t round = 0; round < changes.size(); ++round) {
        for (int step = 0; step < 30; ++step) {
            for (auto& r : roots)
                if (r) {
                    r->transform()->SetRotation(Quaternion::Euler(0, Random::Range(0.0f, 360.0f), 0));
                    r->transform()->SetPosition(r->transform()->position() +
                                                Vector3(Random::Range(-0.6f, 0.6f), 0, Random::Range(-0.6f, 0.6f)));
                }
            if (step == 10) changes[round]();
            for (int k = 0; k < 8; ++k) {
                Vector3 o(Random::Range(-20.0f, 20.0f), Random::Range(0.2f, 2.5f), Random::Range(-20.0f, 20.0f));
                Vector3 d = Vector3(Random::Range(-1.0f, 1.0f), Random::Range(-0.1f, 0.1f), Random::Range(-1.0f, 1.0f)).Normalized();
                float maxD = Random::Range(5.0f, 40.0f);
                Collider* want;
                float best = BruteNearest(o, d, maxD, kAllLayers, want);
                RaycastHit hit;
                bool got = Physics::Raycast(o, d, hit, maxD);
                ASSERT_EQ(got ? hit.collider : nullptr, want) << "round " << round << " step " << step << " ray " << k;
                if (got) {
                    EXPECT_EQ(hit.distance, best) << "round " << round << " step " << step << " ray " << k;
                }
                auto all = Physics::RaycastAll(o, d, maxD);
                ASSERT_EQ(all.empty() ? nullptr : all.front().collider, want) << "round " << round << " step " << step;
            }
        }
        world.Step(0.02);
    }
}

}  // namespace

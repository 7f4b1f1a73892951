// The render snapshot the front end draws from: which meshes appear, their world
// matrices, stable ids across frames, the camera choice and the packed form.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/Render.h"
#include "engine/render/RenderSnapshot.h"
#include "tests/engine/WorldFixture.h"

using namespace eng;

namespace {

// Builds small scenes, takes a RenderFrame with TakeRenderSnapshot and checks what reached it: the
// list of meshes, their matrices and ids, the chosen camera and the sprites. The same frame then
// feeds the packers and JSON writers, so their output is compared with the frame or with values
// worked out by hand. Some tests take several snapshots of one world, because ids, kept matrices
// and the sprites' fingerprint matter only from one snapshot to the next.
struct RenderSnapshotTest : enginetest::WorldTest {
    MeshRenderer* Mesh(const std::string& name, Vector3 at, Transform* parent = nullptr) {
        GameObject* go = world.CreateObject(name, parent);
        // The position is set after parenting and is a world position, so a parent's offset and
        // scale do not shift the mesh away from `at`.
        go->transform()->SetPosition(at);
        return go->AddComponent<MeshRenderer>();
    }
};

TEST_F(RenderSnapshotTest, OnlyActiveEnabledMeshesAppearWithStableIds) {
    MeshRenderer* a = Mesh("A", {1, 2, 3});
    MeshRenderer* b = Mesh("B", {0, 0, 0});
    MeshRenderer* hidden = Mesh("Hidden", {0, 0, 0});
    MeshRenderer* off = Mesh("Off", {0, 0, 0});
    // Two ways to drop out are covered: an inactive object here, and a disabled component on an
    // active object below.
    hidden->gameObject()->SetActive(false);
    off->SetEnabled(false);
    Frames(1);

    RenderFrame first = TakeRenderSnapshot(world);
    ASSERT_EQ(first.meshes.size(), 2u);
    uint32_t idA = first.meshes[0].id, idB = first.meshes[1].id;
    EXPECT_NE(idA, idB);

    // B is gone, and a frame has passed, before C is created. If ids came from freed storage or
    // list position, C could then show up with B's id.
    world.Destroy(b->gameObject());
    Frames(1);
    MeshRenderer* c = Mesh("C", {0, 0, 0});
    Frames(1);
    RenderFrame second = TakeRenderSnapshot(world);
    ASSERT_EQ(second.meshes.size(), 2u);
    // The second snapshot still lists A first, with the id it had before B went.
    EXPECT_EQ(second.meshes[0].id, idA);
    // A new component never takes the id of one that is gone.
    EXPECT_NE(second.meshes[1].id, idB);
    EXPECT_NE(second.meshes[1].id, idA);
    (void)a;
    (void)c;
}

TEST_F(RenderSnapshotTest, MatrixCombinesTransformAndSizeAndShapesAreCoded) {
    GameObject* parent = world.CreateObject("Parent");
    parent->transform()->SetPosition({10, 0, 0});
    parent->transform()->SetLocalScale({2, 2, 2});
    MeshRenderer* m = Mesh("Child", {10, 1, 0}, parent->transform());
    // Size stretches only this mesh's unit box, while the parent's scale of 2 comes in through the
    // transform, so the two multiply.
    m->size = {1, 3, 0.5f};
    m->shape = "Capsule";
    Frames(1);
    RenderFrame f = TakeRenderSnapshot(world);
    ASSERT_EQ(f.meshes.size(), 1u);
    const RenderMesh& r = f.meshes[0];
    EXPECT_EQ(r.shape, RenderShape::Capsule);
    Vector3 top = r.world.MultiplyPoint3x4({0, 0.5f, 0});  // top of the unit box
    EXPECT_NEAR(top.x, 10, 1e-4);
    // Half the unit box, 0.5, times size 3 times the parent's scale 2 is 3. Added to the mesh's
    // world height of 1, that puts the top at 4.
    EXPECT_NEAR(top.y, 1 + 0.5f * 3 * 2, 1e-4);

    std::vector<float> packed;
    PackRenderMeshes(f, packed);
    // One mesh fills exactly one stride of kPackedMeshFloats.
    ASSERT_EQ(packed.size(), size_t(kPackedMeshFloats));
    // A packed mesh begins with its id and its shape code, here 2 for Capsule. The matrix follows
    // from slot 2 in the order of m, so m[13] sits in slot 15.
    EXPECT_EQ(packed[0], float(r.id));
    EXPECT_EQ(packed[1], 2.0f);
    EXPECT_EQ(packed[2 + 13], r.world.m[13]);

    // An unknown shape name falls back to Box instead of failing.
    EXPECT_EQ(RenderShapeOf("Teapot"), RenderShape::Box);
    EXPECT_EQ(RenderShapeOf("Plane"), RenderShape::Plane);
}

// The snapshot keeps each standing mesh's matrix between frames: whatever moves it
// (its own pose, a parent's, its size, a new parent) is seen in the next snapshot.
TEST_F(RenderSnapshotTest, KeptMatricesFollowEveryMove) {
    GameObject* base = world.CreateObject("Base");
    GameObject* mid = world.CreateObject("Mid", base->transform());
    MeshRenderer* mesh = Mesh("Mesh", {1, 0, 0}, mid->transform());
    GameObject* elsewhere = world.CreateObject("Elsewhere");
    elsewhere->transform()->SetPosition({0, 7, 0});
    Frames(1);
    // The moves add up, since nothing is undone between them: the size change, for example, is
    // made on a mesh already moved, turned and scaled, under a root already rotated.
    const std::vector<std::pair<const char*, std::function<void()>>> moves = {
        {"nothing", [] {}},
        {"its own position",
         [&] {
             mesh->transform()->SetLocalPosition({2, 0, 0});
         }},
        {"its rotation",
         [&] {
             mesh->transform()->SetLocalEulerAngles({0, 90, 0});
         }},
        {"its scale",
         [&] {
             mesh->transform()->SetLocalScale({2, 2, 2});
         }},
        {"its parent's position",
         [&] {
             mid->transform()->SetLocalPosition({0, 3, 0});
         }},
        {"the root's rotation",
         [&] {
             base->transform()->SetLocalEulerAngles({0, 0, 45});
         }},
        {"its size",
         [&] {
             mesh->size = {1, 2, 3};
         }},
        {"a new parent", [&] { mesh->transform()->SetParent(elsewhere->transform(), false); }},
    };
    for (const auto& [what, move] : moves) {
        TakeRenderSnapshot(world);  // kept as of before the move
        move();
        // No frame runs between the move and this snapshot, so a kept matrix has to be refreshed
        // by the snapshot itself.
        RenderFrame frame = TakeRenderSnapshot(world);
        ASSERT_EQ(frame.meshes.size(), 1u) << what;
        // The expected matrix is rebuilt from the live transform. Size is the right-hand factor,
        // so it stretches the shape before the pose is applied.
        EXPECT_EQ(frame.meshes[0].world, mesh->transform()->localToWorldMatrix() * Matrix4x4::Scale(mesh->size))
            << what;
    }
}

TEST_F(RenderSnapshotTest, MainCameraTagWinsOverTheFirstCamera) {
    // With no camera in the world the snapshot still succeeds and reports that through `found`.
    EXPECT_FALSE(TakeRenderSnapshot(world).camera.found);
    GameObject* first = world.CreateObject("First");
    first->AddComponent<Camera>()->fieldOfView = 40;
    Frames(1);
    // An untagged camera is used as long as no tagged one exists.
    EXPECT_EQ(TakeRenderSnapshot(world).camera.fieldOfView, 40);

    GameObject* main = world.CreateObject("Main");
    // The tagged camera is created second, so picking simply the first one would give 40 here and
    // not 70.
    main->tag = "MainCamera";
    main->transform()->SetPosition({0, 5, 0});
    main->AddComponent<Camera>()->fieldOfView = 70;
    Frames(1);
    RenderFrame f = TakeRenderSnapshot(world);
    EXPECT_TRUE(f.camera.found);
    EXPECT_EQ(f.camera.fieldOfView, 70);
    EXPECT_NEAR(f.camera.position.y, 5, 1e-5);
    nlohmann::json j = RenderSceneJson(f);
    EXPECT_EQ(j["camera"]["fov"], 70);
    EXPECT_EQ(j["meshCount"], 0);
}

// Sprites travel in the JSON with the unit square mapped onto their rectangle;
// a disabled one is left out; the camera says whether it is orthographic.
TEST_F(RenderSnapshotTest, SpritesAndTheOrthographicCameraAreInTheJson) {
    GameObject* cam = world.CreateObject("Cam");
    Camera* c = cam->AddComponent<Camera>();
    c->orthographic = true;
    c->orthographicSize = 7;
    GameObject* back = world.CreateObject("Back");
    back->transform()->SetPosition({1, 2, 3});
    back->transform()->SetLocalScale({2, 2, 2});
    SpriteRenderer* r = back->AddComponent<SpriteRenderer>();
    r->sprite.path = "sprites/ui/bg.png";
    r->size = Vector2(4, 3);
    world.CreateObject("Off")->AddComponent<SpriteRenderer>()->SetEnabled(false);
    Frames(1);
    nlohmann::json j = RenderSceneJson(TakeRenderSnapshot(world));
    EXPECT_EQ(j["camera"]["orthographic"], true);
    EXPECT_EQ(j["camera"]["orthographicSize"], 7);
    ASSERT_EQ(j["sprites"].size(), 1u);
    const nlohmann::json& s = j["sprites"][0];
    EXPECT_EQ(s["sprite"], "sprites/ui/bg.png");
    Matrix4x4 m;
    // The JSON carries the matrix as 16 flat numbers in the order of m, so it can be copied back
    // element by element.
    for (int i = 0; i < 16; ++i) m.m[i] = s["matrix"][i].get<float>();
    // The unit square's corner at 0.5 goes through size (4, 3) and scale 2: 0.5 * 4 * 2 = 4 and
    // 0.5 * 3 * 2 = 3. Added to the position (1, 2, 3), that gives (5, 5, 3).
    Vector3 corner = m.MultiplyPoint(Vector3(0.5f, 0.5f, 0));
    EXPECT_NEAR(corner.x, 1 + 4, 1e-5);
    EXPECT_NEAR(corner.y, 2 + 3, 1e-5);
    EXPECT_NEAR(corner.z, 3, 1e-5);
}

// The sprites' fingerprint moves exactly when their JSON does: the camera, the
// lights and the meshes travel elsewhere and leave it be.
TEST_F(RenderSnapshotTest, SpritesFingerprintMovesExactlyWhenTheirJsonDoes) {
    GameObject* lamp = world.CreateObject("Lamp");
    Light* light = lamp->AddComponent<Light>();
    SpriteRenderer* sprite = world.CreateObject("Back")->AddComponent<SpriteRenderer>();
    GameObject* eye = world.CreateObject("Eye");
    eye->AddComponent<Camera>();
    MeshRenderer* box = Mesh("Box", {0, 0, 0});
    // `shows` says whether the change must alter the sprites' JSON, and with it the fingerprint.
    struct Step {
        const char* what;
        std::function<void()> change;
        bool shows;
    };
    // Steps build on each other. Turning the sprite off comes last because a disabled sprite is
    // left out of the JSON, so changes to it after that would not show.
    const std::vector<Step> steps = {
        {"nothing", [] {}, false},
        {"the camera moved",
         [&] {
             eye->transform()->SetPosition({0, 3, 0});
         },
         false},
        {"a mesh recoloured", [&] { box->color = Color::Red(); }, false},
        {"the light's intensity", [&] { light->intensity = 2; }, false},
        {"the lamp turned", [&] { lamp->transform()->SetRotation(Quaternion::Euler(0, 90, 0)); }, false},
        {"the sprite moved", [&] { sprite->transform()->SetPosition({1, 0, 0}); }, true},
        {"the sprite's picture", [&] { sprite->sprite.path = "sprites/a.png"; }, true},
        {"the sprite's colour", [&] { sprite->color = Color::Green(); }, true},
        {"the sprite turned off", [&] { sprite->SetEnabled(false); }, true},
    };
    Frames(1);
    RenderFrame f = TakeRenderSnapshot(world);
    nlohmann::json before = SpritesJson(f);
    uint64_t print = SpritesFingerprint(f);
    for (const Step& s : steps) {
        s.change();
        Frames(1);
        f = TakeRenderSnapshot(world);
        nlohmann::json now = SpritesJson(f);
        // JSON and fingerprint are held to the same flag, which catches both a missed change and a
        // needless one.
        EXPECT_EQ(now != before, s.shows) << s.what;
        EXPECT_EQ(SpritesFingerprint(f) != print, s.shows) << s.what;
        // Each step is compared with the one before it, not with the start; otherwise every step
        // after the first visible change would seem to differ.
        before = std::move(now);
        print = SpritesFingerprint(f);
    }
}

}  // namespace

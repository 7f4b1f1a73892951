// Entry points of the browser module (ktq.wasm), called from web/public/app.js.
// For now the page shows one smoke-test cube: an object of the engine's world
// whose spinning component turns it each frame, so the page, the module, the
// frame loop and the transform math are checked end to end.
#include <emscripten/emscripten.h>

#include <memory>

#include "engine/Log.h"
#include "engine/World.h"

namespace {

// Turns its object steadily about a tilted axis, on scaled game time.
struct SmokeSpin : eng::Component {
    eng::Vector3 axis = eng::Vector3(0.35f, 1.0f, 0.2f).Normalized();
    float degreesPerSecond = 51.6f;
    void Update() override {
        eng::Quaternion step = eng::Quaternion::AngleAxis(degreesPerSecond * eng::Time::DeltaTime(), axis);
        transform()->SetRotation(step * transform()->rotation());
    }
};

// Longest step one frame may advance: a tab that was hidden for minutes must not
// jump the game forward by minutes.
constexpr double kMaxStepSeconds = 0.25;

std::unique_ptr<eng::World> world;
eng::Ref<eng::GameObject> cube;
float rotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};

}  // namespace

extern "C" {

// Starts the engine once; returns 1 when it is ready (again on later calls).
EMSCRIPTEN_KEEPALIVE int ktq_boot() {
    if (!world) {
        world = std::make_unique<eng::World>();
        eng::GameObject* go = world->CreateObject("Cube");
        // Starts part-way round so that the first frame already shows three faces.
        go->transform()->SetRotation(eng::Quaternion::AngleAxis(126, eng::Vector3(0.35f, 1.0f, 0.2f)));
        go->AddComponent<SmokeSpin>();
        cube = go;
        eng::Log::Info("engine booted");
    }
    return 1;
}

// Advances the game by one frame of `dtSeconds` real time. Steps that are not a
// number or negative are ignored; long ones are cut to kMaxStepSeconds.
EMSCRIPTEN_KEEPALIVE void ktq_tick(double dtSeconds) {
    if (!world || !(dtSeconds > 0.0)) return;
    world->Step(dtSeconds < kMaxStepSeconds ? dtSeconds : kMaxStepSeconds);
}

// The cube's rotation as 4 floats (x, y, z, w) in the engine's frame. The
// pointer stays valid for the module's life; the values change on each call.
EMSCRIPTEN_KEEPALIVE float* ktq_cube_rotation() {
    if (cube) {
        eng::Quaternion q = cube->transform()->rotation();
        rotation[0] = q.x;
        rotation[1] = q.y;
        rotation[2] = q.z;
        rotation[3] = q.w;
    }
    return rotation;
}

}  // extern "C"

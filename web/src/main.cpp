// Entry points of the browser module (ktq.wasm), called from web/public/app.js.
// For now it drives one smoke-test cube so the page, the module and the render
// loop can be checked end to end. Depends on engine/Log.h and emscripten.
#include <emscripten/emscripten.h>

#include <cmath>

#include "engine/Log.h"

namespace {

struct Quat {
    float x, y, z, w;
};

// Rotation of the smoke-test cube after `seconds` of game time, in the engine's
// frame (left-handed, Y up, +Z forward): a steady spin about a tilted axis.
// Stand-in until the engine's own objects and transforms drive the page.
Quat SmokeCube(double seconds) {
    constexpr double kAxisX = 0.35, kAxisY = 1.0, kAxisZ = 0.2;
    constexpr double kRadiansPerSecond = 0.9;
    // Starts part-way round so that the first frame already shows three faces.
    constexpr double kStartRadians = 2.2;
    // A quaternion repeats after two full turns; wrapping keeps long runs precise.
    constexpr double kTwoTurns = 4.0 * 3.14159265358979323846;
    const double length = std::sqrt(kAxisX * kAxisX + kAxisY * kAxisY + kAxisZ * kAxisZ);
    const double half = 0.5 * std::fmod(kStartRadians + seconds * kRadiansPerSecond, kTwoTurns);
    const double s = std::sin(half) / length;
    return {float(kAxisX * s), float(kAxisY * s), float(kAxisZ * s), float(std::cos(half))};
}

// Longest step one frame may advance: a tab that was hidden for minutes must not
// jump the game forward by minutes.
constexpr double kMaxStepSeconds = 0.25;

double gameSeconds = 0.0;
bool booted = false;
float rotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};

}  // namespace

extern "C" {

// Starts the engine once; returns 1 when it is ready (again on later calls).
EMSCRIPTEN_KEEPALIVE int ktq_boot() {
    if (!booted) {
        booted = true;
        gameSeconds = 0.0;
        eng::Log::Info("engine booted");
    }
    return 1;
}

// Advances the game by one frame of `dtSeconds` real time. Steps that are not a
// number or negative are ignored; long ones are cut to kMaxStepSeconds.
EMSCRIPTEN_KEEPALIVE void ktq_tick(double dtSeconds) {
    if (!booted || !(dtSeconds > 0.0)) return;
    gameSeconds += dtSeconds < kMaxStepSeconds ? dtSeconds : kMaxStepSeconds;
}

// The cube's rotation as 4 floats (x, y, z, w) in the engine's frame. The
// pointer stays valid for the module's life; the values change on each call.
EMSCRIPTEN_KEEPALIVE float* ktq_cube_rotation() {
    const Quat q = SmokeCube(gameSeconds);
    rotation[0] = q.x;
    rotation[1] = q.y;
    rotation[2] = q.z;
    rotation[3] = q.w;
    return rotation;
}

}  // extern "C"

// Deterministic headless driver: steps a world with a fixed frame time from a
// seed, so that the same data, seed and input give the same run. Tests, the bot
// and simulations use it; the browser steps the same world with real frame times.
#pragma once
#include <cstdint>
#include <functional>

#include "engine/Random.h"
#include "engine/World.h"

namespace eng {

class HeadlessDriver {
public:
    explicit HeadlessDriver(uint64_t seed = 1, double frameTime = 1.0 / 60.0) : frameTime(frameTime) {
        world.MakeCurrent();
        Random::InitState(seed);
    }
    World world;
    double frameTime;

    void Frame() { world.Step(frameTime); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Steps until `done` answers true or `maxSeconds` of unscaled time passed;
    // answers whether `done` was reached.
    bool RunUntil(const std::function<bool()>& done, double maxSeconds) {
        double limit = world.clock.unscaledTime + maxSeconds;
        while (!done()) {
            if (world.clock.unscaledTime >= limit) return false;
            Frame();
        }
        return true;
    }
    void RunSeconds(double s) {
        double limit = world.clock.unscaledTime + s - 1e-9;
        while (world.clock.unscaledTime < limit) Frame();
    }
};

}  // namespace eng

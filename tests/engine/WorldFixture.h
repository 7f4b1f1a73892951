// A small world for engine tests, stepped by a fixed frame time.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/World.h"

namespace enginetest {

// Where test components note their callbacks, in order; a fixture points it at its
// list for the test's length.
inline std::vector<std::string>* journal = nullptr;
inline void Note(const std::string& s) {
    if (journal) journal->push_back(s);
}

struct WorldTest : ::testing::Test {
    eng::World world;
    WorldTest() {
        eng::Log::SetEcho(false);
        eng::Log::Clear();
        world.MakeCurrent();
    }
    // Frames of 1/50 s: one fixed step per frame.
    void Frames(int n, double dt = 0.02) {
        for (int i = 0; i < n; ++i) world.Step(dt);
    }
    void Seconds(double s, double dt = 0.02) { Frames(int(s / dt + 0.5), dt); }
};

}  // namespace enginetest

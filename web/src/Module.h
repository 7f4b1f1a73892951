// What the browser module's entry points share between the product exports
// (web/src/main.cpp) and the test build's extra exports (web/src/test/): the
// session, the frame writer and the hooks the test build fills in.
// Depends on app/ (GameSession, PageFrame) and the engine's World.
#pragma once
#include <functional>

#include "app/GameSession.h"
#include "app/PageFrame.h"

namespace ktqweb {

// The running session (null before a successful ktq_boot).
ktq::GameSession* Session();
ktq::PageFrame& Frame();

// Filled by the test build before boot; empty in the product module.
struct ModuleHooks {
    // After a successful boot (the test build adds its frame sections).
    std::function<void()> booted;
    // At the start of each ktq_tick, before the world steps (the test build's bot).
    std::function<void(eng::World&)> beforeStep;
};
ModuleHooks& Hooks();

}  // namespace ktqweb

// What the browser module's entry points share between the product exports
// (web/src/main.cpp) and the test build's extra exports (web/src/test/): the
// session, the frame writer and the hooks the test build fills in.
// Depends on app/ (GameSession, PageFrame) and the engine's World.
#pragma once
#include <functional>

#include <memory>
#include <string>

#include "app/GameSession.h"
#include "app/PageFrame.h"
#include "engine/data/AssetSource.h"
#include "tools/Replay.h"

namespace ktqweb {

// The running session (null before a successful ktq_boot).
ktq::GameSession* Session();
ktq::PageFrame& Frame();
// Input that changes the game goes through the play's recorder (tools/Replay.h),
// which applies it and records it; answers whether it took.
bool Feed(const ktq::ReplayEvent& event);
// Recording ends (input from elsewhere, such as the test build's bot, follows).
void StopRecording(const std::string& why);
// The designer files handed over before boot.
std::shared_ptr<eng::MemorySource> PendingAssets();

// Filled by the test build before boot; empty in the product module.
struct ModuleHooks {
    // After a successful boot (the test build adds its frame sections).
    std::function<void()> booted;
    // At the start of each ktq_tick, before the world steps (the test build's bot).
    std::function<void(eng::World&)> beforeStep;
};
ModuleHooks& Hooks();

}  // namespace ktqweb

// What the game does, told to whoever watches a world (the trace of a run):
// game code reports an event with eng::Observe(world, "enemyKilled", [&] {
// return json{...}; }), which costs a look-up and nothing else while nobody
// watches (the fields are made only for a watcher). A watcher sets the world's
// Observers::emit and clears it when it goes.
// Depends on engine/World.h; code that reports or watches includes <nlohmann/json.hpp>
// (the fields are a json value), this header only its forward declaration.
#pragma once
#include <functional>
#include <utility>

#include <nlohmann/json_fwd.hpp>

#include "engine/World.h"

namespace eng {

// A world service (World::Service<Observers>()).
struct Observers {
    explicit Observers(World&) {}
    std::function<void(const char* type, nlohmann::json fields)> emit;
};

template <class Fields>
void Observe(World& world, const char* type, Fields&& fields) {
    if (Observers* o = world.FindService<Observers>(); o && o->emit) o->emit(type, std::forward<Fields>(fields)());
}

}  // namespace eng

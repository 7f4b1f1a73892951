// Latching of frame input; see Input.h.
#include "engine/Input.h"

#include "engine/World.h"

namespace eng {

// Turns button and key writes made at any moment into states that hold still for a frame. Writers
// change only the wanted set and the pending taps; Latch then compares wanted with held to work
// out down and up.
void InputState::SetButton(const std::string& name, bool h) {
    if (h)
        wanted.insert(name);
    else
        wanted.erase(name);
}

void InputState::ReleaseAll() {
    wanted.clear();
    axes.clear();
}

float InputState::GetAxis(const std::string& name) const {
    auto it = axes.find(name);
    return it == axes.end() ? 0.f : it->second;
}

void InputState::Latch() {
    down.clear();
    up.clear();
    // Keys tapped last frame are released now.
    for (auto& k : tapsInFlight) {
        scratch.assign("key:").append(k);
        wanted.erase(scratch);
    }
    tapsInFlight.clear();
    // Comes after the releases above, so a key tapped again one frame later stays wanted and held,
    // with no up between.
    for (auto& k : tappedKeys) {
        scratch.assign("key:").append(k);
        wanted.insert(scratch);
        tapsInFlight.insert(k);
    }
    tappedKeys.clear();
    for (auto& n : wanted)
        if (!held.count(n)) down.insert(n);
    for (auto& n : held)
        if (!wanted.count(n)) up.insert(n);
    // Must come last, since both loops above need the held set of the previous frame.
    held = wanted;
}

namespace Input {
InputState& State() { return World::Current().input; }
float GetAxis(const std::string& name) { return State().GetAxis(name); }
bool GetButton(const std::string& name) { return State().GetButton(name); }
bool GetButtonDown(const std::string& name) { return State().GetButtonDown(name); }
bool GetButtonUp(const std::string& name) { return State().GetButtonUp(name); }
bool GetKey(const std::string& key) { return State().GetKey(key); }
bool GetKeyDown(const std::string& key) { return State().GetKeyDown(key); }
}  // namespace Input
}  // namespace eng

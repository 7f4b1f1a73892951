// See PageInput.h.
#include "app/PageInput.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "app/AimAssist.h"
#include "engine/World.h"

namespace ktq {

// Feeds one JSON object of input through four callbacks, so the same type checks serve the live
// input state and any other receiver. The shorter ApplyPageInput builds a sink over the world's
// own input with Into and hands it to the longer one. The callbacks hold a reference to that input
// state, so the sink must not outlive it.
PageInputSink PageInputSink::Into(eng::InputState& in) {
    PageInputSink s;
    s.axis = [&in](const std::string& name, float v) { in.SetAxis(name, v); };
    s.button = [&in](const std::string& name, bool held) { in.SetButton(name, held); };
    s.key = [&in](const std::string& key, bool held) { in.SetKey(key, held); };
    s.tap = [&in](const std::string& key) { in.TapKey(key); };
    return s;
}

bool ApplyPageInput(eng::World& w, const nlohmann::json& j) {
    return ApplyPageInput(w, j, PageInputSink::Into(w.input));
}

bool ApplyPageInput(eng::World& w, const nlohmann::json& j, const PageInputSink& in) {
    if (!j.is_object()) return false;
    eng::Vector2 extra;
    // Strength is capped at 1, so 2.5 acts as 1.
    if (auto a = j.find("assist"); a != j.end() && a->is_number() && a->get<double>() > 0)
        extra = AimAssistMouse(w, float(std::min(1.0, a->get<double>())));
    if (auto a = j.find("axes"); a != j.end() && a->is_object())
        for (auto& [name, v] : a->items())
            if (v.is_number()) {
                float value = v.get<float>();
                // Checked after narrowing to float, since a finite double such as 1e300 can become
                // infinite there.
                if (!std::isfinite(value)) continue;
                // The bend is added only to an axis the page sent: without a "Mouse X" entry its x
                // part is dropped.
                if (name == "Mouse X") value += extra.x;
                if (name == "Mouse Y") value += extra.y;
                in.axis(name, value);
            }
    if (auto b = j.find("buttons"); b != j.end() && b->is_object())
        for (auto& [name, v] : b->items())
            if (v.is_boolean()) in.button(name, v.get<bool>());
    if (auto k = j.find("keys"); k != j.end() && k->is_object())
        for (auto& [name, v] : k->items())
            if (v.is_boolean()) in.key(name, v.get<bool>());
    // Taps keep their array order, and a key listed twice is tapped twice.
    if (auto t = j.find("taps"); t != j.end() && t->is_array())
        for (auto& v : *t)
            if (v.is_string()) in.tap(v.get<std::string>());
    return true;
}

}  // namespace ktq

// Finding UI objects by their path ("Canvas/Shop/UseButton"), the one entry point
// for clicks from the front end, bots and tests, and the snapshot of the visible
// widgets that the front end draws. Depends on engine/World.h and the widgets.
#pragma once
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/World.h"
#include "engine/ui/Widget.h"

namespace eng {

// Names from the root object down, joined by '/'.
std::string PathOf(const GameObject& go);

// The object at `path` in the loaded scenes, active or not (the first root of that
// name that holds the rest of the path); nullptr when there is none.
GameObject* FindByPath(const World& world, std::string_view path);

template <class T>
T* FindWidget(const World& world, std::string_view path) {
    GameObject* go = FindByPath(world, path);
    return go ? go->GetComponent<T>() : nullptr;
}

// Clicks the button (else the toggle) at `path`, through Button::Click or
// Toggle::Click. A path with no object, or an object with neither, is logged as a
// warning. Answers whether the click was taken (false also when not interactable).
bool ClickWidget(World& world, std::string_view path);

// The widgets the player sees: every enabled widget on an object active in the
// hierarchy, depth first in child order (the drawing order), each as
//   {"path", "kind", "alpha" (product of the canvas groups above, the object's own
//    included), "scale": [x, y] (of the Transform), and, on objects with a
//    RectTransform, "rect": {"x", "y", "w", "h"} in canvas pixels from the top
//    left, y down, plus the widget's own values:
//    Text  {"text", "color": [r,g,b,a], "font", "fontSize"}
//    Image {"color", "sprite", "fill"}
//    Button {"interactable"}   Toggle {"interactable", "isOn"}}
// `canvasSize` is the box of the whole canvas in pixels.
nlohmann::json WidgetSnapshot(const World& world, Vector2 canvasSize = {1920, 1080});

// A fingerprint of every value WidgetSnapshot writes (the same walk, without
// writing): equal fingerprints mean the snapshot would be the same, so a front end
// that only sends changes need not build it. A widget kind added later must add
// its own values in UiQuery.cpp (WidgetValues), next to its WriteSnapshot.
uint64_t WidgetFingerprint(const World& world, Vector2 canvasSize = {1920, 1080});

}  // namespace eng

// Finding UI objects by their path ("Canvas/Shop/UseButton"), the one entry point
// for clicks from the front end, bots and tests, and the snapshot of the visible
// widgets that the front end draws. Depends on engine/World.h and the widgets.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/World.h"
#include "engine/ui/Widget.h"

namespace eng {

class Text;
class Image;
class Selectable;
class Toggle;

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

// What changed in the widget list since the last one answered, for a front end
// that keeps the list and is sent only the widgets whose own values moved. Each
// widget's values (those WidgetSnapshot writes, its path and the canvas size
// included) are kept as a fingerprint between calls, so an unchanged widget is
// neither written nor sent. Positions below are indices into a list:
//   {"removed": [indices in the last list, ascending],
//    "added":   [indices in the new list, ascending],
//    "set":     [[index in the new list, widget as in WidgetSnapshot], ...],
//    "count":   the new list's length}
// (empty parts left out). The new list is the last one without the removed
// widgets, with a place opened at each added index in turn, then every "set"
// entry written at its index (the added ones are all among them). A widget that
// moved against the others in the drawing order (a sibling re-parented or moved)
// comes as a removal and an add. `full` answers {"full": true, "widgets": the
// whole list} instead (the first call, or a front end that lost what it kept).
// Answers null when nothing changed.
class WidgetChanges {
public:
    nlohmann::json Next(const World& world, Vector2 canvasSize, bool full);

private:
    struct Seen {
        const Widget* widget;
        uint64_t print;
    };
    std::vector<Seen> last_, seen_;
    bool started_ = false;
    // The objects of the world's trees that hold a widget or lead down to one, in
    // the walk's order (depth first, children in order), each with the components
    // the walk reads of it; most objects of a level hold no widget and are left
    // out. Made again when World::structureChanges moved from `treeStamp_` (or
    // another world is asked about).
    // A widget with its kinds, cast once when the tree is made.
    struct Known {
        Widget* widget;
        const Text* text;
        const Image* image;
        const Selectable* selectable;
        const Toggle* toggle;
    };
    struct Node {
        const GameObject* object;
        int parent;                 // index of the parent's node, -1 for a root
        size_t end;                 // index after the last node of its subtree
        const RectTransform* rect;  // its first box, null without
        std::vector<const CanvasGroup*> groups;
        std::vector<Known> widgets;  // every widget on it, enabled or not
    };
    std::vector<Node> nodes_;
    const World* treeWorld_ = nullptr;
    uint64_t treeStamp_ = 0;
};

// Applies what WidgetChanges::Next answered to the list it was made against
// (WidgetSnapshot's form). False, with `list` unchanged, when the changes do not
// fit it (an index out of range, another length than "count").
bool ApplyWidgetChanges(nlohmann::json& list, const nlohmann::json& changes);

}  // namespace eng

// Widget list plus screen elements, for the front end and tests.
#include "kits/screens/UiSnapshot.h"

#include <nlohmann/json.hpp>

#include "engine/Fingerprint.h"
#include "engine/ui/UiQuery.h"
#include "kits/screens/ScreenElement.h"

namespace kit {

nlohmann::json UiSnapshot(const eng::World& world, eng::Vector2 canvasSize) {
    nlohmann::json screens = nlohmann::json::array();
    for (ScreenElement* e : ScreenElements(world))
        screens.push_back({{"element", e->elementName},
                           {"category", e->categoryName},
                           {"visible", e->IsVisible()},
                           {"path", eng::PathOf(*e->gameObject())}});
    return {{"widgets", eng::WidgetSnapshot(world, canvasSize)}, {"screens", std::move(screens)}};
}

uint64_t UiFingerprint(const eng::World& world, eng::Vector2 canvasSize) {
    eng::Fingerprint h;
    h.Add(eng::WidgetFingerprint(world, canvasSize));
    for (ScreenElement* e : ScreenElements(world)) {
        h.Add(e->elementName).Add(e->categoryName).Add(e->IsVisible());
        // The path, name by name up to the root (no string built).
        for (const eng::Transform* t = e->transform(); t; t = t->parent()) h.Add(t->gameObject()->name);
        h.Add(uint64_t(0));
    }
    return h.value();
}

}  // namespace kit

// Widget list plus screen elements, for the front end and tests.
#include "kits/screens/UiSnapshot.h"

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

}  // namespace kit

// Widget list plus screen elements, for the front end and tests.
#include "kits/screens/UiSnapshot.h"

#include <nlohmann/json.hpp>

#include "engine/Fingerprint.h"
#include "engine/ui/UiQuery.h"
#include "kits/screens/ScreenElement.h"

namespace kit {

namespace {

// Turns the widgets and screen elements of a world into JSON, or into a fingerprint of the same
// values. UiChanges compares the screens' fingerprint with the last one sent to decide whether
// their JSON is needed, and ApplyUiChanges merges such a result into a kept snapshot. ScreensJson
// and AddScreens must cover the same fields, or a change in one left out of the fingerprint would
// not be sent.
nlohmann::json ScreensJson(const eng::World& world) {
    nlohmann::json screens = nlohmann::json::array();
    for (ScreenElement* e : ScreenElements(world))
        screens.push_back({{"element", e->elementName},
                           {"category", e->categoryName},
                           {"visible", e->IsVisible()},
                           {"path", eng::PathOf(*e->gameObject())}});
    return screens;
}

void AddScreens(eng::Fingerprint& h, const eng::World& world) {
    for (ScreenElement* e : ScreenElements(world)) {
        h.Add(e->elementName).Add(e->categoryName).Add(e->IsVisible());
        // The path, name by name up to the root (no string built).
        for (const eng::Transform* t = e->transform(); t; t = t->parent()) h.Add(t->gameObject()->name);
        // Ends the path, whose length varies, so that one element's names do not run on into the
        // next one's fields.
        h.Add(uint64_t(0));
    }
}

}  // namespace

nlohmann::json UiSnapshot(const eng::World& world, eng::Vector2 canvasSize) {
    return {{"widgets", eng::WidgetSnapshot(world, canvasSize)}, {"screens", ScreensJson(world)}};
}

uint64_t UiFingerprint(const eng::World& world, eng::Vector2 canvasSize) {
    eng::Fingerprint h;
    h.Add(eng::WidgetFingerprint(world, canvasSize));
    AddScreens(h, world);
    return h.value();
}

nlohmann::json UiChanges::Next(const eng::World& world, eng::Vector2 canvasSize, bool full) {
    nlohmann::json out;  // an object once a part is in
    nlohmann::json widgets = widgets_.Next(world, canvasSize, full);
    if (!widgets.is_null()) out["widgets"] = std::move(widgets);
    eng::Fingerprint h;
    AddScreens(h, world);
    uint64_t print = h.value();
    // screensSent_ covers the first call, where screensPrint_ is still 0 and proves nothing.
    if (full || !screensSent_ || print != screensPrint_) {
        out["screens"] = ScreensJson(world);
        screensPrint_ = print;
        screensSent_ = true;
    }
    return out;
}

bool ApplyUiChanges(nlohmann::json& ui, const nlohmann::json& changes) {
    if (!changes.is_object()) return false;
    // Both parts are built aside and put into ui only at the end, so a failure in the second
    // leaves the first unapplied too. A part absent from changes keeps its old value.
    nlohmann::json widgets = ui.is_object() && ui.contains("widgets") ? ui["widgets"] : nlohmann::json::array();
    if (auto w = changes.find("widgets"); w != changes.end() && !eng::ApplyWidgetChanges(widgets, *w)) return false;
    nlohmann::json screens = ui.is_object() && ui.contains("screens") ? ui["screens"] : nlohmann::json::array();
    if (auto s = changes.find("screens"); s != changes.end()) {
        if (!s->is_array()) return false;
        screens = *s;
    }
    ui = {{"widgets", std::move(widgets)}, {"screens", std::move(screens)}};
    return true;
}

}  // namespace kit

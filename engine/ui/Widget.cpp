// Canvas-group walks, the interactable rule of controls, and the snapshot values
// of labels and images.
#include "engine/ui/Widget.h"

#include <nlohmann/json.hpp>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace eng {

float GroupAlpha(const GameObject& go) {
    float a = 1;
    for (const Transform* t = go.transform(); t; t = t->parent())
        for (auto* g : t->gameObject()->GetComponents<CanvasGroup>())
            if (g->Enabled()) a *= g->alpha();
    return a;
}

bool GroupsInteractable(const GameObject& go) {
    // As GetComponents<CanvasGroup> on each object up the chain, without making a
    // list per object (the page's widget walk asks this of every button in every frame).
    for (const Transform* t = go.transform(); t; t = t->parent())
        for (const auto& c : t->gameObject()->Components())
            if (auto* g = ComponentCast<CanvasGroup>(c.get());
                g && !c->Destroying() && g->Enabled() && !g->interactable)
                return false;
    return true;
}

bool Selectable::IsInteractable() const {
    return interactable && IsActiveAndEnabled() && GroupsInteractable(*gameObject());
}

nlohmann::json ToJson(const Color& c) { return {c.r, c.g, c.b, c.a}; }

void Text::WriteSnapshot(nlohmann::json& entry) const {
    entry["text"] = text;
    entry["color"] = ToJson(color);
    entry["font"] = font;
    entry["fontSize"] = fontSize;
}

void Image::WriteSnapshot(nlohmann::json& entry) const {
    entry["color"] = ToJson(color);
    entry["sprite"] = sprite.path;
    entry["fill"] = fillAmount();
}

}  // namespace eng

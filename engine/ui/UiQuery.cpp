// Object paths, clicks by path and the widget snapshot.
#include "engine/ui/UiQuery.h"

#include <vector>

#include "engine/Fingerprint.h"
#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace eng {

std::string PathOf(const GameObject& go) {
    std::vector<const std::string*> names;
    for (const Transform* t = go.transform(); t; t = t->parent()) names.push_back(&t->gameObject()->name);
    std::string out;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (!out.empty()) out += '/';
        out += **it;
    }
    return out;
}

GameObject* FindByPath(const World& world, std::string_view path) {
    if (path.empty()) return nullptr;
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    std::string rest = slash == std::string_view::npos ? std::string() : std::string(path.substr(slash + 1));
    for (GameObject* go : world.AllObjects()) {
        if (go->transform()->parent() || go->name != first) continue;
        if (slash == std::string_view::npos) return go;
        if (Transform* t = go->transform()->Find(rest)) return t->gameObject();
    }
    return nullptr;
}

bool ClickWidget(World& world, std::string_view path) {
    GameObject* go = FindByPath(world, path);
    if (!go) {
        Log::Warning("UI click: no object at '" + std::string(path) + "'");
        return false;
    }
    if (auto* b = go->GetComponent<Button>()) return b->Click();
    if (auto* t = go->GetComponent<Toggle>()) return t->Click();
    Log::Warning("UI click: '" + std::string(path) + "' has no button or toggle");
    return false;
}

namespace {

struct Box {
    float x, y, w, h;  // bottom-left corner, y up
};

void Visit(const GameObject& go, const std::string& parentPath, float parentAlpha, const Box& parentBox,
           float canvasHeight, nlohmann::json& out) {
    if (!go.activeSelf()) return;
    std::string path = parentPath.empty() ? go.name : parentPath + "/" + go.name;
    float alpha = parentAlpha;
    for (auto* g : go.GetComponents<CanvasGroup>())
        if (g->Enabled()) alpha *= g->alpha();
    Box box = parentBox;
    const RectTransform* rect = go.GetComponent<RectTransform>();
    if (rect) {
        float px = parentBox.x + rect->anchor.x * parentBox.w + rect->anchoredPosition.x;
        float py = parentBox.y + rect->anchor.y * parentBox.h + rect->anchoredPosition.y;
        box = {px - rect->pivot.x * rect->size.x, py - rect->pivot.y * rect->size.y, rect->size.x, rect->size.y};
    }
    Vector3 scale = go.transform()->lossyScale();
    for (auto& c : go.Components()) {
        auto* w = dynamic_cast<const Widget*>(c.get());
        if (!w || !w->IsActiveAndEnabled()) continue;
        nlohmann::json e = {{"path", path}, {"kind", w->Kind()}, {"alpha", alpha}, {"scale", {scale.x, scale.y}}};
        if (rect) e["rect"] = {{"x", box.x}, {"y", canvasHeight - (box.y + box.h)}, {"w", box.w}, {"h", box.h}};
        w->WriteSnapshot(e);
        out.push_back(std::move(e));
    }
    for (const Transform* ch : go.transform()->Children())
        Visit(*ch->gameObject(), path, alpha, box, canvasHeight, out);
}

// The values a widget's WriteSnapshot writes (ComponentCast: the cached cast, as
// the walk meets every widget in every frame).
void WidgetValues(Widget* w, Fingerprint& h) {
    auto col = [&](const Color& c) { h.Add(c.r).Add(c.g).Add(c.b).Add(c.a); };
    if (auto* t = ComponentCast<Text>(w)) {
        h.Add(t->text).Add(t->font).Add(t->fontSize);
        col(t->color);
    } else if (auto* i = ComponentCast<Image>(w)) {
        h.Add(i->sprite.path).Add(i->fillAmount());
        col(i->color);
    }
    if (auto* s = ComponentCast<Selectable>(w)) h.Add(s->IsInteractable());
    if (auto* t = ComponentCast<Toggle>(w)) h.Add(t->isOn());
}

// Visit's walk, hashing what it would write. The path is hashed name by name as the
// walk goes down and up (a marker per level), which tells the same paths apart.
// One pass over each object's components finds its groups, box and widgets (the
// walk passes every object of the scenes, most with no widget at all).
void VisitValues(const GameObject& go, float parentAlpha, const Box& parentBox, Fingerprint& h) {
    if (!go.activeSelf()) return;
    h.Add(go.name);
    float alpha = parentAlpha;
    const RectTransform* rect = nullptr;
    bool widgets = false;
    for (auto& c : go.Components()) {
        if (ComponentCast<Widget>(c.get())) {
            widgets = true;
        } else if (c->Destroying()) {
            continue;  // as GetComponent(s) skip them
        } else if (auto* g = ComponentCast<CanvasGroup>(c.get())) {
            if (g->Enabled()) alpha *= g->alpha();
        } else if (auto* r = ComponentCast<RectTransform>(c.get())) {
            if (!rect) rect = r;
        }
    }
    Box box = parentBox;
    if (rect) {
        float px = parentBox.x + rect->anchor.x * parentBox.w + rect->anchoredPosition.x;
        float py = parentBox.y + rect->anchor.y * parentBox.h + rect->anchoredPosition.y;
        box = {px - rect->pivot.x * rect->size.x, py - rect->pivot.y * rect->size.y, rect->size.x, rect->size.y};
    }
    bool scaled = false;
    for (auto& c : go.Components()) {
        if (!widgets) break;
        auto* w = ComponentCast<Widget>(c.get());
        if (!w || !w->IsActiveAndEnabled()) continue;
        if (!scaled) {
            Vector3 scale = go.transform()->lossyScale();
            h.Add(scale.x).Add(scale.y).Add(alpha).Add(rect != nullptr);
            if (rect) h.Add(box.x).Add(box.y).Add(box.w).Add(box.h);
            scaled = true;
        }
        h.Add(w->Kind());
        WidgetValues(w, h);
    }
    h.Add(uint64_t(0x2f));  // down
    for (const Transform* ch : go.transform()->Children()) VisitValues(*ch->gameObject(), alpha, box, h);
    h.Add(uint64_t(0x5c));  // up
}

}  // namespace

uint64_t WidgetFingerprint(const World& world, Vector2 canvasSize) {
    Fingerprint h;
    // Rectangles are written from the top (canvas height minus y), so the height
    // counts even where no box moves.
    h.Add(canvasSize.x).Add(canvasSize.y);
    Box canvas{0, 0, canvasSize.x, canvasSize.y};
    for (GameObject* go : world.AllObjects())
        if (!go->transform()->parent()) VisitValues(*go, 1, canvas, h);
    return h.value();
}

nlohmann::json WidgetSnapshot(const World& world, Vector2 canvasSize) {
    nlohmann::json out = nlohmann::json::array();
    Box canvas{0, 0, canvasSize.x, canvasSize.y};
    for (GameObject* go : world.AllObjects())
        if (!go->transform()->parent()) Visit(*go, "", 1, canvas, canvasSize.y, out);
    return out;
}

}  // namespace eng

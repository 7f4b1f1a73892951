// Object paths, clicks by path and the widget snapshot.
#include "engine/ui/UiQuery.h"

#include <nlohmann/json.hpp>
#include <vector>

#include "engine/Log.h"
#include "engine/ui/Button.h"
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

}  // namespace

nlohmann::json WidgetSnapshot(const World& world, Vector2 canvasSize) {
    nlohmann::json out = nlohmann::json::array();
    Box canvas{0, 0, canvasSize.x, canvasSize.y};
    for (GameObject* go : world.AllObjects())
        if (!go->transform()->parent()) Visit(*go, "", 1, canvas, canvasSize.y, out);
    return out;
}

}  // namespace eng

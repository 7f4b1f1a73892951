// Object paths, clicks by path and the widget snapshot.
#include "engine/ui/UiQuery.h"

#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/ComponentIndex.h"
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

// One widget as the snapshot lists it; `box` null on objects without a RectTransform.
nlohmann::json WidgetJson(const std::string& path, const Widget& w, float alpha, const Vector3& scale, const Box* box,
                          float canvasHeight) {
    nlohmann::json e = {{"path", path}, {"kind", w.Kind()}, {"alpha", alpha}, {"scale", {scale.x, scale.y}}};
    if (box) e["rect"] = {{"x", box->x}, {"y", canvasHeight - (box->y + box->h)}, {"w", box->w}, {"h", box->h}};
    w.WriteSnapshot(e);
    return e;
}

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
        out.push_back(WidgetJson(path, *w, alpha, scale, rect ? &box : nullptr, canvasHeight));
    }
    for (const Transform* ch : go.transform()->Children())
        Visit(*ch->gameObject(), path, alpha, box, canvasHeight, out);
}

// A widget as its kinds (ComponentCast: the cached cast).
struct WidgetKinds {
    const Text* text;
    const Image* image;
    const Selectable* selectable;
    const Toggle* toggle;
    explicit WidgetKinds(Widget* w)
        : text(ComponentCast<Text>(w)),
          image(text ? nullptr : ComponentCast<Image>(w)),
          selectable(ComponentCast<Selectable>(w)),
          toggle(ComponentCast<Toggle>(w)) {}
};

// The values a widget's WriteSnapshot writes, from its kinds (a WidgetKinds, or
// the kinds a walk kept); `interactable` is the selectable's IsInteractable.
template <class Kinds>
void WidgetValues(const Kinds& k, bool interactable, Fingerprint& h) {
    auto col = [&](const Color& c) { h.Add(c.r).Add(c.g).Add(c.b).Add(c.a); };
    if (const Text* t = k.text) {
        h.Add(t->text).Add(t->font).Add(t->fontSize);
        col(t->color);
    } else if (const Image* i = k.image) {
        h.Add(i->sprite.path).Add(i->fillAmount());
        col(i->color);
    }
    if (k.selectable) h.Add(interactable);
    if (k.toggle) h.Add(k.toggle->isOn());
}
void WidgetValues(Widget* w, Fingerprint& h) {
    WidgetKinds k(w);
    WidgetValues(k, k.selectable && k.selectable->IsInteractable(), h);
}

// What one object brings to the walks below, from one pass over its components:
// the alpha its groups leave, its first box (the parent's without one) and whether
// it carries widgets (most objects of the scenes carry none).
struct ObjectPlace {
    float alpha;
    const RectTransform* rect;
    bool widgets;
    Box box;
};

ObjectPlace PlaceOf(const GameObject& go, float parentAlpha, const Box& parentBox) {
    ObjectPlace p{parentAlpha, nullptr, false, parentBox};
    for (auto& c : go.Components()) {
        if (ComponentCast<Widget>(c.get())) {
            p.widgets = true;
        } else if (c->Destroying()) {
            continue;  // as GetComponent(s) skip them
        } else if (auto* g = ComponentCast<CanvasGroup>(c.get())) {
            if (g->Enabled()) p.alpha *= g->alpha();
        } else if (auto* r = ComponentCast<RectTransform>(c.get())) {
            if (!p.rect) p.rect = r;
        }
    }
    if (const RectTransform* rect = p.rect) {
        float px = parentBox.x + rect->anchor.x * parentBox.w + rect->anchoredPosition.x;
        float py = parentBox.y + rect->anchor.y * parentBox.h + rect->anchoredPosition.y;
        p.box = {px - rect->pivot.x * rect->size.x, py - rect->pivot.y * rect->size.y, rect->size.x, rect->size.y};
    }
    return p;
}

// Where an object's widgets are drawn, as both walks hash it: scale, alpha, and the
// box when the object has one.
void AddPlacement(Fingerprint& h, const Vector3& scale, const ObjectPlace& p) {
    h.Add(scale.x).Add(scale.y).Add(p.alpha).Add(p.rect != nullptr);
    if (p.rect) h.Add(p.box.x).Add(p.box.y).Add(p.box.w).Add(p.box.h);
}

// Visit's walk, hashing what it would write. The path is hashed name by name as the
// walk goes down and up (a marker per level), which tells the same paths apart.
// One pass over each object's components finds its groups, box and widgets (the
// walk passes every object of the scenes, most with no widget at all).
void VisitValues(const GameObject& go, float parentAlpha, const Box& parentBox, Fingerprint& h) {
    if (!go.activeSelf()) return;
    h.Add(go.name);
    const ObjectPlace place = PlaceOf(go, parentAlpha, parentBox);
    bool placed = false;
    for (auto& c : go.Components()) {
        if (!place.widgets) break;
        auto* w = ComponentCast<Widget>(c.get());
        if (!w || !w->IsActiveAndEnabled()) continue;
        if (!placed) {
            AddPlacement(h, go.transform()->lossyScale(), place);
            placed = true;
        }
        h.Add(w->Kind());
        WidgetValues(w, h);
    }
    h.Add(uint64_t(0x2f));  // down
    for (const Transform* ch : go.transform()->Children()) VisitValues(*ch->gameObject(), place.alpha, place.box, h);
    h.Add(uint64_t(0x5c));  // up
}

// A widget as the walk for changes met it: where it is drawn and the fingerprint
// of all it would write.
struct Placed {
    const GameObject* object;
    Widget* widget;
    float alpha;
    Box box;
    bool hasRect;
    Vector3 scale;
    uint64_t print;
};

// Whether `go` or an object below it holds a widget (enabled or not, active or
// not); the nodes of those that do are appended to `out` depth first.
template <class Node>
bool AddNodes(const GameObject& go, int parent, std::vector<Node>& out) {
    size_t at = out.size();
    out.push_back({&go, parent, 0, nullptr, {}, {}});
    bool any = false;
    for (auto& c : go.Components()) {
        // As PlaceOf reads an object's components.
        if (auto* w = ComponentCast<Widget>(c.get())) {
            WidgetKinds k(w);
            out[at].widgets.push_back({w, k.text, k.image, k.selectable, k.toggle});
            any = true;
        } else if (c->Destroying()) {
            continue;
        } else if (auto* g = ComponentCast<CanvasGroup>(c.get())) {
            out[at].groups.push_back(g);
        } else if (auto* r = ComponentCast<RectTransform>(c.get())) {
            if (!out[at].rect) out[at].rect = r;
        }
    }
    for (const Transform* ch : go.transform()->Children()) any = AddNodes(*ch->gameObject(), int(at), out) || any;
    if (!any) {
        out.resize(at);
        return false;
    }
    out[at].end = out.size();
    return true;
}

}  // namespace

nlohmann::json WidgetChanges::Next(const World& world, Vector2 canvasSize, bool full) {
    // Lists of this walk, kept between calls (on this thread) so that a frame
    // allocates none of them again.
    static thread_local std::vector<Placed> now;
    now.clear();
    Fingerprint root;
    // Rectangles are written from the top, so the canvas height is in every widget's values.
    root.Add(canvasSize.x).Add(canvasSize.y);
    Box canvas{0, 0, canvasSize.x, canvasSize.y};
    // The trees are looked at again only when the world's structure moved (a
    // widget added or removed, an object made, destroyed or re-parented).
    World& w = const_cast<World&>(world);
    if (treeWorld_ != &world || treeStamp_ != w.structureChanges) {
        nodes_.clear();
        for (GameObject* go : w.Service<ComponentIndex>().Objects())
            if (!go->transform()->parent()) AddNodes(*go, -1, nodes_);
        treeStamp_ = w.structureChanges;
        treeWorld_ = &world;
    }
    // VisitValues' walk over the kept nodes, one fingerprint per widget: each node's
    // path (the names from the root, and the canvas size), alpha and box come from
    // its parent's.
    struct At {
        Fingerprint path;
        float alpha;
        Box box;
        bool groupsInteractable;  // as GroupsInteractable: no enabled group here or above locks it
    };
    static thread_local std::vector<At> at;
    at.resize(nodes_.size());
    for (size_t i = 0; i < nodes_.size(); ++i) {
        const Node& n = nodes_[i];
        const GameObject& go = *n.object;
        if (!go.activeSelf()) {
            i = n.end - 1;  // nothing below an inactive object is drawn
            continue;
        }
        const At up = n.parent < 0 ? At{root, 1, canvas, true} : at[size_t(n.parent)];
        ObjectPlace place{up.alpha, n.rect, !n.widgets.empty(), up.box};
        bool groupsInteractable = up.groupsInteractable;
        for (const CanvasGroup* g : n.groups)
            if (g->Enabled()) {
                place.alpha *= g->alpha();
                if (!g->interactable) groupsInteractable = false;
            }
        if (const RectTransform* rect = n.rect) {
            float px = up.box.x + rect->anchor.x * up.box.w + rect->anchoredPosition.x;
            float py = up.box.y + rect->anchor.y * up.box.h + rect->anchoredPosition.y;
            place.box = {px - rect->pivot.x * rect->size.x, py - rect->pivot.y * rect->size.y, rect->size.x,
                         rect->size.y};
        }
        At& here = at[i];
        here.path = up.path;
        here.path.Add(go.name);
        here.alpha = place.alpha;
        here.box = place.box;
        here.groupsInteractable = groupsInteractable;
        bool placedMade = false;
        Fingerprint placed;
        Vector3 scale;
        for (const Known& known : n.widgets) {
            Widget* wd = known.widget;
            if (!wd->IsActiveAndEnabled()) continue;
            if (!placedMade) {
                scale = go.transform()->lossyScale();
                placed = here.path;
                AddPlacement(placed, scale, place);
                placedMade = true;
            }
            Fingerprint h = placed;
            h.Add(wd->Kind());
            // The widget is active and enabled, so IsInteractable is its own flag and the groups'.
            WidgetValues(known, known.selectable && known.selectable->interactable && groupsInteractable, h);
            now.push_back({&go, wd, place.alpha, place.box, place.rect != nullptr, scale, h.value()});
        }
    }
    auto json = [&](const Placed& p) {
        return WidgetJson(PathOf(*p.object), *p.widget, p.alpha, p.scale, p.hasRect ? &p.box : nullptr,
                          canvasSize.y);
    };
    std::vector<Seen>& seen = seen_;
    seen.clear();
    for (const Placed& p : now) seen.push_back({p.widget, p.print});
    if (full || !started_) {
        nlohmann::json widgets = nlohmann::json::array();
        for (const Placed& p : now) widgets.push_back(json(p));
        last_.swap(seen);
        started_ = true;
        return {{"full", true}, {"widgets", std::move(widgets)}};
    }
    // Null until something is put in (an array then): most frames put nothing.
    nlohmann::json removed, added, set;
    bool sameWidgets = now.size() == last_.size();
    for (size_t i = 0; sameWidgets && i < now.size(); ++i) sameWidgets = now[i].widget == last_[i].widget;
    if (sameWidgets) {
        // The common case: the same widgets in the same order, some values moved.
        for (size_t i = 0; i < now.size(); ++i)
            if (now[i].print != last_[i].print) set.push_back({i, json(now[i])});
    } else {
        // A widget is matched to the last list by its address (one destroyed and
        // another made at the same place is the same one only if it writes the
        // same values, which is all the front end sees). Those that keep their
        // order against the ones kept before them stay; the others are removed and
        // added again.
        std::unordered_map<const Widget*, size_t> before;
        before.reserve(last_.size());
        for (size_t i = 0; i < last_.size(); ++i) before.emplace(last_[i].widget, i);
        std::vector<bool> kept(last_.size(), false);
        size_t next = 0;  // the kept ones come from the last list at or after this index
        for (size_t j = 0; j < now.size(); ++j) {
            auto it = before.find(now[j].widget);
            if (it != before.end() && it->second >= next) {
                kept[it->second] = true;
                next = it->second + 1;
                if (now[j].print != last_[it->second].print) set.push_back({j, json(now[j])});
            } else {
                added.push_back(j);
                set.push_back({j, json(now[j])});
            }
        }
        for (size_t i = 0; i < last_.size(); ++i)
            if (!kept[i]) removed.push_back(i);
    }
    last_.swap(seen);
    if (removed.empty() && added.empty() && set.empty()) return nullptr;
    nlohmann::json out = nlohmann::json::object();
    if (!removed.empty()) out["removed"] = std::move(removed);
    if (!added.empty()) out["added"] = std::move(added);
    if (!set.empty()) out["set"] = std::move(set);
    out["count"] = now.size();
    return out;
}

bool ApplyWidgetChanges(nlohmann::json& list, const nlohmann::json& changes) {
    if (!list.is_array() || !changes.is_object()) return false;
    if (changes.value("full", false)) {
        auto w = changes.find("widgets");
        if (w == changes.end() || !w->is_array()) return false;
        list = *w;
        return true;
    }
    auto part = [&](const char* name) {
        auto it = changes.find(name);
        return it != changes.end() && it->is_array() ? *it : nlohmann::json::array();
    };
    nlohmann::json removed = part("removed"), added = part("added"), set = part("set");
    nlohmann::json out = nlohmann::json::array();
    size_t r = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        if (r < removed.size() && removed[r].is_number_unsigned() && removed[r].get<size_t>() == i) {
            ++r;
            continue;
        }
        out.push_back(list[i]);
    }
    if (r != removed.size()) return false;
    for (const nlohmann::json& a : added) {
        if (!a.is_number_unsigned() || a.get<size_t>() > out.size()) return false;
        out.insert(out.begin() + std::ptrdiff_t(a.get<size_t>()), nlohmann::json());
    }
    for (const nlohmann::json& s : set) {
        if (!s.is_array() || s.size() != 2 || !s[0].is_number_unsigned() || s[0].get<size_t>() >= out.size())
            return false;
        out[s[0].get<size_t>()] = s[1];
    }
    auto count = changes.find("count");
    if (count == changes.end() || !count->is_number_unsigned() || count->get<size_t>() != out.size()) return false;
    for (const nlohmann::json& w : out)
        if (w.is_null()) return false;  // an added place left without its widget
    list = std::move(out);
    return true;
}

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

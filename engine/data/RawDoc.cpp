// Indexing of raw designer documents; see RawDoc.h.
#include "engine/data/RawDoc.h"

namespace eng {

using nlohmann::json;

// A key written with an explicit null still gives a non-null pointer, to a JSON null; nullptr
// means the key is absent or the component has no object to search.
const json* RawComponent::Field(const std::string& name) const {
    if (!value || !value->is_object()) return nullptr;
    auto it = value->find(name);
    return it == value->end() ? nullptr : &*it;
}

const RawComponent* RawObject::Find(std::string_view type) const {
    for (auto& c : components)
        if (c.type == type) return &c;
    return nullptr;
}

// The index stores addresses inside the member `root`, so the walk must read `root` and not the
// moved-from `r`.
RawDoc::RawDoc(std::string f, DocKind k, json r) : file(std::move(f)), kind(k), root(std::move(r)) {
    if (kind == DocKind::Scene && root.is_object()) {
        auto it = root.find("objects");
        if (it != root.end() && it->is_array())
            for (size_t i = 0; i < it->size(); ++i) Index((*it)[i], "/objects/" + std::to_string(i), nullptr);
    } else if (kind == DocKind::Template) {
        // The root's pointer is empty, so its first component gets "/components/0" and its first
        // child "/children/0".
        Index(root, "", nullptr);
    }
}

void RawDoc::Index(const json& j, const std::string& pointer, const RawObject* parent) {
    // An entry that is no object is dropped with everything below it; its siblings keep their own
    // array positions in their pointers.
    if (!j.is_object()) return;
    auto o = std::make_unique<RawObject>();
    // Taken before the move below; the unique_ptr keeps this address fixed while `objects` grows
    // during the recursion.
    RawObject* self = o.get();
    self->value = &j;
    self->pointer = pointer;
    self->parent = parent;
    if (auto it = j.find("id"); it != j.end() && it->is_string()) self->id = it->get<std::string>();
    if (auto it = j.find("name"); it != j.end() && it->is_string()) self->name = it->get<std::string>();
    else self->name = self->id;
    if (auto it = j.find("components"); it != j.end() && it->is_array())
        for (size_t i = 0; i < it->size(); ++i) {
            const json& c = (*it)[i];
            // Skipped entries still use up their index: if entry 0 has no string "type", entry 1
            // is stored first but keeps "/components/1".
            if (!c.is_object()) continue;
            auto t = c.find("type");
            if (t == c.end() || !t->is_string()) continue;
            self->components.push_back({t->get<std::string>(), &c, pointer + "/components/" + std::to_string(i), self});
        }
    // Stored before the recursion into the children, which is what puts parents first in
    // `objects`.
    objects.push_back(std::move(o));
    if (parent) const_cast<RawObject*>(parent)->children.push_back(self);
    if (auto it = j.find("children"); it != j.end() && it->is_array())
        for (size_t i = 0; i < it->size(); ++i) Index((*it)[i], pointer + "/children/" + std::to_string(i), self);
}

std::vector<const RawComponent*> RawDoc::Components(std::string_view type) const {
    std::vector<const RawComponent*> out;
    for (auto& o : objects)
        for (auto& c : o->components)
            if (c.type == type) out.push_back(&c);
    return out;
}

// With duplicate ids the first in document order wins; an empty `id` matches the first object
// without one.
const RawObject* RawDoc::FindId(const std::string& id) const {
    for (auto& o : objects)
        if (o->id == id) return o.get();
    return nullptr;
}

std::string RawDoc::AssetType() const {
    if (!root.is_object()) return "";
    auto it = root.find("type");
    return it != root.end() && it->is_string() ? it->get<std::string>() : "";
}

const json* RawDoc::AssetField(const std::string& name) const {
    if (!root.is_object()) return nullptr;
    auto f = root.find("fields");
    if (f == root.end() || !f->is_object()) return nullptr;
    auto it = f->find(name);
    return it == f->end() ? nullptr : &*it;
}

size_t ArrayCount(const json* v) { return v && v->is_array() ? v->size() : 0; }

// Counts through IsSet, so empty strings drop out too: ["a", null, "", 0] gives 2.
size_t NonNullCount(const json* v) {
    size_t n = 0;
    if (v && v->is_array())
        for (auto& e : *v)
            if (IsSet(&e)) ++n;
    return n;
}

// A number written as 3.0 is a float to the parser, so it gives the fallback.
long long IntOr(const json* v, long long fallback) {
    if (v && v->is_number_integer()) return v->get<long long>();
    return fallback;
}

bool BoolOr(const json* v, bool fallback) { return v && v->is_boolean() ? v->get<bool>() : fallback; }

// False, 0 and empty arrays or objects count as set.
bool IsSet(const json* v) {
    if (!v || v->is_null()) return false;
    if (v->is_string()) return !v->get_ref<const std::string&>().empty();
    return true;
}

}  // namespace eng

// The calls designers wire to events (a button's click, a toggle's change, a
// screen's show, a tween's completion...): each must reach an object, a
// component on it and an operation of that component that takes the argument
// given. A broken call does nothing when the game runs but log a warning, so it
// is checked before: one fault per call, at the key of the call that is wrong.
// Needs the component types registered (their events and operations come from
// the type descriptions). A target that names nothing is the loader's fault
// ("dangling reference") and is not reported twice.
// Depends on engine/data/Validator.h, engine/Event.h and the component registry.
#pragma once
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/data/Validator.h"

namespace ktq {

namespace wired {

// Events that hand their one value to a call wired without an argument of its own.
struct CarriedValue {
    const char* component;
    const char* event;
    const char* kind;
};
inline const std::vector<CarriedValue>& CarriedValues() {
    static const std::vector<CarriedValue> table = {{"Toggle", "onValueChanged", "bool"}};
    return table;
}

inline std::string CarriedKind(const std::string& component, const std::string& event) {
    for (const CarriedValue& c : CarriedValues())
        if (component == c.component && event == c.event) return c.kind;
    return "";
}

// Whether a fixed argument suits an operation's argument kind ("" takes none).
inline bool ArgFits(const std::string& kind, const nlohmann::json* arg) {
    if (kind.empty()) return !arg;
    if (!arg) return false;
    if (kind == "int") return arg->is_number_integer();
    if (kind == "float") return arg->is_number();
    if (kind == "bool") return arg->is_boolean();
    if (kind == "string") return arg->is_string();
    return false;  // an operation data cannot hand anything to
}

inline std::string Lower(std::string s) {
    for (char& c : s) c = char(std::tolower((unsigned char)c));
    return s;
}

inline size_t EditDistance(const std::string& a, const std::string& b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diag = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diag = up;
        }
    }
    return row[b.size()];
}

// The name among `names` a misspelling most likely meant, or "".
inline std::string Nearest(const std::string& wrong, const std::vector<std::string>& names) {
    std::string best;
    size_t bestDistance = std::max<size_t>(2, wrong.size() / 3) + 1;
    for (const std::string& n : names) {
        size_t d = EditDistance(Lower(wrong), Lower(n));
        if (d < bestDistance) bestDistance = d, best = n;
    }
    return best;
}

// "#id" or "#id/Child/Grandchild" in the document, or a template's root object;
// nullptr when it leads nowhere.
inline const eng::RawObject* Resolve(const eng::AssetsProject& p, const eng::RawDoc& doc, const std::string& ref) {
    if (ref.empty()) return nullptr;
    if (ref[0] != '#') {
        const eng::RawDoc* t = p.Doc(ref);
        return t && t->kind == eng::DocKind::Template && !t->Objects().empty() ? t->Objects()[0].get() : nullptr;
    }
    std::vector<std::string> steps;
    for (size_t i = 1; i <= ref.size();) {
        size_t j = std::min(ref.find('/', i), ref.size());
        steps.push_back(ref.substr(i, j - i));
        i = j + 1;
    }
    const eng::RawObject* at = doc.FindId(steps[0]);
    for (size_t i = 1; at && i < steps.size(); ++i) {
        const eng::RawObject* next = nullptr;
        for (const eng::RawObject* c : at->children)
            if (c->name == steps[i]) next = c;
        at = next;
    }
    return at;
}

// The component of `o` a call naming `component` reaches: by the name the data
// gives it, or by the registered type that name stands for.
inline const eng::RawComponent* Reached(const eng::RawObject& o, const std::string& component) {
    const eng::ComponentType* wanted = eng::ComponentRegistry::Find(component);
    for (const eng::RawComponent& c : o.components)
        if (c.type == component || (wanted && eng::ComponentRegistry::Find(c.type) == wanted)) return &c;
    return nullptr;
}

inline std::string Join(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
    return out.empty() ? "none" : out;
}

inline void CheckCall(const eng::AssetsProject& p, const eng::RawDoc& d, const eng::RawComponent& from,
                      const std::string& event, const nlohmann::json& call, const std::string& at,
                      eng::RuleReport& r) {
    if (!call.is_object()) return;  // the loader's fault
    for (const char* key : {"target", "component", "method"})
        if (call.contains(key) && !call[key].is_string() && !call[key].is_null()) return;  // the loader's fault
    auto text = [&](const char* key) {
        return call.contains(key) && call[key].is_string() ? call[key].get<std::string>() : std::string();
    };
    const std::string target = text("target"), component = text("component"), method = text("method");
    if (method.empty()) return;  // the loader's fault
    const std::string what = (component.empty() ? "?" : component) + "." + method;
    if (target.empty()) {
        r.Fault(d.file, at + "/target", "expected a target object for the call to " + what + ", found none");
        return;
    }
    const eng::RawObject* obj = Resolve(p, d, target);
    if (!obj) return;  // a dangling reference: the loader reports it
    const eng::RawComponent* reached = component.empty() ? nullptr : Reached(*obj, component);
    if (!reached) {
        std::vector<std::string> carried;
        for (const eng::RawComponent& c : obj->components) carried.push_back(c.type);
        r.Fault(d.file, at + "/component",
                "expected '" + target + "' to carry a " + (component.empty() ? "component" : component) +
                    " for the call to " + what + ", found " + Join(carried));
        return;
    }
    const eng::ComponentType* type = eng::ComponentRegistry::Find(reached->type);
    if (!type || !type->fields) return;  // an unknown component type: the loader reports it
    const eng::MethodInfo* m = type->fields->FindMethod(method);
    if (!m) {
        std::vector<std::string> names;
        for (const eng::MethodInfo& o : type->fields->methods) names.push_back(o.name);
        std::string near = Nearest(method, names);
        r.Fault(d.file, at + "/method",
                component + " has no operation '" + method + "'" +
                    (near.empty() ? " (its operations: " + Join(names) + ")" : " (did you mean '" + near + "'?)"));
        return;
    }
    const nlohmann::json* arg = call.contains("arg") ? &call["arg"] : nullptr;
    if (!arg && !m->argKind.empty() && CarriedKind(from.type, event) == m->argKind) return;
    if (ArgFits(m->argKind, arg)) return;
    std::string takes = m->argKind.empty() ? "no argument"
                        : (m->argKind == "int" ? "an int" : "a " + m->argKind);
    r.Fault(d.file, at + (arg ? "/arg" : ""), what + " takes " + takes + ", given " + (arg ? arg->dump() : "none"));
}

}  // namespace wired

// Every call wired in the scenes and templates of the project.
inline void CheckWiredCalls(const eng::AssetsProject& p, eng::RuleReport& r) {
    static const std::string eventKind = eng::FieldTraits<eng::Event>::Kind();
    for (auto& [path, doc] : p.docs) {
        if (doc->kind != eng::DocKind::Scene && doc->kind != eng::DocKind::Template) continue;
        for (auto& o : doc->Objects())
            for (const eng::RawComponent& c : o->components) {
                const eng::ComponentType* type = eng::ComponentRegistry::Find(c.type);
                if (!type || !type->fields) continue;
                for (const eng::FieldInfo& f : type->fields->fields) {
                    const nlohmann::json* calls = c.Field(f.name);
                    if (f.kind != eventKind || !calls || !calls->is_array()) continue;
                    for (size_t i = 0; i < calls->size(); ++i) {
                        std::string at = c.FieldPointer(f.name) + "/" + std::to_string(i);
                        wired::CheckCall(p, *doc, c, f.name, (*calls)[i], at, r);
                    }
                }
            }
    }
}

}  // namespace ktq

// Persistent calls of events; see Event.h.
#include "engine/Event.h"

#include <nlohmann/json.hpp>

#include "engine/Log.h"

namespace eng {

// The shared null lives for the whole program, so the reference stays valid when the call has no
// argument; otherwise it lasts only as long as the stored argument.
const nlohmann::json& PersistentCall::Argument() const {
    static const nlohmann::json none;
    return arg ? *arg : none;
}

void InvokePersistent(const PersistentCall& call, const nlohmann::json& arg) {
    GameObject* go = call.target.Get();
    if (!go) {
        Log::Warning("Event call '" + call.method + "': its target object is gone");
        return;
    }
    for (auto& cp : go->Components()) {
        Component* comp = cp.get();
        // By the name designers registered, or by the type's own name.
        bool named = comp->Type().name == call.component || ComponentRegistry::Find(call.component) == &comp->Type();
        if (!comp->IsAlive() || !named) continue;
        const MethodInfo* m = comp->Type().fields->FindMethod(call.method);
        // The first live component that matches decides: without the operation on it, the search
        // ends in the warning below.
        if (!m) break;
        m->invoke(comp->Type().self(comp), arg);
        // Return at once: the operation may have added components to this object, and the loop
        // must not go on over a vector that has changed.
        return;
    }
    Log::Warning("Event call: " + call.component + "." + call.method + " not found on '" + go->name + "'");
}

namespace {
void InvokeAll(const std::vector<PersistentCall>& calls, const nlohmann::json& passed) {
    // A fixed argument wins over the event's value: with arg 1 in the data, a toggle passing true
    // still gives 1.
    for (auto& c : calls) InvokePersistent(c, c.arg ? *c.arg : passed);
}
}  // namespace

void InvokePersistentCalls(const std::vector<PersistentCall>& calls) { InvokeAll(calls, nlohmann::json()); }
void InvokePersistentCalls(const std::vector<PersistentCall>& calls, bool value) { InvokeAll(calls, value); }
void InvokePersistentCalls(const std::vector<PersistentCall>& calls, int value) { InvokeAll(calls, value); }
void InvokePersistentCalls(const std::vector<PersistentCall>& calls, float value) { InvokeAll(calls, value); }
void InvokePersistentCalls(const std::vector<PersistentCall>& calls, const std::string& value) {
    InvokeAll(calls, value);
}

void ReadPersistentCalls(std::vector<PersistentCall>& calls, const nlohmann::json& j, ReadContext& c,
                         const std::string& p) {
    if (!j.is_array()) {
        c.Fault(p, "an array of calls {target, component, method, arg}");
        return;
    }
    // Full size first: reading a Ref keeps the address of its field until the target is resolved,
    // and growing the vector later would move it.
    calls.assign(j.size(), PersistentCall{});
    for (size_t i = 0; i < j.size(); ++i) {
        std::string ip = p + "/" + std::to_string(i);
        const auto& call = j[i];
        if (!call.is_object()) {
            c.Fault(ip, "a call {target, component, method, arg}");
            // The faulty entry stays as an empty call, so indices still match the data.
            continue;
        }
        nlohmann::json rest = call;
        nlohmann::json arg = rest.contains("arg") ? rest["arg"] : nlohmann::json();
        rest.erase("arg");
        ReadRecord(DescOf<PersistentCall>(), &calls[i], rest, c, ip);
        // A null argument leaves the pointer empty, so the call takes the event's value.
        if (!arg.is_null()) calls[i].arg = std::make_shared<const nlohmann::json>(std::move(arg));
        if (calls[i].method.empty()) c.Fault(ip + "/method", "the name of an operation");
    }
}

void WritePersistentCalls(const std::vector<PersistentCall>& calls, nlohmann::json& out) {
    // Starting from an array makes an event without calls come out as [] and not as null.
    out = nlohmann::json::array();
    for (auto& call : calls) out.push_back({{"component", call.component}, {"method", call.method}});
}

}  // namespace eng

// Persistent calls of events; see Event.h.
#include "engine/Event.h"

#include "engine/Log.h"

namespace eng {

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
        if (!m) break;
        m->invoke(comp->Type().self(comp), arg);
        return;
    }
    Log::Warning("Event call: " + call.component + "." + call.method + " not found on '" + go->name + "'");
}

}  // namespace eng

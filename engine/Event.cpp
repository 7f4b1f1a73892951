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
        if (!comp->IsAlive() || comp->Type().name != call.component) continue;
        const MethodInfo* m = comp->Type().fields->FindMethod(call.method);
        if (!m) break;
        m->invoke(comp->Type().self(comp), arg);
        return;
    }
    Log::Warning("Event call: " + call.component + "." + call.method + " not found on '" + go->name + "'");
}

}  // namespace eng

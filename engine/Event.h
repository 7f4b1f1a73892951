// Events that scene data wires to operations of components (a button's click, a
// toggle's change): a list of persistent calls, each naming a target object, a
// component type on it, an operation declared with Fields::Method, and an
// optional fixed argument; plus listeners added from code.
//
// In data:  "onClick": [{"target": "menu", "component": "KTQ_MenuManager",
//                         "method": "LoadScene", "arg": 1}]
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/GameObject.h"

namespace eng {

struct PersistentCall {
    Ref<GameObject> target;
    std::string component;
    std::string method;
    nlohmann::json arg;
    static void Describe(Fields<PersistentCall>& f) {
        f.Add("target", &PersistentCall::target);
        f.Add("component", &PersistentCall::component);
        f.Add("method", &PersistentCall::method);
    }
};

// Runs one persistent call; a missing target, component or operation is logged.
void InvokePersistent(const PersistentCall& call, const nlohmann::json& arg);

// `Args` are passed to code listeners; persistent calls get their fixed argument
// or, when they have none and the event carries one value, that value (a
// toggle's state).
template <class... Args>
class EventOf {
public:
    using Listener = std::function<void(Args...)>;
    std::vector<PersistentCall> calls;

    int AddListener(Listener l) {
        listeners.push_back({next, std::move(l)});
        return next++;
    }
    void RemoveListener(int id) {
        for (auto it = listeners.begin(); it != listeners.end(); ++it)
            if (it->first == id) {
                listeners.erase(it);
                return;
            }
    }
    void RemoveAllListeners() { listeners.clear(); }
    size_t ListenerCount() const { return listeners.size() + calls.size(); }

    void Invoke(Args... args) {
        auto ls = listeners;  // a listener may change the list
        for (auto& [id, l] : ls) l(args...);
        nlohmann::json passed;
        if constexpr (sizeof...(Args) == 1) passed = nlohmann::json(args...);
        for (auto& c : calls) InvokePersistent(c, c.arg.is_null() ? passed : c.arg);
    }

private:
    std::vector<std::pair<int, Listener>> listeners;
    int next = 1;
};

using Event = EventOf<>;

template <class... Args>
struct FieldTraits<EventOf<Args...>> {
    static constexpr bool hasRefs = true;
    static std::string Kind() { return "event (array of calls)"; }
    static void Read(EventOf<Args...>* f, const nlohmann::json& j, ReadContext& c, const std::string& p) {
        if (!j.is_array()) {
            c.Fault(p, "an array of calls {target, component, method, arg}");
            return;
        }
        f->calls.assign(j.size(), PersistentCall{});
        for (size_t i = 0; i < j.size(); ++i) {
            std::string ip = p + "/" + std::to_string(i);
            const auto& call = j[i];
            if (!call.is_object()) {
                c.Fault(ip, "a call {target, component, method, arg}");
                continue;
            }
            nlohmann::json rest = call;
            nlohmann::json arg = rest.contains("arg") ? rest["arg"] : nlohmann::json();
            rest.erase("arg");
            ReadRecord(DescOf<PersistentCall>(), &f->calls[i], rest, c, ip);
            f->calls[i].arg = arg;
            if (f->calls[i].method.empty()) c.Fault(ip + "/method", "the name of an operation");
        }
    }
    static void Remap(EventOf<Args...>* f, const RemapTable& t) {
        for (auto& call : f->calls) FieldTraits<Ref<GameObject>>::Remap(&call.target, t);
    }
    static nlohmann::json Write(const EventOf<Args...>* f) {
        auto a = nlohmann::json::array();
        for (auto& call : f->calls) a.push_back({{"component", call.component}, {"method", call.method}});
        return a;
    }
};

}  // namespace eng

// Events that scene data wires to operations of components (a button's click, a
// toggle's change): a list of persistent calls, each naming a target object, a
// component type on it, an operation declared with Fields::Method, and an
// optional fixed argument; plus listeners added from code.
//
// In data:  "onClick": [{"target": "menu", "component": "KTQ_MenuManager",
//                         "method": "LoadScene", "arg": 1}]
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/FreeList.h"
#include "engine/GameObject.h"
#include "engine/NotCopied.h"

namespace eng {

struct PersistentCall {
    Ref<GameObject> target;
    std::string component;
    std::string method;
    // The fixed argument from data, shared by the copies of an instantiated
    // template; null when the call has none (or data gives null).
    std::shared_ptr<const nlohmann::json> arg;
    // The fixed argument, or a null value.
    const nlohmann::json& Argument() const;
    static void Describe(Fields<PersistentCall>& f) {
        f.Add("target", &PersistentCall::target);
        f.Add("component", &PersistentCall::component);
        f.Add("method", &PersistentCall::method);
    }
};

// Runs one persistent call; a missing target, component or operation is logged.
void InvokePersistent(const PersistentCall& call, const nlohmann::json& arg);
// Runs each call with its fixed argument or, when it has none, the value the
// event carries (none, or a toggle's state...).
void InvokePersistentCalls(const std::vector<PersistentCall>& calls);
void InvokePersistentCalls(const std::vector<PersistentCall>& calls, bool value);
void InvokePersistentCalls(const std::vector<PersistentCall>& calls, int value);
void InvokePersistentCalls(const std::vector<PersistentCall>& calls, float value);
void InvokePersistentCalls(const std::vector<PersistentCall>& calls, const std::string& value);
// An event's calls from data: an array of {target, component, method, arg}.
void ReadPersistentCalls(std::vector<PersistentCall>& calls, const nlohmann::json& j, ReadContext& c,
                         const std::string& p);
void WritePersistentCalls(const std::vector<PersistentCall>& calls, nlohmann::json& out);

// `Args` are passed to code listeners; persistent calls get their fixed argument
// or, when they have none and the event carries one value, that value (a
// toggle's state).
template <class... Args>
class EventOf {
public:
    using Listener = std::function<void(Args...)>;
    std::vector<PersistentCall> calls;

    EventOf() = default;
    // A copy calls copies of the listeners, each with state of its own.
    EventOf(const EventOf& o) : calls(o.calls), next(o.next) { CopyListeners(o); }
    EventOf& operator=(const EventOf& o) {
        if (this != &o) {
            calls = o.calls;
            next = o.next;
            CopyListeners(o);
        }
        return *this;
    }

    // Any callable taking Args; it is kept as it is, in a block from the free lists
    // (no std::function around it), so that connecting a listener on every spawn
    // allocates nothing once as many were connected before.
    template <class F>
    int AddListener(F&& l) {
        using Stored = Callable<std::decay_t<F>>;
        listeners.push_back({next, std::allocate_shared<Stored>(freelist::Allocator<Stored>(), std::forward<F>(l))});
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
        // A listener may change the list, so the listeners of the moment are called
        // from a copy. The outermost call copies into a buffer the event keeps (no
        // allocation once it has grown: events fire in every frame); a nested call
        // makes its own.
        if (!listeners.empty()) {
            if (invoking_) {
                auto ls = listeners;
                for (auto& [id, l] : ls) (*l)(args...);
            } else {
                struct Done {
                    EventOf* e;
                    ~Done() {
                        e->scratch_.clear();
                        e->invoking_ = false;
                    }
                } done{this};
                invoking_ = true;
                scratch_.assign(listeners.begin(), listeners.end());
                for (auto& [id, l] : scratch_) (*l)(args...);
            }
        }
        if constexpr (sizeof...(Args) == 1)
            InvokePersistentCalls(calls, args...);
        else
            InvokePersistentCalls(calls);
    }

private:
    struct CallableBase {
        virtual ~CallableBase() = default;
        virtual void operator()(Args... args) const = 0;
        virtual std::shared_ptr<const CallableBase> Copy() const = 0;
    };
    template <class F>
    struct Callable final : CallableBase {
        template <class G>
        explicit Callable(G&& g) : f(std::forward<G>(g)) {}
        void operator()(Args... args) const override { f(args...); }
        std::shared_ptr<const CallableBase> Copy() const override {
            return std::allocate_shared<Callable>(freelist::Allocator<Callable>(), f);
        }
        mutable F f;  // a listener may keep state of its own between calls
    };
    void CopyListeners(const EventOf& o) {
        listeners.clear();  // its room is kept
        for (const auto& [id, l] : o.listeners) listeners.push_back({id, l->Copy()});
    }
    // Each listener is held through a shared pointer, so that the copy a call makes
    // of the list takes no allocation whatever the listener captured.
    using Held = std::pair<int, std::shared_ptr<const CallableBase>>;
    std::vector<Held> listeners;
    int next = 1;
    // The copy the outermost Invoke calls from (a copy of the event starts with an
    // empty one; an assigned one keeps its own room), and whether one is running.
    struct Scratch : std::vector<Held> {
        Scratch() = default;
        Scratch(const Scratch&) : std::vector<Held>() {}
        Scratch& operator=(const Scratch&) {
            this->clear();
            return *this;
        }
    };
    Scratch scratch_;
    NotCopied<bool> invoking_;
};

using Event = EventOf<>;

template <class... Args>
struct FieldTraits<EventOf<Args...>> {
    static constexpr bool hasRefs = true;
    static std::string Kind() { return "event (array of calls)"; }
    static void Read(EventOf<Args...>* f, const nlohmann::json& j, ReadContext& c, const std::string& p) {
        ReadPersistentCalls(f->calls, j, c, p);
    }
    static void Remap(EventOf<Args...>* f, const RemapTable& t) {
        for (auto& call : f->calls) FieldTraits<Ref<GameObject>>::Remap(&call.target, t);
    }
    static void Write(const EventOf<Args...>* f, nlohmann::json& out) { WritePersistentCalls(f->calls, out); }
};

}  // namespace eng

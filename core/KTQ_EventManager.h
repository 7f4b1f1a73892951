// The game's string-keyed event bus: parameterless callbacks registered under a
// name and raised by name, through static operations only. The manager is the
// component placed in the scene; it is found on first use and goes with its scene,
// taking every registration with it. Depends on the engine (components, log).
#pragma once
#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Ref.h"

class KTQ_EventManager : public eng::Component {
public:
    // A parameterless callback that knows what it is, so that StopListening can
    // find every registration of it:
    //   - a plain function (or a lambda without captures) is itself;
    //   - (object, member) is that member on that object; on an engine object the
    //     call is skipped once the object is destroyed;
    //   - any other callable is the listener made from it and its copies.
    class Listener {
    public:
        Listener(void (*function)()) : call(function) { SetKey(reinterpret_cast<const void*>(function), nullptr); }

        template <class C>
        Listener(C* object, void (C::*method)()) {
            if constexpr (std::is_base_of_v<eng::Object, C>) {
                eng::Ref<C> target(object);
                call = [target, method] {
                    if (C* live = target.Get()) (live->*method)();
                };
            } else {
                call = [object, method] { (object->*method)(); };
            }
            static_assert(sizeof(method) <= sizeof(std::array<unsigned char, 4 * sizeof(void*)>));
            SetKey(object, &typeid(C));
            std::memcpy(methodBytes.data(), &method, sizeof(method));
        }

        template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Listener> &&
                                                    !std::is_convertible_v<F, void (*)()> &&
                                                    std::is_invocable_r_v<void, std::decay_t<F>&>>>
        Listener(F&& callable) : call(std::forward<F>(callable)) {
            auto token = std::make_shared<char>(0);
            SetKey(token.get(), nullptr);
            identity = std::move(token);
        }

        // A captureless lambda: the same function wherever it is passed.
        template <class F, class = void, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Listener> &&
                                                                  !std::is_pointer_v<std::decay_t<F>> &&
                                                                  std::is_convertible_v<F, void (*)()>>>
        Listener(F&& callable) : Listener(static_cast<void (*)()>(callable)) {}

        void operator()() const {
            if (call) call();
        }
        bool operator==(const Listener& other) const {
            return key == other.key && type == other.type && methodBytes == other.methodBytes;
        }

    private:
        void SetKey(const void* k, const std::type_info* t) {
            key = k;
            type = t;
        }
        std::function<void()> call;
        const void* key = nullptr;
        const std::type_info* type = nullptr;
        std::array<unsigned char, 4 * sizeof(void*)> methodBytes{};
        std::shared_ptr<const void> identity;
    };

    // An ordered list of parameterless callbacks: raising it calls each in the
    // order added; a callback added twice is held and called twice.
    class EventObject {
    public:
        void AddListener(const Listener& listener) { listeners.push_back(listener); }
        // Removes every registration of `listener`.
        void RemoveListener(const Listener& listener);
        // Calls the listeners registered when the raise began, in order.
        void Invoke() const;
        size_t ListenerCount() const { return listeners.size(); }

    private:
        std::vector<Listener> listeners;
    };

    std::optional<std::map<std::string, EventObject>> eventDictionary;
    static inline thread_local eng::Ref<KTQ_EventManager> eventManager;

    KTQ_EventManager() = default;
    // A copy (an instantiated template) starts without events, like a new manager.
    KTQ_EventManager(const KTQ_EventManager& other) : eng::Component(other) {}
    KTQ_EventManager& operator=(const KTQ_EventManager&) = delete;  // its copy is hand-written: never reused

    // The registered manager, searched for among the active objects of the loaded
    // scenes while none is registered; logs an error and answers none when there
    // is no active manager.
    static KTQ_EventManager* instance();

    static void StartListening(const std::string& eventName, const Listener& listener);
    // Returns at once when no live manager is registered (no search, no log).
    static void StopListening(const std::string& eventName, const Listener& listener);
    // Calls the event's listeners synchronously, in registration order; a name
    // without an event does nothing.
    static void TriggerEvent(const std::string& eventName);

private:
    void Init();
};

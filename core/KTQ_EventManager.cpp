// The event bus's lookup and its three static operations; see KTQ_EventManager.h.
#include "core/KTQ_EventManager.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/World.h"

void KTQ_EventManager::EventObject::RemoveListener(const Listener& listener) {
    std::erase_if(listeners, [&](const Listener& l) { return l == listener; });
}

void KTQ_EventManager::EventObject::Invoke() const {
    // A copy: a listener may add or remove listeners, or tear the manager down.
    auto current = listeners;
    // A listener removed during this raise is still called in it, and one added waits for the next
    // raise.
    for (const auto& l : current) l();
}

// The reference tests false once its manager is destroyed, so the next call searches again and can
// pick up the manager of a newly loaded scene.
KTQ_EventManager* KTQ_EventManager::instance() {
    if (eventManager) return eventManager.Get();
    eventManager = eng::FindObjectOfType<KTQ_EventManager>();
    if (eventManager) {
        // Must happen before the manager is handed out: the static operations dereference the
        // dictionary without checking it.
        eventManager->Init();
    } else {
        eng::Log::Error("There needs to be one active EventManger script on a GameObject in your scene.");
    }
    return eventManager.Get();
}

void KTQ_EventManager::Init() {
    // Creates the dictionary only once, so a repeated call keeps the existing registrations.
    if (!eventDictionary) eventDictionary.emplace();
}

void KTQ_EventManager::StartListening(const std::string& eventName, const Listener& listener) {
    KTQ_EventManager* manager = instance();
    if (!manager) return;
    auto& map = *manager->eventDictionary;
    auto it = map.find(eventName);
    if (it != map.end()) {
        it->second.AddListener(listener);
        return;
    }
    EventObject event;
    event.AddListener(listener);
    map.emplace(eventName, std::move(event));
}

void KTQ_EventManager::StopListening(const std::string& eventName, const Listener& listener) {
    // Checked before instance(), which would otherwise search and log an error when a listener
    // unregisters after the manager has gone.
    if (!eventManager) return;
    KTQ_EventManager* manager = instance();
    auto& map = *manager->eventDictionary;
    auto it = map.find(eventName);
    if (it != map.end()) it->second.RemoveListener(listener);
}

void KTQ_EventManager::TriggerEvent(const std::string& eventName) {
    KTQ_EventManager* manager = instance();
    if (!manager) return;
    auto& map = *manager->eventDictionary;
    auto it = map.find(eventName);
    if (it == map.end()) return;
    it->second.Invoke();
}

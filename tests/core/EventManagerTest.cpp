// The event bus: lookup of the scene's manager (and the error without one),
// listener order and duplicates, removal of every registration of a callback,
// and the loss of all registrations with the manager's scene.
#include "core/KTQ_EventManager.h"
#include "tests/core/GameTestSupport.h"

using gametest::GameTest;

namespace {

const char* const kNoManager = "There needs to be one active EventManger script on a GameObject in your scene.";

std::vector<std::string>* gCalls = nullptr;
void CallA() { gCalls->push_back("A"); }
void CallB() { gCalls->push_back("B"); }

struct EventBus : GameTest {
    std::vector<std::string> calls;
    KTQ_EventManager* manager = nullptr;
    EventBus() { gCalls = &calls; }
    ~EventBus() override { gCalls = nullptr; }
    void PlaceManager() { manager = Make<KTQ_EventManager>("EventManager"); }
};

// A component that listens with one of its members.
struct Hearer : eng::Component {
    int heard = 0;
    void OnRewarded() { ++heard; }
};

}  // namespace

TEST_F(EventBus, TriggeringAnUnregisteredNameDoesNothingAndLogsNothing) {
    PlaceManager();
    KTQ_EventManager::StartListening("OTHER", CallA);
    eng::Log::Clear();
    KTQ_EventManager::TriggerEvent("REWARDED_PLAYED");
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(eng::Log::Lines().empty());
    EXPECT_EQ(manager->eventDictionary->count("REWARDED_PLAYED"), 0u) << "a trigger creates no event";
}

TEST_F(EventBus, ListenersRunInOrderAddedAndDuplicatesRunTwice) {
    PlaceManager();
    KTQ_EventManager::StartListening("E", CallB);
    KTQ_EventManager::StartListening("E", CallA);
    KTQ_EventManager::StartListening("E", CallB);
    KTQ_EventManager::TriggerEvent("E");
    EXPECT_EQ(calls, (std::vector<std::string>{"B", "A", "B"}));
}

TEST_F(EventBus, OneStopListeningRemovesEveryRegistrationAndKeepsTheEvent) {
    PlaceManager();
    KTQ_EventManager::StartListening("E", CallA);
    KTQ_EventManager::StartListening("E", CallA);
    KTQ_EventManager::StartListening("E", CallB);
    KTQ_EventManager::StopListening("E", CallA);
    KTQ_EventManager::TriggerEvent("E");
    EXPECT_EQ(calls, std::vector<std::string>{"B"});
    KTQ_EventManager::StopListening("E", CallB);
    ASSERT_EQ(manager->eventDictionary->count("E"), 1u) << "the emptied event stays in the map";
    EXPECT_EQ(manager->eventDictionary->at("E").ListenerCount(), 0u);
    KTQ_EventManager::StopListening("never", CallB);  // no event: no effect
    EXPECT_TRUE(eng::Log::Lines().empty());
}

// Callbacks that are not plain functions: a listener object and its copies are one
// callback; a member on a component is that member on that component.
TEST_F(EventBus, ListenerIdentityForCapturingAndMemberCallbacks) {
    PlaceManager();
    int n = 0;
    KTQ_EventManager::Listener counting([&n] { ++n; });
    KTQ_EventManager::Listener copy = counting;
    KTQ_EventManager::StartListening("E", counting);
    KTQ_EventManager::StartListening("E", copy);
    KTQ_EventManager::StartListening("E", [&n] { n += 100; });  // a different callback
    Hearer* h1 = Make<Hearer>("h1");
    Hearer* h2 = Make<Hearer>("h2");
    KTQ_EventManager::StartListening("E", {h1, &Hearer::OnRewarded});
    KTQ_EventManager::StartListening("E", {h2, &Hearer::OnRewarded});
    KTQ_EventManager::TriggerEvent("E");
    EXPECT_EQ(n, 102);
    EXPECT_EQ(h1->heard, 1);

    KTQ_EventManager::StopListening("E", counting);
    KTQ_EventManager::StopListening("E", {h1, &Hearer::OnRewarded});
    KTQ_EventManager::TriggerEvent("E");
    EXPECT_EQ(n, 202);
    EXPECT_EQ(h1->heard, 1);
    EXPECT_EQ(h2->heard, 2);
}

// A component that forgot to stop listening is not called after it is destroyed.
TEST_F(EventBus, MemberListenerOfDestroyedComponentIsSkipped) {
    PlaceManager();
    Hearer* h = Make<Hearer>("h");
    KTQ_EventManager::StartListening("E", {h, &Hearer::OnRewarded});
    KTQ_EventManager::StartListening("E", CallA);
    world.Destroy(h->gameObject());
    Frames(1);
    KTQ_EventManager::TriggerEvent("E");  // under the sanitizers: no use after free
    EXPECT_EQ(calls, std::vector<std::string>{"A"});
}

TEST_F(EventBus, WithoutManagerEachTriggerLogsOnceAndStopListeningLogsNothing) {
    KTQ_EventManager::StartListening("E", CallA);
    EXPECT_EQ(eng::Log::Count(kNoManager, eng::LogLevel::Error), 1);
    for (int i = 0; i < 3; ++i) KTQ_EventManager::TriggerEvent("E");
    EXPECT_EQ(eng::Log::Count(kNoManager, eng::LogLevel::Error), 4);
    KTQ_EventManager::StopListening("E", CallA);
    EXPECT_EQ(eng::Log::Lines().size(), 4u) << "StopListening does not search, so it logs nothing";
    EXPECT_TRUE(calls.empty());

    // A manager placed later is found on the next use; nothing was stored before.
    PlaceManager();
    KTQ_EventManager::TriggerEvent("E");
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(KTQ_EventManager::instance(), manager);
    EXPECT_EQ(eng::Log::Lines().size(), 4u);
}

TEST_F(EventBus, InactiveManagerIsNotFound) {
    PlaceManager();
    manager->gameObject()->SetActive(false);
    EXPECT_EQ(KTQ_EventManager::instance(), nullptr);
    EXPECT_EQ(eng::Log::Count(kNoManager, eng::LogLevel::Error), 1);
}

TEST_F(EventBus, SceneChangeDropsTheListenersOfThePreviousScene) {
    world.scenes.SetBuildList({
        {"A", [](eng::World& w, int) { return w.CreateObject("bus")->AddComponent<KTQ_EventManager>() != nullptr; }},
        {"B", [](eng::World& w, int) { return w.CreateObject("bus")->AddComponent<KTQ_EventManager>() != nullptr; }},
    });
    ASSERT_TRUE(world.scenes.LoadSceneNow(0));
    KTQ_EventManager::StartListening("E", CallA);
    ASSERT_TRUE(world.scenes.LoadSceneNow(1));
    EXPECT_FALSE(KTQ_EventManager::eventManager) << "the manager went with its scene";

    KTQ_EventManager::StopListening("E", CallA);  // while unregistered: returns at once, no search
    EXPECT_FALSE(KTQ_EventManager::eventManager);
    KTQ_EventManager::StartListening("E", CallB);
    EXPECT_NE(KTQ_EventManager::instance(), nullptr) << "the new scene's manager";
    KTQ_EventManager::TriggerEvent("E");
    EXPECT_EQ(calls, std::vector<std::string>{"B"});
    EXPECT_EQ(eng::Log::Count(kNoManager, eng::LogLevel::Error), 0);
}

TEST_F(EventBus, EmptyNameIsAnOrdinaryKey) {
    PlaceManager();
    KTQ_EventManager::StartListening("", CallA);
    KTQ_EventManager::TriggerEvent("");
    KTQ_EventManager::TriggerEvent(" ");
    EXPECT_EQ(calls, std::vector<std::string>{"A"});
}

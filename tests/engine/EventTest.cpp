// Events wired to component operations by name, as scene data wires them.
#include "engine/Event.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "tests/engine/WorldFixture.h"

using namespace eng;
using enginetest::WorldTest;

namespace {
struct Receiver : Component {
    int level = -1;
    bool pinged = false;
    void LoadLevel(int n) { level = n; }
    void Ping() { pinged = true; }
    static void Describe(Fields<Receiver>& f) {
        f.Method("LoadLevel", &Receiver::LoadLevel);
        f.Method("Ping", &Receiver::Ping);
    }
};
}  // namespace

TEST_F(WorldTest, PersistentCallsReachOperationsByNameWithTheirArgument) {
    GameObject* go = world.CreateObject("menu");
    auto* r = go->AddComponent<Receiver>();
    EventOf<bool> ev;
    ev.calls.push_back({go, ComponentTypeOf<Receiver>().name, "LoadLevel", std::make_shared<const nlohmann::json>(3)});
    ev.calls.push_back({go, ComponentTypeOf<Receiver>().name, "Ping", nullptr});
    bool heard = false;
    ev.AddListener([&](bool on) { heard = on; });
    ev.Invoke(true);
    EXPECT_EQ(r->level, 3);
    EXPECT_TRUE(r->pinged);
    EXPECT_TRUE(heard);
}

TEST_F(WorldTest, PersistentCallToMissingOperationIsLoggedNotFatal) {
    GameObject* go = world.CreateObject("menu");
    go->AddComponent<Receiver>();
    Event ev;
    ev.calls.push_back({go, "Receiver", "NoSuch", nullptr});
    ev.Invoke();
    ASSERT_FALSE(Log::Lines().empty());
    EXPECT_EQ(Log::Lines().back().level, LogLevel::Warning);
}

// The listeners of the moment are called, whatever a listener does to the list: one
// removed during the call is still called this time, one added is called next time;
// a nested call sees the list as it is then.
TEST(EventListeners, ChangesDuringACallTakeEffectOnTheNextOne) {
    EventOf<int> ev;
    std::vector<std::string> seen;
    int second = 0, added = 0;
    ev.AddListener([&](int n) {
        seen.push_back("first " + std::to_string(n));
        if (n == 1) {
            ev.RemoveListener(second);
            added = ev.AddListener([&](int m) { seen.push_back("added " + std::to_string(m)); });
            ev.Invoke(2);  // nested: the list as it is now
        }
    });
    second = ev.AddListener([&](int n) { seen.push_back("second " + std::to_string(n)); });
    ev.Invoke(1);
    ev.Invoke(3);
    EXPECT_EQ(seen, (std::vector<std::string>{"first 1", "first 2", "added 2", "second 1", "first 3", "added 3"}));
    EXPECT_GT(added, 0);
}

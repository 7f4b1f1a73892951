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

// Range sensor: detected and lost events once per entry and exit, the tag and
// layer filters, the immediate pass, objects of rigid bodies, and listeners that
// pulse again or destroy what they see.
#include <gtest/gtest.h>

#include "engine/physics/Physics.h"
#include "kits/sensors/RangeSensor.h"
#include "tests/engine/WorldFixture.h"

using namespace eng;
using kit::RangeSensor;

namespace {

// Puts a RangeSensor on an object of its own and moves small sphere targets around it. Two
// listeners write what the sensor raises into one log, "+name" for a detection and "-name" for a
// loss, so a test checks both the order and the number of events by comparing strings. Each test
// sets the filters or pulse mode first, places targets, then steps frames or calls Pulse, and
// reads the log beside the sensor's own list of detected objects.
struct SensorTest : enginetest::WorldTest {
    std::vector<std::string> events;
    RangeSensor* sensor = nullptr;

    void SetUp() override {
        GameObject* eye = world.CreateObject("eye");
        eye->AddComponent<SphereCollider>();  // the sensor's own object is never detected
        sensor = eye->AddComponent<RangeSensor>();
        sensor->SensorRange = 5;
        sensor->OnDetected.AddListener([this](GameObject* go, RangeSensor* s) {
            EXPECT_EQ(s, sensor);
            events.push_back("+" + go->name);
        });
        sensor->OnLostDetection.AddListener([this](GameObject* go, RangeSensor*) { events.push_back("-" + go->name); });
    }
    // The radius of 0.5 counts towards the range: with SensorRange 5, a target on an axis is
    // detected while its centre is nearer than about 5.5.
    GameObject* Target(const std::string& name, const std::string& tag, Vector3 pos, int layer = 0) {
        GameObject* go = world.CreateObject(name);
        go->tag = tag;
        go->layer = layer;
        go->transform()->SetPosition(pos);
        go->AddComponent<SphereCollider>()->radius = 0.5f;
        return go;
    }
};

TEST_F(SensorTest, DetectedAndLostOnceEachWithTagFilter) {
    sensor->AllowedTags = {"Enemy"};
    GameObject* enemy = Target("enemy", "Enemy", {20, 0, 0});
    // Well within range, so only the tag filter keeps it out of the log; the enemy has the right
    // tag but is too far away.
    GameObject* crate = Target("crate", "Untagged", {2, 0, 0});
    Frames(2);
    EXPECT_TRUE(events.empty());
    enemy->transform()->SetPosition({4, 0, 0});  // within range plus its radius
    Frames(5);
    EXPECT_EQ(events, (std::vector<std::string>{"+enemy"}));
    EXPECT_EQ(sensor->GetDetected(), (std::vector<GameObject*>{enemy}));
    // The nearest point of the sphere is at 5.6 - 0.5 = 5.1, beyond 5.
    enemy->transform()->SetPosition({5.6f, 0, 0});  // just out
    Frames(5);
    EXPECT_EQ(events, (std::vector<std::string>{"+enemy", "-enemy"}));
    EXPECT_TRUE(sensor->GetDetected().empty());
    // Here the nearest point is at 5.4 - 0.5 = 4.9.
    enemy->transform()->SetPosition({5.4f, 0, 0});  // just in again
    Frames(1);
    EXPECT_EQ(events.size(), 3u);
    // Deactivation is a loss; destruction just leaves the list.
    enemy->SetActive(false);
    Frames(1);
    EXPECT_EQ(events.back(), "-enemy");
    enemy->SetActive(true);
    Frames(1);
    EXPECT_EQ(events.back(), "+enemy");
    world.Destroy(enemy);
    Frames(2);
    // The log holds + - + - + by now; a sixth entry would mean that destruction was raised as a
    // loss.
    EXPECT_EQ(events.size(), 5u);
    EXPECT_TRUE(sensor->GetDetected().empty());
    (void)crate;
}

TEST_F(SensorTest, PulseFindsAtOnceInManualMode) {
    sensor->PulseMode = RangeSensor::PulseModes::Manual;
    GameObject* a = Target("a", "Untagged", {1, 0, 0});
    Frames(3);
    EXPECT_TRUE(events.empty());  // manual: nothing without a pulse
    // No frame runs between the pulse and the check, so the events must be raised inside the call
    // itself.
    sensor->Pulse();
    EXPECT_EQ(events, (std::vector<std::string>{"+a"}));
    EXPECT_TRUE(sensor->IsDetected(a));
    sensor->Pulse();
    EXPECT_EQ(events.size(), 1u);  // still there: nothing new
    // Again no frame follows: the pulse has to see the new position straight from the moved
    // transform.
    a->transform()->SetPosition({50, 0, 0});
    sensor->Pulse();
    EXPECT_EQ(events, (std::vector<std::string>{"+a", "-a"}));
}

TEST_F(SensorTest, FixedIntervalPulsesOnItsBeat) {
    sensor->PulseMode = RangeSensor::PulseModes::FixedInterval;
    sensor->PulseInterval = 0.1f;
    GameObject* a = Target("a", "Untagged", {1, 0, 0});
    Frames(1);  // the first update pulses at once
    EXPECT_EQ(events.size(), 1u);
    a->transform()->SetPosition({50, 0, 0});
    Frames(4);  // 0.08 s after it
    EXPECT_EQ(events.size(), 1u);
    Frames(1);  // 0.10 s
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(SensorTest, LayersRigidBodiesAndOwnObject) {
    LayerMask::SetLayerName(9, "Body");
    sensor->DetectsOnLayers = LayerMask::GetMask({"Body"});
    Target("wall", "Untagged", {1, 0, 0}, 0);  // wrong layer
    GameObject* agent = world.CreateObject("agent");
    agent->transform()->SetPosition({2, 0, 0});
    agent->AddComponent<Rigidbody>()->isKinematic = true;
    // Only the limbs are on layer 9, the agent is not: the mask is matched against the collider's
    // object, while the event names the object that holds the rigid body.
    GameObject* limb = world.CreateObject("limb", agent->transform());
    limb->layer = 9;
    limb->AddComponent<SphereCollider>();
    GameObject* limb2 = world.CreateObject("limb2", agent->transform());
    limb2->layer = 9;
    limb2->AddComponent<SphereCollider>();
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"+agent"}));  // one object for the whole body
}

TEST_F(SensorTest, ListenerThatPulsesAgainOrDestroysRaisesNoDuplicates) {
    sensor->PulseMode = RangeSensor::PulseModes::Manual;
    GameObject* a = Target("a", "Untagged", {1, 0, 0});
    Target("b", "Untagged", {-1, 0, 0});
    // Added after the fixture's listener, so "+a" is logged before the nested pulse starts. That
    // pulse must not report a again, and b must come up once, whichever of the two pulses reaches
    // it.
    sensor->OnDetected.AddListener([this, a](GameObject* go, RangeSensor* s) {
        if (go == a) {
            s->Pulse();  // a death pulse from inside an event
            World::Current().Destroy(a);
        }
    });
    sensor->Pulse();
    EXPECT_EQ(events, (std::vector<std::string>{"+a", "+b"}));
    Frames(1);
    // With a gone, this pulse must raise neither a loss for a nor a second detection of b.
    sensor->Pulse();
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(SensorTest, CopyKeepsSettingsNotListenersOrDetections) {
    sensor->PulseMode = RangeSensor::PulseModes::Manual;
    Target("a", "Untagged", {1, 0, 0});
    sensor->Pulse();
    // The source has one detection and a listener at this point, so the empty results below show
    // that neither was copied. At 100 units the copy is also far from a.
    GameObject* copy = world.Instantiate(sensor->gameObject(), {100, 0, 0}, Quaternion::Identity());
    auto* s2 = copy->GetComponent<RangeSensor>();
    ASSERT_NE(s2, nullptr);
    EXPECT_EQ(s2->SensorRange, 5);
    EXPECT_TRUE(s2->GetDetected().empty());
    EXPECT_EQ(s2->OnDetected.ListenerCount(), 0u);
}

}  // namespace

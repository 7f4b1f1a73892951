// Every physics, media and kit type of this layer is registered by name and can be
// added to an object.
#include <gtest/gtest.h>

#include "kits/sensors/RegisterPhysicsAndKits.h"
#include "tests/engine/WorldFixture.h"

using namespace eng;

namespace {

struct RegistrationTest : enginetest::WorldTest {};

TEST_F(RegistrationTest, EveryTypeIsRegisteredByName) {
    kit::RegisterPhysicsAndKitsComponents();
    for (const char* name : {"SphereCollider", "BoxCollider", "CapsuleCollider", "CharacterController", "Rigidbody",
                             "Rigidbody2D", "AudioSource", "AudioListener", "Animator", "RangeSensor", "RadarMarker",
                             "FlyThrough"}) {
        const ComponentType* t = ComponentRegistry::Find(name);
        ASSERT_NE(t, nullptr) << name;
        ASSERT_NE(t->create, nullptr) << name;
        GameObject* go = world.CreateObject(name);
        EXPECT_NE(go->AddComponent(*t), nullptr) << name;
    }
    Frames(2);
}

}  // namespace

// Animator parameters (damping, types, triggers) and clips that end in a message
// to their object.
#include <gtest/gtest.h>

#include "engine/Time.h"
#include "engine/animator/Animator.h"
#include "tests/engine/WorldFixture.h"

using namespace eng;

namespace {

struct AnimatorTest : enginetest::WorldTest {};

TEST_F(AnimatorTest, AnimatorDampingConvergesWithoutOvershoot) {
    auto* anim = world.CreateObject("rig")->AddComponent<Animator>();
    float prev = 0;
    for (int i = 0; i < 200; ++i) {
        anim->SetFloat("speed", 4, 2, 0.1f);
        float v = anim->GetFloat("speed");
        EXPECT_GE(v, prev);
        EXPECT_LE(v, 4.0f);
        prev = v;
        if (i == 19) {
            EXPECT_LT(v, 3.9f) << "still on its way after two damping times";
        }
    }
    EXPECT_NEAR(anim->GetFloat("speed"), 4, 1e-2f);
    anim->SetFloat("speed", 1, 0, 0.1f);  // no damping: at once
    EXPECT_EQ(anim->GetFloat("speed"), 1);
    anim->SetFloat("speed", 1, 2, 0);  // no time: no change
    EXPECT_EQ(anim->GetFloat("speed"), 1);
}

TEST_F(AnimatorTest, AnimatorParameterTypesAndTriggers) {
    auto* anim = world.CreateObject("plant")->AddComponent<Animator>();
    anim->SetBool("Attack", true);
    anim->SetInteger("Phase", 3);
    EXPECT_TRUE(anim->GetBool("Attack"));
    EXPECT_EQ(anim->GetInteger("Phase"), 3);
    EXPECT_FALSE(anim->GetBool("Unknown"));
    anim->SetFloat("Attack", 2);  // wrong type: refused
    EXPECT_TRUE(Log::Contains("Animator: parameter \"Attack\" on plant is a bool, not a float", LogLevel::Warning));
    EXPECT_TRUE(anim->GetBool("Attack"));
    anim->SetTrigger("jump");
    EXPECT_TRUE(anim->GetTrigger("jump"));
    EXPECT_TRUE(anim->ConsumeTrigger("jump"));
    EXPECT_FALSE(anim->ConsumeTrigger("jump"));
    ASSERT_EQ(anim->Parameters().size(), 3u);
    EXPECT_EQ(anim->Parameters()[0].name, "Attack");
}

namespace {
// Takes a clip's end message the way the plant's attack flag does.
struct ClipEnd : Component {
    int ends = 0;
    double lastAt = -1;
    void Clear() {
        ++ends;
        lastAt = Time::GameTime();
        if (auto* a = GetComponent<Animator>()) a->SetBool("Attack", false);
    }
    void Count() { ++ends; }
    static void Describe(Fields<ClipEnd>& f) {
        f.Method("Clear", &ClipEnd::Clear);
        f.Method("Count", &ClipEnd::Count);
    }
};
}  // namespace

// A clip plays while its flag is true for its length of game time (scaled by the
// animator's speed), then calls its end message on the object; a message that leaves the
// flag set plays the clip again; a flag cleared mid-clip cuts it without the message.
TEST_F(AnimatorTest, AnimatorClipEndCallsItsMessageOnTheObject) {
    struct Case {
        const char* message;
        float speed;
        double flagFor;   // seconds the test keeps the flag (the message may clear it first)
        int ends;         // messages taken within 2.1 s
    } cases[] = {
        {"Clear", 1, 9, 1},    // one bite, then the flag is down
        {"Clear", 2, 9, 1},    // the same, in half the time
        {"Count", 1, 9, 4},    // the flag stays: a clip each 0.5 s
        {"Clear", 1, 0.3, 0},  // cut short at 0.3 s: no end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.message) + " at speed " + std::to_string(c.speed));
        GameObject* go = world.CreateObject("plant");
        auto* anim = go->AddComponent<Animator>();
        anim->speed = c.speed;
        anim->clips.push_back({.name = "Bite", .parameter = "Attack", .length = 0.5f, .endMessage = c.message});
        auto* end = go->AddComponent<ClipEnd>();
        const double start = Time::GameTime();
        anim->SetBool("Attack", true);
        while (Time::GameTime() - start < 2.1 - 1e-9) {
            Frames(1);
            if (Time::GameTime() - start >= c.flagFor - 1e-9) anim->SetBool("Attack", false);
        }
        EXPECT_EQ(end->ends, c.ends);
        if (std::string(c.message) == "Clear" && c.ends == 1) {
            EXPECT_NEAR(end->lastAt - start, 0.5 / c.speed, 0.021);
        }
        world.DestroyImmediate(go);
    }
    GameObject* lone = world.CreateObject("lone");
    auto* anim = lone->AddComponent<Animator>();
    anim->clips.push_back({.name = "Bite", .parameter = "Attack", .length = 0.1f, .endMessage = "Clear"});
    anim->SetBool("Attack", true);
    Frames(20);
    EXPECT_TRUE(Log::Contains("Animator on 'lone': clip \"Bite\" ends with 'Clear', which no component of the object takes",
                              LogLevel::Warning));
}

}  // namespace

// The small scene behaviours: the first-level tutorial and its long-jump hold, the follower
// held within its radius, the full-screen fade painted one GUI pass behind its curve, the
// flickering light, the endless spin and the random pushes of physics bodies.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/KTQ_Constants.h"
#include "engine/Random.h"
#include "engine/render/Render.h"
#include "engine/ui/ImmediateGui.h"
#include "gameplay/KTQ_ExtensionMethods.h"
#include "gameplay/KTQ_EyeballMoveMent.h"
#include "gameplay/KTQ_FadeCamera.h"
#include "gameplay/KTQ_Tutorial.h"
#include "gameplay/Lightflicker.h"
#include "gameplay/Rotate.h"
#include "tests/behaviours/BehaviourFixture.h"

namespace {

struct SceneBehaviourTest : behaviourtest::BehaviourTest {
    // A tutorial with its long-jump prompt (a separate interface object), held 1 s.
    struct Tutorial {
        // The prompt is no child of the tutorial object, so it keeps its own active state when the
        // tutorial switches itself off, and a test that repeats has to destroy both.
        eng::GameObject* object = nullptr;
        KTQ_Tutorial* tutorial = nullptr;
        eng::GameObject* prompt = nullptr;
    };
    // The selected level must be set before this call, because the tutorial decides at start-up
    // whether to stay active. The frame after EndBatch lets that happen, so callers get an object
    // already settled.
    Tutorial MakeTutorial() {
        Tutorial t;
        world.BeginBatch();
        t.object = world.CreateObject("Tutorial");
        t.tutorial = t.object->AddComponent<KTQ_Tutorial>();
        t.prompt = world.CreateObject("LongJumpPrompt");
        t.tutorial->longJump = t.prompt;
        t.tutorial->LongjumpWait = 1;
        world.EndBatch();
        Frames(1);
        return t;
    }
    // Holds the draws of the latest GUI pass only. The reference looks into the layer itself, so
    // read what you need before running another frame.
    const std::vector<eng::GuiDraw>& Draws() { return world.Service<eng::GuiLayer>().Draws(); }
};

TEST_F(SceneBehaviourTest, TutorialRunsOnlyInTheFirstLevel) {
    for (int level : {0, 1, 4}) {
        SCOPED_TRACE(level);
        KTQ_Constants::CurrentlySelectedLevel = level;
        Tutorial t = MakeTutorial();
        EXPECT_EQ(t.object->activeSelf(), level == 0);
        t.tutorial->JumpStart();
        // Outlasts the 1 s wait. At level 0 the prompt is gone by then; at the other levels the
        // tutorial is inactive and the prompt stays.
        Seconds(1.5);
        EXPECT_EQ(t.prompt->activeSelf(), level != 0) << "a held jump hides the prompt only where it shows";
        t.tutorial->JumpEnd();
        world.DestroyImmediate(t.object);
        world.DestroyImmediate(t.prompt);
    }
}

TEST_F(SceneBehaviourTest, ReleasingEarlyKeepsTheLongJumpPromptAndThePressStartsAfresh) {
    Tutorial t = MakeTutorial();
    t.tutorial->JumpStart();
    Seconds(0.8);
    t.tutorial->JumpEnd();
    // The cancelled wait would have ended 0.2 s into this second, so a wait that survived the
    // release would show.
    Seconds(1);
    EXPECT_TRUE(t.prompt->activeSelf());
    // Two presses without a release run two waits; one release stops both.
    t.tutorial->JumpStart();
    Seconds(0.5);
    // 0.9 s after the first press and 0.4 s after this one, neither wait has run out. The release
    // then has to stop both, as the 1.5 s after it cover either end.
    t.tutorial->JumpStart();
    Seconds(0.4);
    EXPECT_TRUE(t.prompt->activeSelf()) << "the wait starts from zero on each press";
    t.tutorial->JumpEnd();
    Seconds(1.5);
    EXPECT_TRUE(t.prompt->activeSelf());
    t.tutorial->JumpStart();
    // 0.9 s is just short of the wait and the 0.2 s added below pass it, so the two checks enclose
    // the 1 s limit.
    Seconds(0.9);
    EXPECT_TRUE(t.prompt->activeSelf());
    Seconds(0.2);
    EXPECT_FALSE(t.prompt->activeSelf());
}

TEST_F(SceneBehaviourTest, FollowerStopsAtItsRadiusAroundTheStart) {
    const eng::Vector3 origin{10, 1, 10};
    struct Case {
        eng::Vector3 player, expected;
    };
    // The radius is 1. A player 6 away along x stops the follower at 11; one 0.5 away is reached
    // exactly; the offset (3, 4, 0) has length 5 and shortens to (0.6, 0.8, 0), giving (10.6, 1.8,
    // 10).
    for (Case c : {Case{{16, 1, 10}, {11, 1, 10}}, Case{{10, 1, 10.5f}, {10, 1, 10.5f}},
                   Case{{13, 5, 10}, {10.6f, 1.8f, 10}}}) {
        SCOPED_TRACE(testing::Message() << c.player.x << " " << c.player.y << " " << c.player.z);
        world.BeginBatch();
        auto* target = world.CreateObject("Player");
        target->transform()->SetPosition(c.player);
        auto* eye = world.CreateObject("Eye");
        eye->transform()->SetPosition(origin);
        auto* follow = eye->AddComponent<KTQ_EyeballMoveMent>();
        follow->player = target->transform();
        world.EndBatch();
        float farthest = 0;
        for (int i = 0; i < 150; ++i) {
            Frames(1);
            // Measured on each frame, because the final position alone would hide an overshoot on
            // the way.
            farthest = std::max(farthest, eng::Vector3::Distance(eye->transform()->position(), origin));
        }
        EXPECT_LT(eng::Vector3::Distance(eye->transform()->position(), c.expected), 1e-3f);
        EXPECT_LE(farthest, 1 + 1e-4f);
        world.DestroyImmediate(eye);
        world.DestroyImmediate(target);
    }
}

TEST_F(SceneBehaviourTest, FadePaintsOnePassBehindTheCurveAndEndsAfterFourSeconds) {
    auto* fade = world.CreateObject("Fade")->AddComponent<KTQ_FadeCamera>();
    // The expected opacities are read from the default curve itself, so the test follows its shape
    // and checks only the timing and the one-pass delay.
    const eng::AnimationCurve curve = KTQ_FadeCamera::DefaultCurve();
    // Pass k paints the opacity found on pass k - 1: the curve at (k - 1) x 0.02 s / 4.
    for (int pass = 1; pass <= 150; ++pass) {
        Frames(1);
        ASSERT_EQ(Draws().size(), 1u);
        const eng::GuiDraw& d = Draws()[0];
        EXPECT_EQ(d.rect.width, float(eng::Screen::width()));
        EXPECT_EQ(d.rect.height, float(eng::Screen::height()));
        // A single black pixel covers the screen, so its alpha is the whole fade.
        ASSERT_EQ(d.pixels.size(), 1u);
        EXPECT_EQ(d.pixels[0].r, 0);
        ASSERT_NEAR(d.pixels[0].a, curve.Evaluate(0.005f * float(pass - 1)), 1e-4f) << "pass " << pass;
    }
    Seconds(0.9);
    EXPECT_EQ(Draws().size(), 1u) << "still fading at 3.9 s";
    Seconds(0.2);
    EXPECT_TRUE(fade->_done);
    EXPECT_TRUE(Draws().empty());

    // Restarts from the opaque end: the first pass must paint 1 again, not the clear value the
    // finished fade left.
    fade->RedoFade();
    Frames(1);
    ASSERT_EQ(Draws().size(), 1u);
    EXPECT_FLOAT_EQ(Draws()[0].pixels[0].a, 1);
}

TEST_F(SceneBehaviourTest, FadeWhoseCurveStaysAboveZeroNeverEnds) {
    auto* fade = world.CreateObject("Fade")->AddComponent<KTQ_FadeCamera>();
    // Falls from 1 to 0.3 and holds there. The fade ends when the opacity reaches zero, not when
    // time runs out, so even 10 s leave it painting.
    fade->FadeCurve = eng::AnimationCurve::Linear(0, 1, 1, 0.3f);
    Seconds(10);
    EXPECT_FALSE(fade->_done);
    ASSERT_EQ(Draws().size(), 1u);
    EXPECT_NEAR(Draws()[0].pixels[0].a, 0.3f, 1e-5f);
}

TEST_F(SceneBehaviourTest, LightFlickersBetweenItsBoundsOnNoiseOverGameTime) {
    auto* go = world.CreateObject("Lamp");
    auto* light = go->AddComponent<eng::Light>();
    auto* flicker = go->AddComponent<Lightflicker>();
    // Both start outside the possible range of 0.5 to 2.5, so the first sample replaces them.
    float lowest = 10, highest = -10;
    for (int i = 0; i < 250; ++i) {
        Frames(1);
        // Noise can stray slightly outside 0 to 1, hence the clamp. The first coordinate stays
        // fixed for the lamp while game time moves the second.
        const float n = eng::Mathf::Clamp01(eng::Mathf::PerlinNoise(flicker->randomintensity, float(world.clock.time)));
        ASSERT_NEAR(light->intensity, 0.5f + 2.0f * n, 1e-5f);
        lowest = std::min(lowest, light->intensity);
        highest = std::max(highest, light->intensity);
    }
    EXPECT_GE(flicker->randomintensity, 0);
    EXPECT_LE(flicker->randomintensity, 6);
    EXPECT_GT(highest - lowest, 0.1f) << "it flickers";
}

TEST_F(SceneBehaviourTest, SpinKeepsAddingToTheStoredAngleWithoutWrapping) {
    auto* go = world.CreateObject("Spinner");
    // Set before the component is added, since the spin starts from the rotation it finds.
    go->transform()->SetEulerAngles({0, 30, 0});
    auto* spin = go->AddComponent<Rotate>();
    Seconds(10);
    // 30 plus 10 s at 100 degrees per second. The transform shows the same turn less two full
    // circles: 1030 - 720 = 310.
    EXPECT_NEAR(spin->angle.y, 1030, 0.05f);
    EXPECT_NEAR(go->transform()->eulerAngles().y, 310, 0.05f);
}

TEST_F(SceneBehaviourTest, RandomPushesDrawEachAxisInOrderWithinTheBounds) {
    auto* body = world.CreateObject("Crate")->AddComponent<eng::Rigidbody>();
    body->useGravity = false;
    // Starts kinematic to show that the push itself switches this off. With gravity off too, the
    // velocity after one step is the push alone.
    body->isKinematic = true;
    auto* body2d = world.CreateObject("Leaf")->AddComponent<eng::Rigidbody2D>();
    body2d->gravityScale = 0;
    body2d->isKinematic = true;

    // Equal bounds: exactly that push.
    KTQ_ExtensionMethods::AddRandom3Dforce(body, {1, 2, 3}, {1, 2, 3}, eng::ForceMode::VelocityChange);
    KTQ_ExtensionMethods::AddRandom2Dforce(body2d, {4, -5}, {4, -5}, eng::ForceMode2D::Impulse);
    EXPECT_FALSE(body->isKinematic);
    EXPECT_FALSE(body2d->isKinematic);
    Frames(1);
    EXPECT_EQ(body->velocity, eng::Vector3(1, 2, 3));
    EXPECT_EQ(body2d->velocity, eng::Vector2(4, -5));

    // Ranges: the draws come in the order x, y (, z) from the engine's generator.
    body->velocity = {};
    body2d->velocity = {};
    eng::Random::InitState(99);
    // The same seed gives the same sequence, so this copy foretells the draws without using up any
    // of the shared generator's.
    eng::Rng preview(99);
    const eng::Vector3 lo{-1, 0, 5}, hi{1, 10, 6};
    KTQ_ExtensionMethods::AddRandom3Dforce(body, lo, hi, eng::ForceMode::VelocityChange);
    // Declarators in one declaration are evaluated from left to right, so the draws come in the
    // order x, y, z. The 2D push takes the fourth and fifth numbers, so the two calls cannot
    // change places.
    const float x = preview.Range(lo.x, hi.x), y = preview.Range(lo.y, hi.y), z = preview.Range(lo.z, hi.z);
    KTQ_ExtensionMethods::AddRandom2Dforce(body2d, {0, 100}, {1, 200}, eng::ForceMode2D::Impulse);
    const float x2 = preview.Range(0.0f, 1.0f), y2 = preview.Range(100.0f, 200.0f);
    Frames(1);
    EXPECT_EQ(body->velocity, eng::Vector3(x, y, z));
    EXPECT_EQ(body2d->velocity, eng::Vector2(x2, y2));
}

}  // namespace

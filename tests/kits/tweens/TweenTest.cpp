// Tween timelines on game time: boundaries, loops with time handed on, delays,
// rewind, pause at time scale 0, targets that die, completion and determinism.
#include <algorithm>
#include <cmath>

#include "kits/tweens/TweenAnimation.h"
#include "tests/ui/UiFixture.h"

using namespace eng;
using kit::LoopType;
using kit::Tween;
using uitest::UiTest;

namespace {

// Makes its pulse in its first Update, mid-frame, as game code does.
struct PulseMaker : Component {
    Tween pulse;
    // Negative means not made yet. Game time starts at 0 and does not go below it, so the check in
    // `Update` lets exactly one pulse be made.
    double madeAt = -1;
    void Update() override {
        if (madeAt >= 0) return;
        madeAt = Time::GameTime();
        pulse = kit::Tweens::ScaleTo(transform(), 1.2f, 0.4f);
    }
};

}  // namespace

TEST_F(UiTest, ScaleTweenReachesItsEndAtItsDurationAndNotBefore) {
    struct Case {
        int frames;
        bool complete;
    };
    // Frames are 0.02 s by default. After 19 of them the scale is 1 + 0.2 * 0.95 = 1.19, clear of
    // the 1.1995 limit below; the 20th lands on the duration.
    for (Case c : {Case{19, false}, Case{20, true}}) {  // 0.38 s, 0.40 s
        GameObject* go = Make("button");
        int completions = 0;
        Tween t = tweens.ScaleTo(go->transform(), 1.2f, 0.4f).OnComplete([&] { ++completions; });
        Frames(c.frames);
        SCOPED_TRACE(c.frames);
        EXPECT_EQ(completions, c.complete ? 1 : 0);
        if (c.complete)
            EXPECT_FLOAT_EQ(ScaleX(go), 1.2f);
        else
            EXPECT_LT(ScaleX(go), 1.1995f);
        EXPECT_EQ(t.IsActive(), !c.complete);  // killed on completion by default
        world.DestroyImmediate(go);
    }
}

TEST_F(UiTest, TweenMadeDuringAFrameCountsFromThatMomentLikeATimedWait) {
    GameObject* go = Make("button");
    auto* maker = go->AddComponent<PulseMaker>();
    Frames(3);  // made in frame 1, at game time 0.02
    ASSERT_NEAR(maker->madeAt, 0.02, 1e-9);
    // Had the tween also been charged for the frame time that passed before it was made, it would
    // be complete here, at 0.40 s of game time. It is due 0.4 s after 0.02.
    Frames(17);  // game time 0.40: 0.38 s after it was made
    EXPECT_TRUE(maker->pulse.IsActive());
    Frames(1);  // 0.42
    EXPECT_FALSE(maker->pulse.IsActive());
    EXPECT_FLOAT_EQ(ScaleX(go), 1.2f);
}

TEST_F(UiTest, LoopsHandLeftoverTimeToTheNextLoop) {
    // 1 -> 1.2 over 0.4 s, frames of 0.03 s so that loop ends fall inside frames.
    struct Case {
        LoopType type;
        int frames;
        float scale;
    };
    const Case cases[] = {
        {LoopType::Yoyo, 10, 1.15f},     // 0.30: going up
        {LoopType::Yoyo, 14, 1.19f},     // 0.42: 0.02 s into the way back
        {LoopType::Yoyo, 27, 1.005f},    // 0.81: 0.01 s into the third loop, up again
        {LoopType::Restart, 14, 1.01f},  // 0.42: 0.02 s into the second loop, from the start
    };
    for (const Case& c : cases) {
        GameObject* go = Make("level");
        tweens.ScaleTo(go->transform(), 1.2f, 0.4f).SetLoops(-1, c.type);
        // Time left over at a loop's end must count in the next loop. If it were dropped, the
        // 14-frame cases would show 1.2 for Yoyo and 1.0 for Restart instead of 1.19 and 1.01.
        Frames(c.frames, 0.03);
        SCOPED_TRACE(c.frames);
        EXPECT_NEAR(ScaleX(go), c.scale, 1e-4);
        world.DestroyImmediate(go);
    }
}

TEST_F(UiTest, EveryStepWritesTheTimelinesValueToTheBit) {
    // The value after each frame, worked out from the clock as the timeline reads:
    // whole loops done floor((t + 1e-9) / d), the rest over d, reversed on odd yoyo
    // loops, eased, lerped. Durations and frame times chosen so that loop ends fall
    // inside frames, on them and within the tolerance of them.
    struct Case {
        float duration;
        double frame;
        LoopType type;
        kit::Ease ease;
    };
    const Case cases[] = {
        {0.4f, 0.02, LoopType::Yoyo, kit::Ease::Linear},
        {0.7f, 1.0 / 60, LoopType::Yoyo, kit::Ease::Linear},
        {1.0f / 3, 1.0 / 60, LoopType::Restart, kit::Ease::OutQuad},
        {0.05f, 0.03, LoopType::Yoyo, kit::Ease::InOutSine},
        {2.5f, 0.1, LoopType::Restart, kit::Ease::Linear},
        {0.1f, 0.1, LoopType::Yoyo, kit::Ease::InQuad},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.duration);
        GameObject* go = Make("pulse");
        const Vector3 from(1, 1, 1), to(1.2f, 0.5f, 3);
        tweens.ScaleTo(go->transform(), to, c.duration).SetLoops(-1, c.type).SetEase(c.ease);
        // Rounds the duration to whole microseconds. 0.4f widened to double is about 0.400000006,
        // which is further from 0.4 than the 1e-9 tolerance, so without rounding a loop due at
        // 0.40 s would end one frame late.
        const double d = std::round(double(c.duration) * 1e6) / 1e6, made = world.clock.time;
        double position = 0;
        for (int frame = 0; frame < 400; ++frame) {
            double before = world.clock.time;
            Frames(1, c.frame);
            // Adds up the clock's own differences instead of `c.frame`. In doubles, (a + b) - a is
            // not always exactly b, and the test asks for equal values, not near ones.
            position += world.clock.time - before;
            double loops = std::floor((position + 1e-9) / d);
            // Within the tolerance a loop counts as done slightly before its end, which makes the
            // remainder a tiny negative number; the clamp turns that into 0.
            double u = std::clamp((position - loops * d) / d, 0.0, 1.0);
            // Odd loops run backwards. With 0.1 s loops and 0.1 s frames, the first frame gives
            // loops = 1 and u = 0, reversed to 1, so the scale stands on its end value.
            bool back = c.type == LoopType::Yoyo && std::fmod(loops, 2) == 1;
            // The reversal comes before the easing, so the way back passes through the same values
            // as the way out.
            float p = kit::EaseValue(c.ease, float(back ? 1 - u : u));
            ASSERT_EQ(go->transform()->localScale(), Vector3::LerpUnclamped(from, to, p))
                << "frame " << frame << ", " << world.clock.time - made << " s in";
        }
        world.DestroyImmediate(go);
    }
}

TEST_F(UiTest, YoyoWithAnEvenLoopCountEndsOnTheStartValueAndCompletesOnce) {
    GameObject* go = Make("level");
    int completions = 0;
    tweens.ScaleTo(go->transform(), 1.2f, 0.4f).SetLoops(2, LoopType::Yoyo).OnComplete([&] { ++completions; });
    // 0.38 s into the second loop, on the way down: 1.2 - 0.19 = 1.01, just above the limit
    // checked below.
    Frames(39);  // 0.78
    EXPECT_EQ(completions, 0);
    EXPECT_GT(ScaleX(go), 1.005f);
    Frames(1);  // 0.80
    EXPECT_EQ(completions, 1);
    EXPECT_FLOAT_EQ(ScaleX(go), 1.0f);
    Frames(30);
    EXPECT_EQ(completions, 1);
}

TEST_F(UiTest, DelayIsWaitedOnceAndItsLeftoverStartsTheTween) {
    GameObject* go = Make("flash");
    auto* img = go->AddComponent<Image>();
    img->color.a = 0;
    tweens.Fade(img, 1, 0.2f).SetDelay(0.1f).SetLoops(2);
    Frames(1, 0.08);
    EXPECT_FLOAT_EQ(img->color.a, 0);  // 0.08: still in the delay
    Frames(1, 0.08);
    EXPECT_NEAR(img->color.a, 0.3f, 1e-5);  // 0.16: 0.06 s into the fade
    // The first fade ends at 0.1 + 0.2 = 0.30 s, so 0.40 is halfway through the second. Waiting
    // the delay again would leave that second fade only about to start.
    Frames(3, 0.08);
    EXPECT_NEAR(img->color.a, 0.5f, 1e-5);  // 0.40: second loop starts without a delay
}

TEST_F(UiTest, RewindGoesBackToTheStartWithTheDelayAndPauses) {
    GameObject* go = Make("level");
    Tween t = tweens.ScaleTo(go->transform(), 2.0f, 0.4f).SetDelay(0.2f).SetLoops(-1, LoopType::Yoyo);
    // 0.2 s of delay, then 0.2 s of the 0.4 s loop: halfway from 1 to 2.
    Seconds(0.4);
    ASSERT_NEAR(ScaleX(go), 1.5f, 1e-5);
    t.Rewind();
    EXPECT_FLOAT_EQ(ScaleX(go), 1.0f);
    EXPECT_FALSE(t.IsPlaying());
    EXPECT_DOUBLE_EQ(t.Elapsed(), 0);
    Seconds(1);
    EXPECT_FLOAT_EQ(ScaleX(go), 1.0f);  // paused
    t.Play();
    Seconds(0.2);
    EXPECT_FLOAT_EQ(ScaleX(go), 1.0f);  // the delay again
    Seconds(0.1);
    EXPECT_NEAR(ScaleX(go), 1.25f, 1e-5);
}

TEST_F(UiTest, RewindOfATweenThatNeverStartedLeavesTheValueAlone) {
    GameObject* go = Make("level");
    go->transform()->SetLocalScale(Vector3(3, 3, 3));
    // Paused before its first step, while the scale is 3. If the rewind wrote back a start value
    // taken here, it would overwrite the 1 set below.
    Tween t = tweens.ScaleTo(go->transform(), 1.2f, 0.4f).SetLoops(-1, LoopType::Yoyo).Pause();
    Seconds(0.5);
    go->transform()->SetLocalScale(Vector3(1, 1, 1));  // the designer's layout changed it meanwhile
    t.Rewind();
    EXPECT_FLOAT_EQ(ScaleX(go), 1.0f);
    EXPECT_TRUE(t.IsActive());
}

TEST_F(UiTest, GameTimeTweensStandStillAtTimeScaleZeroUnscaledOnesRun) {
    GameObject* hud = Make("hud");
    auto* group = hud->AddComponent<CanvasGroup>();
    group->SetAlpha(0);
    GameObject* panel = Make("panel");
    auto* panelGroup = panel->AddComponent<CanvasGroup>();
    panelGroup->SetAlpha(0);
    tweens.Fade(group, 1, 1);
    tweens.Fade(panelGroup, 1, 1).SetUnscaled(true);
    Seconds(0.5);
    // Both groups stand at 0.5 now. The next 0.3 s moves only the unscaled fade, to 0.8; the other
    // gets there once the time scale is back at 1.
    Time::SetTimeScale(0);
    Seconds(0.3);
    EXPECT_NEAR(group->alpha(), 0.5f, 1e-5);
    EXPECT_NEAR(panelGroup->alpha(), 0.8f, 1e-5);
    Time::SetTimeScale(1);
    Seconds(0.3);
    EXPECT_NEAR(group->alpha(), 0.8f, 1e-5);
}

TEST_F(UiTest, TweenOnADestroyedTargetStopsSilently) {
    GameObject* go = Make("label");
    GameObject* owner = Make("owner");
    int completions = 0;
    Tween onTarget = tweens.ScaleTo(go->transform(), 2.0f, 0.4f).OnComplete([&] { ++completions; });
    // The faded image sits on `go`, which outlives `owner`, so only the link can end this tween
    // when `owner` is destroyed.
    Tween linked = tweens.Fade(go->AddComponent<Image>(), 0, 0.4f).SetLink(owner).OnComplete([&] { ++completions; });
    Frames(5);
    world.Destroy(owner);  // carried out at the end of the next frame
    Frames(2);
    EXPECT_FALSE(linked.IsActive());
    EXPECT_TRUE(onTarget.IsActive());
    world.Destroy(go);
    // 0.6 s, well past the 0.4 s duration: had the scale tween gone on without its target, its
    // completion would have been counted.
    Frames(30);
    EXPECT_FALSE(onTarget.IsActive());
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
    onTarget.Play().Rewind().Kill();  // a dead handle does nothing
    for (auto& line : Log::Lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
}

TEST_F(UiTest, WithoutAutoKillACompleteTweenStaysAndCanRestart) {
    GameObject* go = Make("level");
    // Without automatic killing the handle stays active after the end, which `Restart` below
    // relies on.
    Tween t = tweens.ScaleTo(go->transform(), 2.0f, 0.2f).SetAutoKill(false);
    Seconds(0.3);
    ASSERT_TRUE(t.IsComplete());
    t.Play();  // nothing: it is complete
    Seconds(0.1);
    EXPECT_FLOAT_EQ(ScaleX(go), 2.0f);
    t.Restart();
    EXPECT_FLOAT_EQ(ScaleX(go), 1.0f);
    Seconds(0.1);
    EXPECT_NEAR(ScaleX(go), 1.5f, 1e-5);
}

TEST_F(UiTest, PausedTweensWaitForPlayAndTheAutoPlaySettingMakesThemPaused) {
    GameObject* go = Make("claim");
    // Set before the tween is made, since the setting decides how new tweens begin.
    tweens.autoPlay = false;
    Tween pulse = tweens.ScaleTo(go->transform(), 1.1f, 0.5f).SetLoops(-1);
    Seconds(1);
    EXPECT_FLOAT_EQ(ScaleX(go), 1.0f);
    pulse.Play();
    // 0.3 of 0.5 s gives 1 + 0.1 * 0.6 = 1.06. The second spent paused before `Play` does not
    // count.
    Seconds(0.3);
    EXPECT_NEAR(ScaleX(go), 1.06f, 1e-5);
    pulse.Pause();
    Seconds(1);
    EXPECT_NEAR(ScaleX(go), 1.06f, 1e-5);
}

TEST_F(UiTest, CompletionCallbackCanChainTheNextTween) {
    // The head-shot flash: in over 0.2 s, then out over 0.2 s after 1 s.
    GameObject* go = Make("headshot");
    auto* img = go->AddComponent<Image>();
    img->color.a = 0;
    // The callback adds a tween while the first one is completing, so the service has to accept
    // new tweens at that moment. The second waits from 0.2 to 1.2 s, is half faded at 1.3 and gone
    // at 1.4.
    tweens.Fade(img, 1, 0.2f).OnComplete([&] { tweens.Fade(img, 0, 0.2f).SetDelay(1); });
    Seconds(0.2);
    EXPECT_FLOAT_EQ(img->color.a, 1);
    Seconds(1.0);
    EXPECT_FLOAT_EQ(img->color.a, 1);
    Seconds(0.1);
    EXPECT_NEAR(img->color.a, 0.5f, 1e-5);
    Seconds(0.1);
    EXPECT_FLOAT_EQ(img->color.a, 0);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(UiTest, ScaleShakeMovesAroundTheStartEndsOnItAndRepeatsPerSeed) {
    auto run = [](uint64_t seed) {
        World w;
        // `kit::Tweens::ShakeScale` takes no world, so the run's own world has to be current for
        // the shake to use the service seeded below.
        w.MakeCurrent();
        w.Service<kit::TweenService>().shakeSeed = seed;
        GameObject* go = w.CreateObject("label");
        Tween t = kit::Tweens::ShakeScale(go->transform(), 0.5f, 1, 10, 90, false);
        std::vector<float> trace;
        float largest = 0;
        // 25 frames of 0.02 s are exactly the 0.5 s duration, so the last step must put the scale
        // back on its start value.
        for (int i = 0; i < 25; ++i) {
            w.Step(0.02);
            Vector3 s = go->transform()->localScale();
            largest = std::max(largest, (s - Vector3::One()).Magnitude());
            // Packs the three axes into one number with different weights, so that runs can be
            // compared as plain lists of floats.
            trace.push_back(s.x + 10 * s.y + 100 * s.z);
        }
        EXPECT_FALSE(t.IsActive());
        EXPECT_EQ(go->transform()->localScale(), Vector3::One());
        // Guards against a shake that hardly moves, which would pass the upper limit too.
        EXPECT_GT(largest, 0.5f);
        EXPECT_LE(largest, 1.0001f);  // never further than the strength
        return trace;
    };
    auto a = run(7), b = run(7), c = run(8);
    // Each run made its own world current and destroyed it on return, so the fixture's world is
    // put back.
    world.MakeCurrent();
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST_F(UiTest, ShortShakeKilledWhenCompleteAsTheShopBarsUseIt) {
    GameObject* go = Make("PropertyName");
    Tween t = tweens.ShakeScale(go->transform(), 0.1f, 1, 4, 90, false);
    // 0.04 s of 0.1 s, mid-shake; the three frames after it reach the end.
    Frames(2);
    EXPECT_NE(go->transform()->localScale(), Vector3::One());
    Frames(3);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(go->transform()->localScale(), Vector3::One());
}

TEST_F(UiTest, TweensAreReachedByIdAndByTarget) {
    GameObject* a = Make("a");
    GameObject* b = Make("b");
    tweens.autoPlay = false;
    Tween ta = tweens.ScaleTo(a->transform(), 2.0f, 1).SetId("menuPulse");
    Tween tb = tweens.ScaleTo(b->transform(), 2.0f, 1).SetId("menuPulse");
    Tween other = tweens.ScaleTo(b->transform(), 3.0f, 1);
    EXPECT_EQ(tweens.Play("menuPulse"), 2);
    EXPECT_TRUE(ta.IsPlaying() && tb.IsPlaying());
    EXPECT_FALSE(other.IsPlaying());
    // Matches by target whatever the id, so it takes both `tb` and `other`. That leaves `ta` as
    // the one tween with the id for the `Kill` below, whose `true` puts it on its end value, 2.
    EXPECT_EQ(tweens.KillTweensOf(b), 2);  // the object's tweens, through its transform
    EXPECT_FALSE(tb.IsActive() || other.IsActive());
    EXPECT_EQ(tweens.Kill("menuPulse", true), 1);
    EXPECT_FLOAT_EQ(ScaleX(a), 2.0f);
}

TEST_F(UiTest, NullTargetsAreLoggedAndGiveInactiveHandles) {
    // The cast picks the canvas group version of `Fade`; a bare nullptr would fit the image
    // version as well. The chained calls show that an inactive handle can still be configured.
    Tween t = tweens.Fade(static_cast<CanvasGroup*>(nullptr), 1, 1).SetLoops(3).Play();
    EXPECT_FALSE(t.IsActive());
    EXPECT_TRUE(Log::Contains("Tweens: fade of a missing canvas group ignored", LogLevel::Warning));
}

TEST_F(UiTest, DesignerTweenIsMadeOnWakeAndPlayedByItsId) {
    // The batch holds back the wake until `EndBatch`, so the fields are filled in before the
    // component makes its tween from them.
    world.BeginBatch();
    GameObject* go = Make("LevelButton");
    auto* anim = go->AddComponent<kit::TweenAnimation>();
    anim->endValue = 1.2f;
    anim->duration = 0.4f;
    anim->loops = -1;
    anim->loopType = "Yoyo";
    anim->autoPlay = false;
    anim->id = "pulse";
    auto* broken = Make("Broken")->AddComponent<kit::TweenAnimation>();
    broken->tweenType = "Spin";
    world.EndBatch();

    EXPECT_TRUE(Log::Contains("TweenAnimation on 'Broken': unknown tween type 'Spin' (Scale, Fade or ShakeScale)",
                              LogLevel::Warning));
    Seconds(0.2);
    EXPECT_FLOAT_EQ(ScaleX(go), 1.0f);  // made paused
    EXPECT_EQ(kit::Tweens::Play("pulse"), 1);
    // At exactly 0.4 s a Restart loop would already be back at 1, so 1.2 shows that the text
    // "Yoyo" was understood.
    Seconds(0.4);
    EXPECT_FLOAT_EQ(ScaleX(go), 1.2f);
    Seconds(0.2);
    EXPECT_NEAR(ScaleX(go), 1.1f, 1e-5);
    // Fetched before the component is destroyed, because afterwards `anim` must not be used; the
    // handle can still be asked.
    kit::Tween t = anim->Handle();
    world.Destroy(anim);
    Frames(2);
    EXPECT_FALSE(t.IsActive());  // the tween goes with its component
}

// Routines: every wait kind, nesting, stopping, and the time scale.
#include "tests/engine/WorldFixture.h"

using namespace eng;
using enginetest::WorldTest;

namespace {
// Checks when routines started on a component run, wait, resume and end. Host's routines append a
// word to `steps` at the points they reach; the tests advance the world with Frames or Seconds and
// read the list to see how far each got. A frame lasts 0.02 s, which is where the frame counts in
// the tests come from.
struct Host : Component {
    std::vector<std::string> steps;
    bool flag = false;

    Routine Timed(double s) {
        steps.push_back("begin");
        co_await WaitForSeconds(s);
        steps.push_back("after");
    }
    Routine Realtime(double s) {
        co_await WaitForSecondsRealtime(s);
        steps.push_back("real");
    }
    Routine Frames(int n) {
        for (int i = 0; i < n; ++i) {
            co_await NextFrame();
            // The label carries the world's frame number, not the loop index.
            steps.push_back("f" + std::to_string(Time::FrameCount()));
        }
    }
    Routine Until() {
        co_await WaitUntil([this] { return flag; });
        steps.push_back("until");
    }
    Routine Inner() {
        steps.push_back("inner-begin");
        co_await WaitForSeconds(0.1);
        steps.push_back("inner-end");
    }
    Routine Outer() {
        steps.push_back("outer-begin");
        // The nested routine runs to its own first wait at once, and this one goes on only after
        // it has finished.
        co_await Inner();
        steps.push_back("outer-end");
    }
    Routine Forever() {
        for (;;) {
            co_await NextFrame();
            steps.push_back("tick");
        }
    }
};

struct Routines : WorldTest {
    Host* host = world.CreateObject("host")->AddComponent<Host>();
};
}  // namespace

TEST_F(Routines, StartedRoutineRunsToFirstWaitAtOnce) {
    host->StartCoroutine(host->Timed(1));
    EXPECT_EQ(host->steps, (std::vector<std::string>{"begin"}));
}

TEST_F(Routines, TimedWaitBoundary) {
    // Frames of 0.02 s: a 0.2 s wait is over after the tenth frame, not the ninth.
    host->StartCoroutine(host->Timed(0.2));
    Frames(9);
    EXPECT_EQ(host->steps.size(), 1u);
    Frames(1);
    EXPECT_EQ(host->steps.back(), "after");
}

TEST_F(Routines, ZeroWaitResumesNextFrame) {
    host->StartCoroutine(host->Timed(0));
    // Even a wait of zero suspends, so "after" is not there until a frame has run.
    EXPECT_EQ(host->steps.size(), 1u);
    Frames(1);
    EXPECT_EQ(host->steps.back(), "after");
}

TEST_F(Routines, TimeScaleZeroFreezesTimedWaitsButNotFramesOrRealtime) {
    host->StartCoroutine(host->Timed(0.1));
    host->StartCoroutine(host->Realtime(0.1));
    host->StartCoroutine(host->Frames(2));
    // The scale changes after the routines have started, so waits already pending must obey it
    // too.
    Time::SetTimeScale(0);
    const double fixedBefore = world.clock.fixedTime;
    Frames(10);
    EXPECT_EQ(world.clock.fixedTime, fixedBefore);  // no physics steps either
    EXPECT_EQ(std::count(host->steps.begin(), host->steps.end(), "after"), 0);
    EXPECT_EQ(std::count(host->steps.begin(), host->steps.end(), "real"), 1);
    EXPECT_EQ(std::count(host->steps.begin(), host->steps.end(), "f2"), 1);
    Time::SetTimeScale(1);
    // Five frames of 0.02 s make up the whole 0.1 s, so the ten frozen frames counted for nothing.
    Frames(5);
    EXPECT_EQ(std::count(host->steps.begin(), host->steps.end(), "after"), 1);
}

TEST_F(Routines, ConditionTestedOncePerFrame) {
    int tests = 0;
    struct Counter : Component {};
    // A lambda coroutine reaches its captures through the closure object, so `r` must outlive the
    // routine. Starting a temporary lambda's routine would leave it with dangling captures.
    auto r = [&]() -> Routine {
        co_await WaitUntil([&] {
            ++tests;
            return host->flag;
        });
        host->steps.push_back("until");
    };
    host->StartCoroutine(r());
    Frames(3);
    // Three frames give three tests, so reaching the await adds none. The fourth finds the flag
    // set, and later frames test no more.
    EXPECT_EQ(tests, 3);
    host->flag = true;
    Frames(1);
    EXPECT_EQ(host->steps.back(), "until");
    Frames(2);
    EXPECT_EQ(tests, 4);
}

TEST_F(Routines, NestedRoutineResumesParentWhenDone) {
    host->StartCoroutine(host->Outer());
    EXPECT_EQ(host->steps, (std::vector<std::string>{"outer-begin", "inner-begin"}));
    // 0.12 s is six frames, one more than the inner 0.1 s wait needs.
    Seconds(0.12);
    EXPECT_EQ(host->steps, (std::vector<std::string>{"outer-begin", "inner-begin", "inner-end", "outer-end"}));
}

TEST_F(Routines, StopByReferenceByNameAndAll) {
    RoutineHandle a = host->StartCoroutine(host->Forever());
    host->StartCoroutine("named", host->Forever());
    host->StartCoroutine("named", host->Forever());
    host->StartCoroutine("other", host->Forever());
    EXPECT_EQ(world.RunningRoutines(), 4u);
    host->StopCoroutine(a);
    EXPECT_FALSE(world.IsRunning(a));
    // Stopping by name ends both routines that share it, leaving only "other" of the original
    // four.
    host->StopCoroutine("named");
    EXPECT_EQ(world.RunningRoutines(), 1u);
    host->StopAllCoroutines();
    EXPECT_EQ(world.RunningRoutines(), 0u);
    Frames(2);
    // Each routine was stopped before its first frame, so no "tick" was ever added.
    EXPECT_TRUE(host->steps.empty());
}

TEST_F(Routines, StopNestedRoutineDestroysBoth) {
    host->StartCoroutine("outer", host->Outer());
    // Only the outer routine is named, but the inner one is the one waiting; had it survived,
    // "inner-end" would appear within the 0.2 s.
    host->StopCoroutine("outer");
    Seconds(0.2);
    EXPECT_EQ(host->steps, (std::vector<std::string>{"outer-begin", "inner-begin"}));
}

TEST_F(Routines, RoutineDiesWithItsComponentAndOnDeactivation) {
    host->StartCoroutine(host->Forever());
    Frames(1);
    host->gameObject()->SetActive(false);
    // Deactivation ends routines at once, while the destroyed component below is checked after a
    // frame.
    EXPECT_EQ(world.RunningRoutines(), 0u);
    host->gameObject()->SetActive(true);
    host->StartCoroutine(host->Forever());
    world.Destroy(host);
    Frames(1);
    EXPECT_EQ(world.RunningRoutines(), 0u);
}

TEST_F(Routines, CannotStartOnInactiveObject) {
    host->gameObject()->SetActive(false);
    RoutineHandle h = host->StartCoroutine(host->Forever());
    // A refused start gives an empty handle and logs an error.
    EXPECT_FALSE(h);
    EXPECT_EQ(Log::Lines().back().level, LogLevel::Error);
}

TEST_F(Routines, RoutineMayStopItselfAndStartOthers) {
    auto self = [&]() -> Routine {
        co_await NextFrame();
        for (int i = 0; i < 50; ++i) host->StartCoroutine(host->Timed(1));  // grows the runner table
        host->StopAllCoroutines();  // takes effect at this routine's next wait
        co_await NextFrame();
        host->steps.push_back("never");
    };
    host->StartCoroutine(self());
    // The first frame resumes the routine, which stops everything, itself included. The second
    // would reach "never" if the stop had not held.
    Frames(2);
    EXPECT_EQ(std::count(host->steps.begin(), host->steps.end(), "never"), 0);
    EXPECT_EQ(world.RunningRoutines(), 0u);
}

TEST_F(Routines, InvokeCallsAfterDelay) {
    int calls = 0;
    host->Invoke([&] { ++calls; }, 0.1f);
    // 0.1 s is five frames, so four are too few and six leave one to spare.
    Frames(4);
    EXPECT_EQ(calls, 0);
    Frames(2);
    EXPECT_EQ(calls, 1);
}

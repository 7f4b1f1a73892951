// The fly-through's stop hook: once at the end of the path, once on a stop while
// running, at once for an empty path.
#include <gtest/gtest.h>

#include "kits/flythrough/FlyThrough.h"
#include "tests/engine/WorldFixture.h"

using namespace eng;

namespace {

struct FlyThroughTest : enginetest::WorldTest {
    kit::FlyThrough* fly = nullptr;
    GameObject* cam = nullptr;
    std::vector<std::pair<kit::FlyThrough*, GameObject*>> stops;
    int hubStops = 0;
    void SetUp() override {
        cam = world.CreateObject("cutscene camera");
        GameObject* rig = world.CreateObject("flythrough");
        fly = rig->AddComponent<kit::FlyThrough>();
        fly->target = cam;
        fly->pathPoints = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}};
        fly->smooth = false;
        fly->duration = 1;
        fly->debugDisplay = true;
        fly->OnStopped.AddListener([this](kit::FlyThrough* f, GameObject* moved) { stops.push_back({f, moved}); });
        kit::FlyThroughHub::Of(world).OnAnyStopped.AddListener([this](kit::FlyThrough*, GameObject*) { ++hubStops; });
    }
};

TEST_F(FlyThroughTest, StopHookFiresOnceAtTheEndOfThePath) {
    Frames(1);  // plays from its start on the first frame
    EXPECT_TRUE(fly->isPlaying());
    EXPECT_EQ(cam->transform()->position(), Vector3(0, 0, 0));
    Frames(25);  // 0.5 s: halfway, at the corner
    EXPECT_NEAR((cam->transform()->position() - Vector3(10, 0, 0)).Magnitude(), 0, 1e-3f);
    EXPECT_TRUE(stops.empty());
    Frames(24);  // 0.98 s
    EXPECT_TRUE(stops.empty());
    Frames(1);  // 1.0 s: at the end
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].first, fly);
    EXPECT_EQ(stops[0].second, cam);
    EXPECT_EQ(hubStops, 1);
    EXPECT_EQ(Log::Count("Stopping flythrough"), 1);
    EXPECT_EQ(cam->transform()->position(), Vector3(10, 0, 10));
    EXPECT_NEAR(Vector3::Angle(cam->transform()->forward(), Vector3::Forward()), 0, 0.5f);
    Frames(10);
    fly->Stop();  // already stopped: nothing more
    EXPECT_EQ(stops.size(), 1u);
}

TEST_F(FlyThroughTest, StopWhileRunningReportsOnceAndEmptyPathStopsAtOnce) {
    Frames(10);
    fly->Stop();
    fly->Stop();
    EXPECT_EQ(stops.size(), 1u);
    EXPECT_EQ(hubStops, 1);
    fly->debugDisplay = false;
    fly->pathPoints.clear();
    fly->Play();
    EXPECT_EQ(stops.size(), 2u);
    EXPECT_EQ(Log::Count("Stopping flythrough"), 1);
}

}  // namespace

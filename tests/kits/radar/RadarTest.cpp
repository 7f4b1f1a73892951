// Radar blips: markers in range and in front, hidden ones left out.
#include <gtest/gtest.h>

#include "kits/radar/RadarMarker.h"
#include "tests/engine/WorldFixture.h"

using namespace eng;

namespace {

// Places two markers around a player turned towards +x and checks which of them become blips and
// where, first by range, then with the near one hidden, then without a viewer.
struct RadarTest : enginetest::WorldTest {};

TEST_F(RadarTest, RadarLeavesHiddenMarkersOut) {
    GameObject* player = world.CreateObject("player");
    player->transform()->SetEulerAngles({0, 90, 0});  // facing +x
    GameObject* a = world.CreateObject("a");
    a->transform()->SetPosition({10, 0, 0});
    auto* ma = a->AddComponent<kit::RadarMarker>();
    GameObject* b = world.CreateObject("b");
    // 50 units away, beyond the range of 30.
    b->transform()->SetPosition({0, 0, 50});
    b->AddComponent<kit::RadarMarker>();
    auto blips = kit::Radar::Blips(world, player->transform(), 30);
    ASSERT_EQ(blips.size(), 1u);
    EXPECT_EQ(blips[0].marker, ma);
    EXPECT_NEAR(blips[0].offset.y, 10, 1e-4f);  // straight ahead
    EXPECT_NEAR(blips[0].offset.x, 0, 1e-4f);
    ma->hideInRadar = true;
    EXPECT_TRUE(kit::Radar::Blips(world, player->transform(), 30).empty());
    // Without a viewer and with range 0 the far marker is returned too, while the hidden one stays
    // out. `Markers` counts both.
    EXPECT_EQ(kit::Radar::Blips(world, nullptr, 0).size(), 1u);
    EXPECT_EQ(kit::Radar::Markers(world).size(), 2u);
}

}  // namespace

// The frame delivers ads callbacks and UI-thread work at its end.
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/World.h"
#include "kits/Platform.h"
#include "kits/ads/AdsSdk.h"
#include "kits/android/AndroidBridge.h"

TEST(Platform, FrameEndRunsUiThreadWorkOnceAttached) {
    eng::Log::SetEcho(false);
    eng::World world;
    kit::AndroidBridge bridge;
    kit::AndroidBridge::SetCurrent(&bridge);
    bridge.SetActivityPresent(true);
    int ran = 0;
    bridge.CurrentActivity()->RunOnUiThread([&] { ++ran; });
    world.Step(0.02);
    EXPECT_EQ(ran, 0);  // not attached yet
    kit::AttachPlatformServices(world);
    kit::AttachPlatformServices(world);
    world.Step(0.02);
    EXPECT_EQ(ran, 1);
    kit::AndroidBridge::SetCurrent(nullptr);
}

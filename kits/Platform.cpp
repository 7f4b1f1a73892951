// See Platform.h.
#include "kits/Platform.h"

#include "engine/World.h"
#include "kits/ads/AdsSdk.h"
#include "kits/android/AndroidBridge.h"

namespace kit {

namespace {
// Marks a world as attached; lives and dies with the world.
struct PlatformHooks {
    explicit PlatformHooks(eng::World& w) {
        w.AddHook(eng::Phase::EndOfFrame, [&w] {
            AdsSdk::Current().Pump(w.clock.unscaledTime);
            AndroidBridge::Current().RunQueued();
        });
    }
};
}  // namespace

void AttachPlatformServices(eng::World& world) { world.Service<PlatformHooks>(); }

}  // namespace kit

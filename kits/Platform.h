// Connects the platform kits that need the frame to a world: the ads SDK's
// callbacks are delivered and the Android bridge's UI-thread work runs at the end
// of every frame, on the main thread. Ads run on unscaled time so that they go on
// while the game is paused (time scale 0).
#pragma once

namespace eng {
class World;
}

namespace kit {

// Idempotent per world: a second call adds nothing.
void AttachPlatformServices(eng::World& world);

}  // namespace kit

// See Render.h.
#include "engine/render/Render.h"

#include "engine/World.h"

namespace eng {

// Registers the render components by name and picks the view's camera in one pass over the world's
// cameras.
void RegisterRenderComponents() {
    ComponentRegistry::Add<MeshRenderer>("MeshRenderer");
    ComponentRegistry::Add<Camera>("Camera");
    ComponentRegistry::Add<SpriteRenderer>("SpriteRenderer");
    ComponentRegistry::Add<Light>("Light");
}

Camera* MainCamera(World& world) {
    Camera* chosen = nullptr;
    for (Camera* c : world.FindObjectsOfType<Camera>()) {
        if (!c->Enabled()) continue;
        if (c->CompareTag("MainCamera")) return c;
        // Only a fallback; the loop goes on because a tagged camera may come later.
        if (!chosen) chosen = c;
    }
    return chosen;
}

}  // namespace eng

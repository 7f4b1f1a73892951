// See Render.h.
#include "engine/render/Render.h"

namespace eng {

void RegisterRenderComponents() {
    ComponentRegistry::Add<MeshRenderer>("MeshRenderer");
    ComponentRegistry::Add<Camera>("Camera");
    ComponentRegistry::Add<Light>("Light");
}

}  // namespace eng

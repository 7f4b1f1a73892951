// See CanvasFit.h.
#include "app/CanvasFit.h"

#include "engine/ComponentIndex.h"
#include "engine/World.h"
#include "engine/ui/Widget.h"

namespace ktq {

bool CanvasFit::FullScreen(const eng::RectTransform& r) const {
    bool sized =
        (r.size.x == kReference.x && r.size.y == kReference.y) || (r.size.x == fitted_.x && r.size.y == fitted_.y);
    return sized && r.anchoredPosition.x == 0 && r.anchoredPosition.y == 0 && r.anchor.x == 0.5f &&
           r.anchor.y == 0.5f && r.pivot.x == 0.5f && r.pivot.y == 0.5f;
}

void CanvasFit::Fit(eng::World& world, eng::Vector2 canvas) {
    // Each object's first box (as GetComponent finds it), from the lists the world
    // keeps while its structure stays.
    const eng::GameObject* last = nullptr;
    for (eng::RectTransform* rect : world.Service<eng::ComponentIndex>().All<eng::RectTransform>()) {
        if (rect->gameObject() == last) continue;
        last = rect->gameObject();
        if (FullScreen(*rect)) rect->size = canvas;
    }
    fitted_ = canvas;
}

}  // namespace ktq

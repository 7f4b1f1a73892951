// Keeping designer-made full-screen boxes full-screen in any shape of window.
// The page's canvas is screen space, as on a phone: the window drives its size.
// Boxes the designers made full-screen (the reference 1920 x 1080, centred, not
// moved) are resized to the canvas, so what is anchored to their edges sits at
// the window's edges, portrait included. Other boxes keep their size. A box
// fitted once is recognised again at the size it was given, so the next window
// size refits it.
// Depends on the engine (World, RectTransform of engine/ui/Widget.h).
#pragma once
#include "engine/Math.h"

namespace eng {
class RectTransform;
class World;
}  // namespace eng

namespace ktq {

class CanvasFit {
public:
    static constexpr eng::Vector2 kReference{1920, 1080};

    // Whether `r` is a full-screen box: the reference size or the size of the last
    // fitting, centred anchor and pivot, not moved.
    bool FullScreen(const eng::RectTransform& r) const;
    // Resizes every full-screen box of the world (inactive ones too) to `canvas`.
    void Fit(eng::World& world, eng::Vector2 canvas);

private:
    eng::Vector2 fitted_ = kReference;
};

}  // namespace ktq

// Stretches a background sprite to cover the main camera's view exactly (each axis
// on its own), 0.3 s after it starts. Depends on the engine (components, the delayed
// call, the sprite renderer, the main camera and the screen size).
#pragma once
#include <functional>

#include "engine/GameObject.h"
#include "engine/Math.h"

// What the rescale reads from the renderer: the sprite's bounds at scale 1 (world
// units), the main camera's orthographic size and the screen size in pixels.
struct BgRescaleView {
    eng::Vector2 spriteSize;
    float orthographicSize = 5;
    int screenWidth = 0;
    int screenHeight = 0;
};

class KTQ_BgRescale : public eng::Component {
public:
    // Where the renderer's values come from: answers false when the object has no
    // sprite renderer. Unset, they are the engine's (EngineView); tests and other
    // renderers put their own here.
    using ViewSource = std::function<bool(const eng::GameObject& object, BgRescaleView& view)>;
    static inline thread_local ViewSource viewSource;

    // The engine's values: the object's sprite renderer rectangle, the orthographic
    // size of the main camera (5 without a camera) and the screen size the front end
    // reported. False when the object has no sprite renderer.
    static bool EngineView(const eng::GameObject& object, BgRescaleView& view);

    void Start() override;
    void Resize();

    // The local scale that makes a sprite of `view.spriteSize` cover the view:
    // H = 2 x orthographic size, W = H / screen height x screen width (in that
    // order, single precision), scale (W / w, H / h, 1). A zero size leaves 1 on that axis.
    static eng::Vector3 FitScale(const BgRescaleView& view);

private:
    eng::Routine ResizeLater();

public:
    static void Describe(eng::Fields<KTQ_BgRescale>& f) { f.Method("Resize", &KTQ_BgRescale::Resize); }
};

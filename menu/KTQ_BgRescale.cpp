// Background rescale; see KTQ_BgRescale.h.
#include "menu/KTQ_BgRescale.h"

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/render/Render.h"
#include "engine/ui/ImmediateGui.h"

// Waits briefly after the start, then scales the sprite to the camera's view. Resize takes its
// measurements from `viewSource` when set, otherwise from EngineView, and passes them to FitScale,
// which is pure arithmetic. Resize can also be called by name to fit again.
void KTQ_BgRescale::Start() { StartCoroutine(ResizeLater()); }

eng::Routine KTQ_BgRescale::ResizeLater() {
    // 0.3 s of game time, kept in double: as a float it would end a frame late.
    co_await eng::WaitForSeconds(0.3);
    Resize();
}

eng::Vector3 KTQ_BgRescale::FitScale(const BgRescaleView& view) {
    float H = 2.0f * view.orthographicSize;
    // Orthographic size 5 on a 1920 x 1080 screen gives H = 10 and W about 17.78, so a sprite 8.89
    // wide is scaled by about 2.
    float W = view.screenHeight != 0 ? H / float(view.screenHeight) * float(view.screenWidth) : 0.0f;
    eng::Vector3 scale(1, 1, 1);
    // A sprite without extent (or a zero-sized screen) has no scale that covers the view.
    if (view.spriteSize.x != 0 && W != 0) scale.x = W / view.spriteSize.x;
    if (view.spriteSize.y != 0 && H != 0) scale.y = H / view.spriteSize.y;
    return scale;
}

bool KTQ_BgRescale::EngineView(const eng::GameObject& object, BgRescaleView& view) {
    const eng::SpriteRenderer* sprite = object.GetComponent<eng::SpriteRenderer>();
    if (!sprite) return false;
    view.spriteSize = sprite->size;
    eng::World& world = object.world();
    // Without a main camera the struct's default size of 5 stands.
    if (const eng::Camera* camera = eng::MainCamera(world)) view.orthographicSize = camera->orthographicSize;
    const eng::GuiLayer& screen = world.Service<eng::GuiLayer>();
    view.screenWidth = screen.screenWidth;
    view.screenHeight = screen.screenHeight;
    return true;
}

void KTQ_BgRescale::Resize() {
    BgRescaleView view;
    if (!(viewSource ? viewSource(*gameObject(), view) : EngineView(*gameObject(), view))) return;
    // Resetting first drops the scale of an earlier fit, so the early return below leaves 1 and z
    // is 1 in either case.
    transform()->SetLocalScale(eng::Vector3(1, 1, 1));
    if (view.spriteSize.x == 0 || view.spriteSize.y == 0 || view.screenHeight <= 0) {
        eng::Log::Warning("KTQ_BgRescale '" + name() + "': the sprite or the screen has no size; the scale stays 1");
        return;
    }
    eng::Vector3 scale = FitScale(view);
    eng::Vector3 s = transform()->localScale();
    s.x = scale.x;
    transform()->SetLocalScale(s);
    s.y = scale.y;
    transform()->SetLocalScale(s);
}

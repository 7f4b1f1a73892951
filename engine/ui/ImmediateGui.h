// Immediate-mode GUI of the engine: small textures a component paints in code and the
// draws its OnGUI callback makes each frame (a full-screen fade, a debug box). The engine
// draws nothing itself: the draws of the last frame are kept per world, in call order,
// for the front end to paint over the scene (ImmediateGuiSnapshot) and for tests.
// Depends on the engine core (World service, frame hooks) and engine/Math.h.
#pragma once
#include <cstdint>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/Math.h"

namespace eng {

class World;

// A texture of width x height colours whose pixels code sets. SetPixel changes the
// pixels held in code; Apply makes them the ones a draw uses (the "upload").
class Texture2D {
public:
    Texture2D(int width, int height);
    int width() const { return w; }
    int height() const { return h; }
    // Out-of-range coordinates are ignored (set) or give a clear colour (get).
    void SetPixel(int x, int y, const Color& c);
    Color GetPixel(int x, int y) const;
    void Apply() { applied = pixels; }
    const std::vector<Color>& AppliedPixels() const { return applied; }

private:
    int w, h;
    std::vector<Color> pixels, applied;  // row by row from the bottom left
};

// A screen rectangle in pixels from the top left, y down.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
};

// One draw of a frame: the rectangle and the texture's uploaded pixels at the time of the draw.
struct GuiDraw {
    Rect rect;
    int textureWidth = 0, textureHeight = 0;
    std::vector<Color> pixels;
};

// The per-world list of this frame's draws (World::Service<GuiLayer>()). It is emptied at
// the start of every frame, so after a Step it holds exactly the draws of that frame.
class GuiLayer {
public:
    explicit GuiLayer(World& w);
    ~GuiLayer();
    GuiLayer(const GuiLayer&) = delete;
    GuiLayer& operator=(const GuiLayer&) = delete;

    // The screen size in pixels that GUI code lays out against; the front end sets it.
    int screenWidth = 1920, screenHeight = 1080;
    const std::vector<GuiDraw>& Draws() const { return draws; }
    void Add(GuiDraw d) { draws.push_back(std::move(d)); }

private:
    World& world;
    int hook = 0;
    std::vector<GuiDraw> draws;
};

namespace GUI {
// Draws `texture` stretched over `rect` (in the world running on this thread).
void DrawTexture(const Rect& rect, const Texture2D& texture);
}  // namespace GUI

namespace Screen {
int width();   // of the world running on this thread
int height();
}  // namespace Screen

// [{"kind": "texture", "rect": {"x", "y", "w", "h"}, "size": [w, h],
//   "color": [r, g, b, a] (the bottom-left pixel; the whole texture for a 1 x 1 one)}, ...]
// in draw order, for the draws of the last frame of `world`.
nlohmann::json ImmediateGuiSnapshot(World& world);
// A fingerprint of every value ImmediateGuiSnapshot writes, to tell whether it may
// have changed without writing it.
uint64_t ImmediateGuiFingerprint(World& world);

}  // namespace eng

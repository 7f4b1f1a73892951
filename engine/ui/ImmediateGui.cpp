// See ImmediateGui.h.
#include "engine/ui/ImmediateGui.h"

#include <nlohmann/json.hpp>

#include "engine/Fingerprint.h"
#include "engine/World.h"
#include "engine/ui/Widget.h"

namespace eng {

// Keeps painted textures and the draws made with them for one world at a time. SetPixel edits a
// working copy, Apply publishes it, and DrawTexture copies the published pixels into the current
// world's GuiLayer. The snapshot and the fingerprint then read that list until the next frame
// start empties it.
Texture2D::Texture2D(int width, int height)
    : w(width > 0 ? width : 1), h(height > 0 ? height : 1), pixels(size_t(w) * size_t(h), Color::White()) {
    // Lets a texture drawn before its first Apply() show white instead of having no pixels.
    applied = pixels;
}

void Texture2D::SetPixel(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    // Row-major index: in a texture 4 wide, (1, 2) is pixel 2 * 4 + 1 = 9.
    pixels[size_t(y) * size_t(w) + size_t(x)] = c;
}

Color Texture2D::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= w || y >= h) return Color::Clear();
    return pixels[size_t(y) * size_t(w) + size_t(x)];
}

GuiLayer::GuiLayer(World& w) : world(w) {
    hook = world.AddHook(Phase::FrameStart, [this] { draws.clear(); });
}

// The hook captures this layer, so it must not outlive it; the world must still exist here.
GuiLayer::~GuiLayer() { world.RemoveHook(hook); }

namespace GUI {
void DrawTexture(const Rect& rect, const Texture2D& texture) {
    GuiDraw d;
    d.rect = rect;
    d.textureWidth = texture.width();
    d.textureHeight = texture.height();
    d.pixels = texture.AppliedPixels();
    World::Current().Service<GuiLayer>().Add(std::move(d));
}
}  // namespace GUI

namespace Screen {
int width() { return World::Current().Service<GuiLayer>().screenWidth; }
int height() { return World::Current().Service<GuiLayer>().screenHeight; }
}  // namespace Screen

nlohmann::json ImmediateGuiSnapshot(World& world) {
    nlohmann::json out = nlohmann::json::array();
    GuiLayer* layer = world.FindService<GuiLayer>();
    if (!layer) return out;
    for (const GuiDraw& d : layer->Draws()) {
        Color c = d.pixels.empty() ? Color::Clear() : d.pixels.front();
        out.push_back({{"kind", "texture"},
                       {"rect", {{"x", d.rect.x}, {"y", d.rect.y}, {"w", d.rect.width}, {"h", d.rect.height}}},
                       {"size", {d.textureWidth, d.textureHeight}},
                       {"color", ToJson(c)}});
    }
    return out;
}

uint64_t ImmediateGuiFingerprint(World& world) {
    Fingerprint h;
    GuiLayer* layer = world.FindService<GuiLayer>();
    // The flag separates a world without a layer from one with no draws, though both snapshots are
    // empty arrays.
    if (!layer) return h.Add(false).value();
    h.Add(true).Add(uint64_t(layer->Draws().size()));
    for (const GuiDraw& d : layer->Draws()) {
        // Must pick the same pixel as ImmediateGuiSnapshot, or a colour change there could go
        // unnoticed.
        Color c = d.pixels.empty() ? Color::Clear() : d.pixels.front();
        h.Add(d.rect.x).Add(d.rect.y).Add(d.rect.width).Add(d.rect.height);
        h.Add(d.textureWidth).Add(d.textureHeight);
        h.Add(c.r).Add(c.g).Add(c.b).Add(c.a);
    }
    return h.value();
}

}  // namespace eng

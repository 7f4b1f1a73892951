// A full-screen fade from black, painted by the immediate-mode GUI (engine/ui/ImmediateGui):
// each GUI pass paints a 1 x 1 black texture with the opacity found on the previous pass
// and stretches it over the screen, so the overlay lags one pass behind FadeCurve. Fade
// time runs at a quarter of the frame time: the default curve is clear after 4 s.
// RedoFade (bound to interface events) starts the fade again. Depends on the engine core,
// engine/AnimationCurve and engine/ui/ImmediateGui.
#pragma once
#include <memory>

#include "engine/AnimationCurve.h"
#include "engine/GameObject.h"
#include "engine/Reflect.h"
#include "engine/ui/ImmediateGui.h"

class KTQ_FadeCamera : public eng::Component {
public:
    // Owns the overlay texture; a copy of the component (an instantiated template) starts
    // without one and makes its own on its first draw.
    struct TextureSlot {
        std::unique_ptr<eng::Texture2D> texture;
        TextureSlot() = default;
        TextureSlot(const TextureSlot&) {}
        TextureSlot& operator=(const TextureSlot&) { return *this; }
        eng::Texture2D* get() const { return texture.get(); }
        explicit operator bool() const { return bool(texture); }
    };

    // Opacity over fade time: (0, 1), (0.6, 0.7) with tangents -1.8 / -1.2, (1, 0).
    eng::AnimationCurve FadeCurve = DefaultCurve();
    float _alpha = 1;      // opacity painted on the next draw
    TextureSlot _texture;  // made on the first draw
    bool _done = false;    // the fade has ended: nothing is drawn
    float _time = 0;       // fade time

    static eng::AnimationCurve DefaultCurve();

    // One GUI pass: paint, advance the fade, draw over the whole screen, end at opacity 0.
    void OnGUI() override;
    // Starts the fade again from opaque black.
    void RedoFade();
    // The editor's reset of the component: the same as RedoFade.
    void Reset() { RedoFade(); }

    static void Describe(eng::Fields<KTQ_FadeCamera>& f) {
        f.Add("FadeCurve", &KTQ_FadeCamera::FadeCurve);
        f.Method("RedoFade", &KTQ_FadeCamera::RedoFade);
    }
};

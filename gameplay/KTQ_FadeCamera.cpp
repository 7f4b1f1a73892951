// See KTQ_FadeCamera.h.
#include "gameplay/KTQ_FadeCamera.h"

#include "engine/Time.h"

eng::AnimationCurve KTQ_FadeCamera::DefaultCurve() {
    return eng::AnimationCurve({{0, 1, 0, 0}, {0.6f, 0.7f, -1.8f, -1.2f}, {1, 0, 0, 0}});
}

void KTQ_FadeCamera::OnGUI() {
    if (_done) return;
    if (!_texture) _texture.texture = std::make_unique<eng::Texture2D>(1, 1);
    eng::Texture2D& tex = *_texture.get();
    // The opacity found on the previous pass: the overlay runs one pass behind the curve.
    tex.SetPixel(0, 0, eng::Color(0, 0, 0, _alpha));
    tex.Apply();
    _time += eng::Time::DeltaTime() * 0.25f;
    _alpha = FadeCurve.Evaluate(_time);
    eng::GUI::DrawTexture(eng::Rect{0, 0, float(eng::Screen::width()), float(eng::Screen::height())}, tex);
    if (_alpha <= 0) _done = true;
}

void KTQ_FadeCamera::RedoFade() {
    _alpha = 1;
    _done = false;
    _time = 0;
}

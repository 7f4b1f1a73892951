// A tween set up in scene data: the component names what to animate on its
// object (or on `target`), how, and its timing; the tween is made when the
// component wakes and can be played, paused, rewound by events wired in data or by
// its id through the tween service. Depends on kits/tweens/TweenService.h.
#pragma once
#include <string>

#include "engine/Event.h"
#include "kits/tweens/TweenService.h"

namespace kit {

// tweenType: "Scale" (uniform local scale to endValue), "Fade" (alpha of the canvas
// group, else of the label or image, to endValue) or "ShakeScale" (duration,
// strength, vibrato, randomness, fadeOut). Not "type": in scene data that key names
// the component itself. loops < 0: endless. loopType "Restart" or "Yoyo"; ease as
// in ParseEase. An unknown tween type, loop type or ease, or a target without what
// the tween type animates, is logged and makes no tween.
class TweenAnimation : public eng::Component {
public:
    std::string tweenType = "Scale";
    eng::Ref<eng::GameObject> target;  // none: this component's object
    float endValue = 1;
    float duration = 1;
    float delay = 0;
    int loops = 1;
    std::string loopType = "Restart";
    std::string ease = "Linear";
    bool autoPlay = true;
    bool autoKill = true;
    bool ignoreTimeScale = false;
    std::string id;
    float strength = 1;
    int vibrato = 10;
    float randomness = 90;
    bool fadeOut = true;
    eng::Event onComplete;

    TweenAnimation() = default;
    TweenAnimation(const TweenAnimation& other);  // a copy makes its own tween when it wakes
    TweenAnimation& operator=(const TweenAnimation&) = delete;  // its copy is hand-written: never reused

    void Awake() override;
    void OnDestroy() override { tween.Kill(); }

    void Play() { tween.Play(); }
    void Pause() { tween.Pause(); }
    void Rewind() { tween.Rewind(); }
    void Restart() { tween.Restart(); }
    void Kill() { tween.Kill(); }
    Tween Handle() const { return tween; }

    static void Describe(eng::Fields<TweenAnimation>& f);

private:
    Tween tween;
};

}  // namespace kit

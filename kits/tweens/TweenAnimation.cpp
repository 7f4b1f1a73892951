// Making the designer's tween when its component wakes.
#include "kits/tweens/TweenAnimation.h"

#include "engine/Log.h"
#include "engine/ui/Widget.h"

namespace kit {

// Builds one tween from text and number settings when the component wakes, then leaves it playing
// or paused. Awake checks the names first, picks the tween by type, and only then applies the
// shared settings, so an early return leaves the handle as it was. The copy constructor leaves the
// handle out of its list, so a copy doesn't share the source's tween and makes its own when it
// wakes.
TweenAnimation::TweenAnimation(const TweenAnimation& o)
    : eng::Component(o),
      tweenType(o.tweenType),
      target(o.target),
      endValue(o.endValue),
      duration(o.duration),
      delay(o.delay),
      loops(o.loops),
      loopType(o.loopType),
      ease(o.ease),
      autoPlay(o.autoPlay),
      autoKill(o.autoKill),
      ignoreTimeScale(o.ignoreTimeScale),
      id(o.id),
      strength(o.strength),
      vibrato(o.vibrato),
      randomness(o.randomness),
      fadeOut(o.fadeOut),
      onComplete(o.onComplete) {
    // Copying the event can bring the source's listeners along; clearing them keeps the copy's
    // completion from calling them.
    onComplete.RemoveAllListeners();
}

void TweenAnimation::Awake() {
    const std::string where = "TweenAnimation on '" + gameObject()->name + "'";
    Ease e;
    LoopType lt;
    if (!ParseEase(ease, e)) {
        eng::Log::Warning(where + ": unknown ease '" + ease + "'");
        return;
    }
    if (!ParseLoopType(loopType, lt)) {
        eng::Log::Warning(where + ": unknown loop type '" + loopType + "' (Restart or Yoyo)");
        return;
    }
    eng::GameObject* go = target ? target.Get() : gameObject();
    TweenService& service = gameObject()->world().Service<TweenService>();
    if (tweenType == "Scale") {
        tween = service.ScaleTo(go->transform(), endValue, duration);
    } else if (tweenType == "ShakeScale") {
        tween = service.ShakeScale(go->transform(), duration, strength, vibrato, randomness, fadeOut);
    } else if (tweenType == "Fade") {
        // A canvas group wins over a graphic when the object carries both.
        if (auto* g = go->GetComponent<eng::CanvasGroup>()) tween = service.Fade(g, endValue, duration);
        else if (auto* gr = go->GetComponent<eng::Graphic>()) tween = service.Fade(gr, endValue, duration);
        else {
            eng::Log::Warning(where + ": '" + go->name + "' has no canvas group, label or image to fade");
            return;
        }
    } else {
        eng::Log::Warning(where + ": unknown tween type '" + tweenType + "' (Scale, Fade or ShakeScale)");
        return;
    }
    // The link to this component matters because the completion callback below captures this,
    // while the target may be another object that outlives it. With delay 0.5, duration 1 and 3
    // loops, completion comes 3.5 seconds into the timeline; negative loops never complete.
    tween.SetDelay(delay).SetLoops(loops, lt).SetEase(e).SetAutoKill(autoKill).SetUnscaled(ignoreTimeScale).SetLink(this);
    if (!id.empty()) tween.SetId(id);
    // The event is read when the tween completes, so listeners added after Awake are called too.
    tween.OnComplete([this] { onComplete.Invoke(); });
    if (autoPlay) tween.Play();
    else tween.Pause();
}

// The type, loop type and ease are exposed as plain text, so a misspelt name shows up only in
// Awake, as a warning and no tween.
void TweenAnimation::Describe(eng::Fields<TweenAnimation>& f) {
    f.Add("tweenType", &TweenAnimation::tweenType);
    f.Add("target", &TweenAnimation::target);
    f.Add("endValue", &TweenAnimation::endValue);
    f.Add("duration", &TweenAnimation::duration);
    f.Add("delay", &TweenAnimation::delay);
    f.Add("loops", &TweenAnimation::loops);
    f.Add("loopType", &TweenAnimation::loopType);
    f.Add("ease", &TweenAnimation::ease);
    f.Add("autoPlay", &TweenAnimation::autoPlay);
    f.Add("autoKill", &TweenAnimation::autoKill);
    f.Add("ignoreTimeScale", &TweenAnimation::ignoreTimeScale);
    f.Add("id", &TweenAnimation::id);
    f.Add("strength", &TweenAnimation::strength);
    f.Add("vibrato", &TweenAnimation::vibrato);
    f.Add("randomness", &TweenAnimation::randomness);
    f.Add("fadeOut", &TweenAnimation::fadeOut);
    f.Add("onComplete", &TweenAnimation::onComplete);
    f.Method("Play", &TweenAnimation::Play);
    f.Method("Pause", &TweenAnimation::Pause);
    f.Method("Rewind", &TweenAnimation::Rewind);
    f.Method("Restart", &TweenAnimation::Restart);
    f.Method("Kill", &TweenAnimation::Kill);
}

}  // namespace kit

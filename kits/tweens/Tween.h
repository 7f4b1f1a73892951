// Tween handles and their settings: the value a game keeps to play, pause, rewind
// or kill one tween later (a button's pulse). A handle is generation-checked: it
// reads as inactive once its tween was killed, and every call on it then does
// nothing. Depends on engine/Ref.h; the tweens themselves live in TweenService.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/Ref.h"

namespace kit {

class TweenService;

// How the progress of one loop (0..1) maps to the change of the value.
enum class Ease : uint8_t { Linear, InQuad, OutQuad, InOutQuad, InSine, OutSine, InOutSine };
float EaseValue(Ease ease, float t);
// Designer names ("Linear", "OutQuad", ...); false for an unknown name.
bool ParseEase(std::string_view name, Ease& out);

// Restart: each loop runs from the start value to the end value.
// Yoyo: odd loops run back from the end value to the start value.
enum class LoopType : uint8_t { Restart, Yoyo };
bool ParseLoopType(std::string_view name, LoopType& out);

// The timeline of a tween: its delay (once, before the first loop), then its loops
// of `duration` seconds each. Time is the world's scaled game time (it stands
// still at time scale 0) unless SetUnscaled(true). The value it animates is read
// (the start value) when the delay is over; a rewind puts it back.
class Tween {
public:
    Tween() = default;

    // Not killed: playing, paused, or complete with auto-kill off.
    bool IsActive() const;
    bool IsPlaying() const;
    bool IsComplete() const;
    // Seconds into the timeline, delay included.
    double Elapsed() const;
    explicit operator bool() const { return IsActive(); }

    // ---- settings; each answers the handle, for chaining ----
    Tween& SetDelay(float seconds);
    // `loops` < 0: endless. 0 is taken as 1.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetEase(Ease ease);
    // On (the default): the tween is killed once it completes.
    Tween& SetAutoKill(bool on);
    // Runs on unscaled time (a screen's fade over a paused game).
    Tween& SetUnscaled(bool on);
    // Killed, without completing, as soon as `owner` is destroyed (besides its target).
    Tween& SetLink(eng::Object* owner);
    // An identifier the service can address (TweenService::Play(id) ...).
    Tween& SetId(std::string id);
    // Runs once when the last loop ends (never for endless loops, nor when killed).
    Tween& OnComplete(std::function<void()> fn);

    // ---- control ----
    // Plays on from where it stands; nothing when complete (use Restart).
    Tween& Play();
    Tween& Pause();
    // Back to the start of the timeline, delay included, paused; the value goes
    // back to the start value when the tween had started.
    Tween& Rewind();
    // Rewind, then Play.
    Tween& Restart();
    // Jumps to the end of the last loop and completes (nothing for endless loops).
    Tween& Complete();
    // Removes the tween; with `complete`, it first jumps to its end and completes.
    void Kill(bool complete = false);

    bool operator==(const Tween& o) const = default;

private:
    friend class TweenService;
    Tween(TweenService* s, uint32_t i, uint32_t g) : service(s), index(i), generation(g) {}
    TweenService* service = nullptr;  // the service of the world that made it; lives as long as that world
    uint32_t index = 0;
    uint32_t generation = 0;
};

}  // namespace kit

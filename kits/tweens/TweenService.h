// The per-world tween service: makes tweens of UI alphas and object scales, keeps
// them in a slot pool (a small hot part per slot that the step walks front to
// back, and a cold part for callbacks, ids, links and shakes), and advances them
// once per frame from the world's Phase::Tweens hook (after routines, before late
// updates). Depends on the engine (World, Ref, Random) and the UI widgets it
// animates (engine/ui).
//
// Stepping contract:
//  - Each playing tween advances by the world clock's change since it last
//    advanced (scaled game time, or unscaled time for SetUnscaled tweens): nothing
//    at time scale 0. A tween made or played during a frame starts counting from
//    that moment, as a routine's timed wait does, so a 0.4 s tween made at game time
//    t is complete in the first frame whose game time reaches t + 0.4.
//  - Time is handed on: a step that crosses the end of a loop carries the rest
//    into the next loop; a step that crosses the end of the delay carries the rest
//    into the first loop.
//  - A tween whose target (or link) is destroyed is removed silently at the next
//    step: no completion callback, no error.
//  - Completion callbacks run inside the step; they may make, play or kill tweens.
//  - Steady-state stepping allocates nothing (slots and shake paths are reused).
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/Random.h"
#include "engine/Ref.h"
#include "engine/World.h"
#include "kits/tweens/Tween.h"

namespace eng {
class CanvasGroup;
class Graphic;
}  // namespace eng

namespace kit {

class TweenService {
public:
    explicit TweenService(eng::World& world);
    ~TweenService();
    TweenService(const TweenService&) = delete;
    TweenService& operator=(const TweenService&) = delete;

    // Settings for new tweens: played at once (auto-play) or made paused; the ease.
    bool autoPlay = true;
    Ease defaultEase = Ease::Linear;
    // Seeds the shakes: the n-th shake made in this world uses a generator seeded
    // from (shakeSeed, n), so a run shakes the same way every time.
    uint64_t shakeSeed = 1;

    // ---- making tweens; a null target is logged and gives an inactive handle ----
    // Alpha of a canvas group, or of a label's or image's colour, to `to`.
    Tween Fade(eng::CanvasGroup* group, float to, float duration);
    Tween Fade(eng::Graphic* graphic, float to, float duration);
    // Local scale to `to`.
    Tween ScaleTo(eng::Transform* target, const eng::Vector3& to, float duration);
    Tween ScaleTo(eng::Transform* target, float uniform, float duration) {
        return ScaleTo(target, eng::Vector3(uniform, uniform, uniform), duration);
    }
    // Shakes the local scale around its start value and ends on it: vibrato
    // swings per second (at least two in all), each swing `strength` long and
    // turned up to `randomness` degrees away from the reverse of the last one;
    // with `fadeOut` the swings shrink towards the end.
    Tween ShakeScale(eng::Transform* target, float duration, float strength = 1, int vibrato = 10,
                     float randomness = 90, bool fadeOut = true);
    // A call after `seconds` of game time (a tween with no value).
    Tween DelayedCall(float seconds, std::function<void()> fn);

    // ---- groups; each answers how many tweens it reached ----
    int KillTweensOf(const eng::Object* target, bool complete = false);  // target or link
    int Play(std::string_view id);
    int Pause(std::string_view id);
    int Rewind(std::string_view id);
    int Restart(std::string_view id);
    int Kill(std::string_view id, bool complete = false);
    int KillAll();
    size_t ActiveCount() const { return hot.size() - freeSlots.size(); }

    // The frame step (the hook calls it; see the contract above).
    void Step();

private:
    friend class Tween;
    enum class Kind : uint8_t { GroupAlpha, GraphicAlpha, Scale, ShakeScale, Call };
    // What the frame step reads and writes for every tween, kept small and in one
    // array walked front to back; slot i of `hot` and of `cold` are the same tween.
    struct Hot {
        double position = 0;             // seconds into the timeline, delay included
        double lastClock = 0;            // clock reading when it last advanced
        double delay = 0, duration = 0;  // seconds, taken to the microsecond
        double inverse = 0;              // 1 / duration (0 without one)
        double end = 0;                  // time into the loops at which it completes (infinite for endless loops)
        eng::Ref<eng::Component> target;
        eng::Vector3 from, to;
        int32_t loopsDone = 0;  // whole loops done at the last step: the guess the step checks first
        Kind kind = Kind::Call;
        Ease ease = Ease::Linear;
        LoopType loopType = LoopType::Restart;
        uint8_t flags = 0;  // of Flag
        bool Is(uint8_t f) const { return (flags & f) != 0; }
        void Set(uint8_t f, bool on) { flags = uint8_t(on ? flags | f : flags & ~f); }
    };
    enum Flag : uint8_t {
        kUsed = 1,
        kPlaying = 2,
        kStarted = 4,
        kComplete = 8,
        kUnscaled = 16,
        kHasTarget = 32,
        kHasLink = 64,
        kPlain = 128,  // an alpha or a scale with a duration: what the step does inline
    };
    // What the step needs only now and then: at start-up, on completion, for
    // shakes and linked tweens, and for the handle's and the groups' look-ups.
    struct Cold {
        uint32_t generation = 1;
        bool autoKill = true;
        int32_t loops = 1;  // < 0: endless
        eng::Ref<eng::Object> link;
        // shake
        float strength = 0, randomness = 0;
        int vibrato = 0;
        bool fadeOut = false;
        uint64_t seed = 0;
        std::vector<eng::Vector3> path;  // swing ends; the last is 0 (back at the start)
        std::function<void()> onComplete;
        std::string id;
    };

    Tween Make(Kind kind, eng::Component* target, float duration);
    Hot* Find(const Tween& t);
    const Hot* Find(const Tween& t) const;
    double Now(const Hot& s) const;
    void StartUp(uint32_t index);
    void Apply(uint32_t index, eng::Component* target, int loop, double u);  // u: progress within loop `loop`, 0..1
    void ApplyShake(uint32_t index, eng::Transform* target, float p);
    // One tween's step, whatever it is; and the rest of it once the tween is `t`
    // seconds into its loops (its start, its end, the value).
    void StepSlot(uint32_t index);
    void StepRest(uint32_t index, eng::Component* target, double t);
    void SetLoopsOf(uint32_t index, int loops, LoopType type);
    void Finish(uint32_t index);  // completes: end value, callback, auto-kill
    void Free(uint32_t index);
    void RewindSlot(uint32_t index);
    template <class Fn>
    int ForId(std::string_view id, Fn fn);

    eng::World& world;
    std::vector<Hot> hot;
    std::vector<Cold> cold;
    std::vector<uint32_t> freeSlots;
    uint64_t shakesMade = 0;
    int hook = 0;
};

// The tween service of the world running on this thread, and shorthands of its
// operations for game code.
namespace Tweens {
TweenService& Service();
inline Tween Fade(eng::CanvasGroup* g, float to, float duration) { return Service().Fade(g, to, duration); }
inline Tween Fade(eng::Graphic* g, float to, float duration) { return Service().Fade(g, to, duration); }
inline Tween ScaleTo(eng::Transform* t, const eng::Vector3& to, float duration) {
    return Service().ScaleTo(t, to, duration);
}
inline Tween ScaleTo(eng::Transform* t, float uniform, float duration) {
    return Service().ScaleTo(t, uniform, duration);
}
inline Tween ShakeScale(eng::Transform* t, float duration, float strength = 1, int vibrato = 10, float randomness = 90,
                        bool fadeOut = true) {
    return Service().ShakeScale(t, duration, strength, vibrato, randomness, fadeOut);
}
inline Tween DelayedCall(float seconds, std::function<void()> fn) {
    return Service().DelayedCall(seconds, std::move(fn));
}
inline int KillTweensOf(const eng::Object* target, bool complete = false) {
    return Service().KillTweensOf(target, complete);
}
inline int Play(std::string_view id) { return Service().Play(id); }
inline int Pause(std::string_view id) { return Service().Pause(id); }
inline int Rewind(std::string_view id) { return Service().Rewind(id); }
inline int Restart(std::string_view id) { return Service().Restart(id); }
inline int Kill(std::string_view id, bool complete = false) { return Service().Kill(id, complete); }
}  // namespace Tweens

}  // namespace kit

// Tween slots, their timeline arithmetic and the frame step; the handle's
// operations forward here.
#include "kits/tweens/TweenService.h"

#include <cmath>

#include "engine/FloatMath.h"
#include "engine/Log.h"
#include "engine/ui/Widget.h"

namespace kit {

namespace {
// The same tolerance as the world's timed waits: 20 frames of 0.02 s end a 0.4 s tween.
constexpr double kTimeEps = 1e-9;
constexpr int kMaxShakeSwings = 10000;

// Durations come as floats (0.4f is 0.4000000060 s); taken to the microsecond they
// end where the designer meant, in step with game time kept in double.
double Seconds(float s) { return std::isfinite(s) && s > 0 ? std::round(double(s) * 1e6) / 1e6 : 0; }
}  // namespace

// ---------------------------------------------------------------- eases

float EaseValue(Ease ease, float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    constexpr float halfPi = eng::Mathf::PI * 0.5f;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2 - t);
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
        case Ease::InSine: return 1 - eng::fmath::Cos(t * halfPi);
        case Ease::OutSine: return eng::fmath::Sin(t * halfPi);
        case Ease::InOutSine: return -(eng::fmath::Cos(eng::Mathf::PI * t) - 1) * 0.5f;
    }
    return t;
}

bool ParseEase(std::string_view name, Ease& out) {
    static constexpr std::pair<std::string_view, Ease> names[] = {
        {"Linear", Ease::Linear},       {"InQuad", Ease::InQuad}, {"OutQuad", Ease::OutQuad},
        {"InOutQuad", Ease::InOutQuad}, {"InSine", Ease::InSine}, {"OutSine", Ease::OutSine},
        {"InOutSine", Ease::InOutSine},
    };
    for (auto& [n, e] : names)
        if (n == name) {
            out = e;
            return true;
        }
    return false;
}

bool ParseLoopType(std::string_view name, LoopType& out) {
    if (name == "Restart") out = LoopType::Restart;
    else if (name == "Yoyo") out = LoopType::Yoyo;
    else return false;
    return true;
}

// ---------------------------------------------------------------- service

TweenService::TweenService(eng::World& w) : world(w) {
    hook = world.AddHook(eng::Phase::Tweens, [this] { Step(); });
}

TweenService::~TweenService() { world.RemoveHook(hook); }

double TweenService::Now(const Slot& s) const { return s.unscaled ? world.clock.unscaledTime : world.clock.time; }

TweenService::Slot* TweenService::Find(const Tween& t) {
    if (t.service != this || t.index >= slots.size()) return nullptr;
    Slot& s = slots[t.index];
    return s.used && s.generation == t.generation ? &s : nullptr;
}
const TweenService::Slot* TweenService::Find(const Tween& t) const {
    return const_cast<TweenService*>(this)->Find(t);
}

Tween TweenService::Make(Kind kind, eng::Component* target, float duration) {
    uint32_t i;
    if (!freeSlots.empty()) {
        i = freeSlots.back();
        freeSlots.pop_back();
    } else {
        i = uint32_t(slots.size());
        slots.emplace_back();
    }
    Slot& s = slots[i];
    // A fresh slot, keeping the generation and the shake path's storage.
    uint32_t generation = s.generation;
    std::vector<eng::Vector3> path = std::move(s.path);
    path.clear();
    s = Slot{};
    s.generation = generation;
    s.path = std::move(path);
    s.used = true;
    s.kind = kind;
    s.hasTarget = target != nullptr;
    s.target = target;
    s.duration = Seconds(duration);
    s.ease = defaultEase;
    s.playing = autoPlay;
    s.lastClock = Now(s);
    return Tween(this, i, s.generation);
}

void TweenService::Free(uint32_t index) {
    Slot& s = slots[index];
    s.used = false;
    if (++s.generation == 0) s.generation = 1;
    s.target.Reset();
    s.link.Reset();
    s.onComplete = nullptr;
    s.id.clear();
    s.path.clear();
    freeSlots.push_back(index);
}

Tween TweenService::Fade(eng::CanvasGroup* group, float to, float duration) {
    if (!group) {
        eng::Log::Warning("Tweens: fade of a missing canvas group ignored");
        return {};
    }
    Tween t = Make(Kind::GroupAlpha, group, duration);
    slots[t.index].to.x = to;
    return t;
}

Tween TweenService::Fade(eng::Graphic* graphic, float to, float duration) {
    if (!graphic) {
        eng::Log::Warning("Tweens: fade of a missing label or image ignored");
        return {};
    }
    Tween t = Make(Kind::GraphicAlpha, graphic, duration);
    slots[t.index].to.x = to;
    return t;
}

Tween TweenService::ScaleTo(eng::Transform* target, const eng::Vector3& to, float duration) {
    if (!target) {
        eng::Log::Warning("Tweens: scale of a missing transform ignored");
        return {};
    }
    Tween t = Make(Kind::Scale, target, duration);
    slots[t.index].to = to;
    return t;
}

Tween TweenService::ShakeScale(eng::Transform* target, float duration, float strength, int vibrato,
                               float randomness, bool fadeOut) {
    if (!target) {
        eng::Log::Warning("Tweens: scale shake of a missing transform ignored");
        return {};
    }
    Tween t = Make(Kind::ShakeScale, target, duration);
    Slot& s = slots[t.index];
    s.strength = strength;
    s.vibrato = vibrato;
    s.randomness = randomness;
    s.fadeOut = fadeOut;
    s.seed = shakeSeed * 0x9E3779B97F4A7C15ull + ++shakesMade;
    return t;
}

Tween TweenService::DelayedCall(float seconds, std::function<void()> fn) {
    Tween t = Make(Kind::Call, nullptr, seconds);
    slots[t.index].onComplete = std::move(fn);
    return t;
}

// ---------------------------------------------------------------- timeline

void TweenService::StartUp(Slot& s) {
    s.started = true;
    eng::Component* c = s.target.Get();
    if (!c) return;
    switch (s.kind) {
        case Kind::GroupAlpha: s.from.x = static_cast<eng::CanvasGroup*>(c)->alpha(); break;
        case Kind::GraphicAlpha: s.from.x = static_cast<eng::Graphic*>(c)->color.a; break;
        case Kind::Scale: s.from = static_cast<eng::Transform*>(c)->localScale(); break;
        case Kind::ShakeScale: {
            s.from = static_cast<eng::Transform*>(c)->localScale();
            float swings = float(s.vibrato) * float(s.duration);
            int n = swings >= float(kMaxShakeSwings) ? kMaxShakeSwings : eng::Mathf::Max(2, int(swings));
            s.path.resize(size_t(n));
            eng::Rng rng(s.seed);
            eng::Vector3 dir = rng.OnUnitSphere();
            for (int k = 0; k < n - 1; ++k) {
                if (k > 0) {
                    // Swing back, turned by up to `randomness` degrees about an axis across the swing.
                    eng::Vector3 back = -dir;
                    eng::Vector3 axis = eng::Vector3::Cross(back, rng.OnUnitSphere()).Normalized();
                    if (axis.SqrMagnitude() == 0) axis = eng::Vector3::Cross(back, eng::Vector3::Up()).Normalized();
                    if (axis.SqrMagnitude() == 0) axis = eng::Vector3::Right();
                    float angle = rng.Range(-s.randomness, s.randomness);
                    dir = (eng::Quaternion::AngleAxis(angle, axis) * back).Normalized();
                }
                float size = s.fadeOut ? s.strength * float(n - 1 - k) / float(n - 1) : s.strength;
                s.path[size_t(k)] = dir * size;
            }
            s.path[size_t(n - 1)] = eng::Vector3::Zero();
            break;
        }
        case Kind::Call: break;
    }
}

void TweenService::Apply(Slot& s, int loop, double u) {
    eng::Component* c = s.target.Get();
    if (!c) return;
    bool back = s.loopType == LoopType::Yoyo && (loop & 1);
    float p = EaseValue(s.ease, float(back ? 1 - u : u));
    switch (s.kind) {
        case Kind::GroupAlpha:
            static_cast<eng::CanvasGroup*>(c)->SetAlpha(eng::Mathf::LerpUnclamped(s.from.x, s.to.x, p));
            break;
        case Kind::GraphicAlpha:
            static_cast<eng::Graphic*>(c)->color.a = eng::Mathf::LerpUnclamped(s.from.x, s.to.x, p);
            break;
        case Kind::Scale:
            static_cast<eng::Transform*>(c)->SetLocalScale(eng::Vector3::LerpUnclamped(s.from, s.to, p));
            break;
        case Kind::ShakeScale: {
            if (s.path.empty()) return;
            size_t n = s.path.size();
            float seg = p * float(n);
            size_t k = seg >= float(n) ? n - 1 : size_t(seg);
            float f = eng::Mathf::Clamp01(seg - float(k));
            eng::Vector3 a = k == 0 ? eng::Vector3::Zero() : s.path[k - 1];
            eng::Vector3 offset = eng::Vector3::LerpUnclamped(a, s.path[k], f);
            static_cast<eng::Transform*>(c)->SetLocalScale(s.from + offset);
            break;
        }
        case Kind::Call: break;
    }
}

void TweenService::ApplyEnd(Slot& s) { Apply(s, s.loops - 1, 1.0); }

void TweenService::Advance(uint32_t index, double dt) {
    Slot& s = slots[index];
    s.position += dt;
    double t = s.position - s.delay;
    if (t < -kTimeEps) return;  // still waiting out the delay
    if (!s.started) StartUp(s);
    if (t < 0) t = 0;
    if (s.loops >= 0 && t >= double(s.loops) * s.duration - kTimeEps) {
        Finish(index);
        return;
    }
    if (s.duration <= 0) {  // endless loops of nothing: hold the end value
        Apply(s, 0, 1.0);
        return;
    }
    double d = s.duration;
    double loops = std::floor((t + kTimeEps) / d);  // a loop end reached within the tolerance counts
    double u = (t - loops * d) / d;
    if (u < 0) u = 0;
    if (u > 1) u = 1;
    // Odd or even loop (the loop count is a whole number, so halving it is exact);
    // cheaper than fmod, with the same answer.
    double half = loops * 0.5;
    Apply(s, half != std::floor(half) ? 1 : 0, u);
}

void TweenService::Finish(uint32_t index) {
    Slot& s = slots[index];
    if (!s.started) StartUp(s);
    ApplyEnd(s);
    s.complete = true;
    s.playing = false;
    s.position = s.delay + double(s.loops) * s.duration;
    uint32_t generation = s.generation;
    // The callback runs from a local: it may kill its own tween or make new ones
    // (which may move the slots).
    std::function<void()> callback = s.autoKill ? std::move(s.onComplete) : s.onComplete;
    s.onComplete = nullptr;
    if (callback) callback();
    Slot& after = slots[index];
    if (!after.used || after.generation != generation) return;
    if (after.autoKill && after.complete) {
        Free(index);
        return;
    }
    if (!after.onComplete) after.onComplete = std::move(callback);
}

void TweenService::RewindSlot(Slot& s) {
    s.position = 0;
    s.complete = false;
    s.playing = false;
    if (s.started) Apply(s, 0, 0.0);
}

void TweenService::Step() {
    for (uint32_t i = 0; i < slots.size(); ++i) {
        Slot& s = slots[i];
        if (!s.used) continue;
        if ((s.hasTarget && !s.target) || (s.hasLink && !s.link)) {
            Free(i);
            continue;
        }
        double now = Now(s);
        double dt = now - s.lastClock;
        s.lastClock = now;
        if (!s.playing || s.complete || dt <= 0) continue;
        Advance(i, dt);
    }
}

// ---------------------------------------------------------------- groups

template <class Fn>
int TweenService::ForId(std::string_view id, Fn fn) {
    int n = 0;
    for (uint32_t i = 0; i < slots.size(); ++i)
        if (slots[i].used && slots[i].id == id) {
            fn(Tween(this, i, slots[i].generation));
            ++n;
        }
    return n;
}

int TweenService::Play(std::string_view id) {
    return ForId(id, [](Tween t) { t.Play(); });
}
int TweenService::Pause(std::string_view id) {
    return ForId(id, [](Tween t) { t.Pause(); });
}
int TweenService::Rewind(std::string_view id) {
    return ForId(id, [](Tween t) { t.Rewind(); });
}
int TweenService::Restart(std::string_view id) {
    return ForId(id, [](Tween t) { t.Restart(); });
}
int TweenService::Kill(std::string_view id, bool complete) {
    return ForId(id, [complete](Tween t) { t.Kill(complete); });
}

int TweenService::KillTweensOf(const eng::Object* target, bool complete) {
    if (!target) return 0;
    int n = 0;
    for (uint32_t i = 0; i < slots.size(); ++i) {
        Slot& s = slots[i];
        if (!s.used) continue;
        eng::Component* c = s.target.Get();
        bool match = (c && (c == target || c->gameObject() == target)) || (s.hasLink && s.link.Get() == target);
        if (!match) continue;
        Tween(this, i, s.generation).Kill(complete);
        ++n;
    }
    return n;
}

int TweenService::KillAll() {
    int n = 0;
    for (uint32_t i = 0; i < slots.size(); ++i)
        if (slots[i].used) {
            Free(i);
            ++n;
        }
    return n;
}

namespace Tweens {
TweenService& Service() { return eng::World::Current().Service<TweenService>(); }
}  // namespace Tweens

// ---------------------------------------------------------------- handle

bool Tween::IsActive() const { return service && service->Find(*this); }
bool Tween::IsPlaying() const {
    auto* s = service ? service->Find(*this) : nullptr;
    return s && s->playing;
}
bool Tween::IsComplete() const {
    auto* s = service ? service->Find(*this) : nullptr;
    return s && s->complete;
}
double Tween::Elapsed() const {
    auto* s = service ? service->Find(*this) : nullptr;
    return s ? s->position : 0;
}

Tween& Tween::SetDelay(float seconds) {
    if (auto* s = service ? service->Find(*this) : nullptr)
        s->delay = Seconds(seconds);
    return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
    if (auto* s = service ? service->Find(*this) : nullptr) {
        s->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
        s->loopType = type;
    }
    return *this;
}
Tween& Tween::SetEase(Ease ease) {
    if (auto* s = service ? service->Find(*this) : nullptr) s->ease = ease;
    return *this;
}
Tween& Tween::SetAutoKill(bool on) {
    if (auto* s = service ? service->Find(*this) : nullptr) s->autoKill = on;
    return *this;
}
Tween& Tween::SetUnscaled(bool on) {
    if (auto* s = service ? service->Find(*this) : nullptr) {
        s->unscaled = on;
        s->lastClock = service->Now(*s);
    }
    return *this;
}
Tween& Tween::SetLink(eng::Object* owner) {
    if (auto* s = service ? service->Find(*this) : nullptr) {
        s->link = owner;
        s->hasLink = owner != nullptr;
    }
    return *this;
}
Tween& Tween::SetId(std::string id) {
    if (auto* s = service ? service->Find(*this) : nullptr) s->id = std::move(id);
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
    if (auto* s = service ? service->Find(*this) : nullptr) s->onComplete = std::move(fn);
    return *this;
}

Tween& Tween::Play() {
    if (auto* s = service ? service->Find(*this) : nullptr)
        if (!s->complete && !s->playing) {
            s->playing = true;
            s->lastClock = service->Now(*s);
        }
    return *this;
}
Tween& Tween::Pause() {
    if (auto* s = service ? service->Find(*this) : nullptr) s->playing = false;
    return *this;
}
Tween& Tween::Rewind() {
    if (auto* s = service ? service->Find(*this) : nullptr) service->RewindSlot(*s);
    return *this;
}
Tween& Tween::Restart() {
    if (auto* s = service ? service->Find(*this) : nullptr) {
        service->RewindSlot(*s);
        s->playing = true;
        s->lastClock = service->Now(*s);
    }
    return *this;
}
Tween& Tween::Complete() {
    if (auto* s = service ? service->Find(*this) : nullptr)
        if (s->loops >= 0 && !s->complete) service->Finish(index);
    return *this;
}
void Tween::Kill(bool complete) {
    if (complete) Complete();
    if (service && service->Find(*this)) service->Free(index);
}

}  // namespace kit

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

namespace {
// The ease curves, inlined into the frame step (one switch on the tween's ease).
inline float Eased(Ease ease, float t) {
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

// Whole loops done (the floor of x, x > 0) and whether that count is odd: a plain
// conversion below 2^52, the library's floor above (where every double is whole).
inline double WholeLoops(double x, bool& odd) {
    if (x < 4503599627370496.0) {
        int64_t n = int64_t(x);
        odd = (n & 1) != 0;
        return double(n);
    }
    double loops = std::floor(x);
    double half = loops * 0.5;  // a whole number, so halving it is exact
    odd = half != std::floor(half);
    return loops;
}

// WholeLoops(x / d) for x > 0, without the division: x times the duration's
// reciprocal is within a few rounding steps of the quotient, so the quotient lies
// within 2^-48 (relative) of it; the floor never decreases, so when both ends of
// that interval have the same floor it is the quotient's floor. Otherwise (near a
// loop's end) the division is done.
inline double Widen(double q) { return (q < 0 ? -q : q) * 0x1p-48 + 0x1p-1000; }
inline double WholeLoopsOf(double x, double d, double inverse, bool& odd) {
    double q = x * inverse, e = Widen(q);
    double hi = q + e;
    if (hi < 4503599627370496.0) {
        // The quotient is not negative: where q - e is, its truncation (0) is still the floor.
        int64_t a = int64_t(q - e), b = int64_t(hi);
        if (a == b) {
            odd = (a & 1) != 0;
            return double(a);
        }
    }
    return WholeLoops(x / d, odd);
}

inline double Clamp01(double u) { return u < 0 ? 0 : (u > 1 ? 1 : u); }
}  // namespace

float EaseValue(Ease ease, float t) { return Eased(ease, t); }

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
    if (name == "Restart")
        out = LoopType::Restart;
    else if (name == "Yoyo")
        out = LoopType::Yoyo;
    else
        return false;
    return true;
}

// ---------------------------------------------------------------- service

TweenService::TweenService(eng::World& w) : world(w) {
    hook = world.AddHook(eng::Phase::Tweens, [this] { Step(); });
}

TweenService::~TweenService() { world.RemoveHook(hook); }

double TweenService::Now(const Hot& s) const { return s.Is(kUnscaled) ? world.clock.unscaledTime : world.clock.time; }

TweenService::Hot* TweenService::Find(const Tween& t) {
    if (t.service != this || t.index >= hot.size()) return nullptr;
    Hot& s = hot[t.index];
    return s.Is(kUsed) && cold[t.index].generation == t.generation ? &s : nullptr;
}
const TweenService::Hot* TweenService::Find(const Tween& t) const { return const_cast<TweenService*>(this)->Find(t); }

Tween TweenService::Make(Kind kind, eng::Component* target, float duration) {
    uint32_t i;
    if (!freeSlots.empty()) {
        i = freeSlots.back();
        freeSlots.pop_back();
    } else {
        i = uint32_t(hot.size());
        hot.emplace_back();
        cold.emplace_back();
    }
    Hot& s = hot[i];
    Cold& c = cold[i];
    // A fresh slot, keeping the generation and the shake path's storage.
    uint32_t generation = c.generation;
    std::vector<eng::Vector3> path = std::move(c.path);
    path.clear();
    s = Hot{};
    c = Cold{};
    c.generation = generation;
    c.path = std::move(path);
    s.kind = kind;
    s.target = target;
    s.duration = Seconds(duration);
    s.inverse = s.duration > 0 ? 1 / s.duration : 0;
    SetLoopsOf(i, 1, LoopType::Restart);
    s.ease = defaultEase;
    bool plain = kind <= Kind::Scale && s.duration > 0;  // GroupAlpha, GraphicAlpha and Scale come first
    s.flags = uint8_t(kUsed | (target ? kHasTarget : 0) | (autoPlay ? kPlaying : 0) | (plain ? kPlain : 0));
    s.lastClock = Now(s);
    return Tween(this, i, c.generation);
}

void TweenService::Free(uint32_t index) {
    Hot& s = hot[index];
    Cold& c = cold[index];
    s.Set(kUsed, false);
    if (++c.generation == 0) c.generation = 1;
    s.target.Reset();
    c.link.Reset();
    c.onComplete = nullptr;
    c.id.clear();
    c.path.clear();
    freeSlots.push_back(index);
}

Tween TweenService::Fade(eng::CanvasGroup* group, float to, float duration) {
    if (!group) {
        eng::Log::Warning("Tweens: fade of a missing canvas group ignored");
        return {};
    }
    Tween t = Make(Kind::GroupAlpha, group, duration);
    hot[t.index].to.x = to;
    return t;
}

Tween TweenService::Fade(eng::Graphic* graphic, float to, float duration) {
    if (!graphic) {
        eng::Log::Warning("Tweens: fade of a missing label or image ignored");
        return {};
    }
    Tween t = Make(Kind::GraphicAlpha, graphic, duration);
    hot[t.index].to.x = to;
    return t;
}

Tween TweenService::ScaleTo(eng::Transform* target, const eng::Vector3& to, float duration) {
    if (!target) {
        eng::Log::Warning("Tweens: scale of a missing transform ignored");
        return {};
    }
    Tween t = Make(Kind::Scale, target, duration);
    hot[t.index].to = to;
    return t;
}

Tween TweenService::ShakeScale(eng::Transform* target, float duration, float strength, int vibrato, float randomness,
                               bool fadeOut) {
    if (!target) {
        eng::Log::Warning("Tweens: scale shake of a missing transform ignored");
        return {};
    }
    Tween t = Make(Kind::ShakeScale, target, duration);
    Cold& c = cold[t.index];
    c.strength = strength;
    c.vibrato = vibrato;
    c.randomness = randomness;
    c.fadeOut = fadeOut;
    c.seed = shakeSeed * 0x9E3779B97F4A7C15ull + ++shakesMade;
    return t;
}

Tween TweenService::DelayedCall(float seconds, std::function<void()> fn) {
    Tween t = Make(Kind::Call, nullptr, seconds);
    cold[t.index].onComplete = std::move(fn);
    return t;
}

// ---------------------------------------------------------------- timeline

void TweenService::StartUp(uint32_t index) {
    Hot& s = hot[index];
    s.Set(kStarted, true);
    eng::Component* c = s.target.Get();
    if (!c) return;
    switch (s.kind) {
        case Kind::GroupAlpha: s.from.x = static_cast<eng::CanvasGroup*>(c)->alpha(); break;
        case Kind::GraphicAlpha: s.from.x = static_cast<eng::Graphic*>(c)->color.a; break;
        case Kind::Scale: s.from = static_cast<eng::Transform*>(c)->localScale(); break;
        case Kind::ShakeScale: {
            Cold& k = cold[index];
            s.from = static_cast<eng::Transform*>(c)->localScale();
            float swings = float(k.vibrato) * float(s.duration);
            int n = swings >= float(kMaxShakeSwings) ? kMaxShakeSwings : eng::Mathf::Max(2, int(swings));
            k.path.resize(size_t(n));
            eng::Rng rng(k.seed);
            eng::Vector3 dir = rng.OnUnitSphere();
            for (int i = 0; i < n - 1; ++i) {
                if (i > 0) {
                    // Swing back, turned by up to `randomness` degrees about an axis across the swing.
                    eng::Vector3 back = -dir;
                    eng::Vector3 axis = eng::Vector3::Cross(back, rng.OnUnitSphere()).Normalized();
                    if (axis.SqrMagnitude() == 0) axis = eng::Vector3::Cross(back, eng::Vector3::Up()).Normalized();
                    if (axis.SqrMagnitude() == 0) axis = eng::Vector3::Right();
                    float angle = rng.Range(-k.randomness, k.randomness);
                    dir = (eng::Quaternion::AngleAxis(angle, axis) * back).Normalized();
                }
                float size = k.fadeOut ? k.strength * float(n - 1 - i) / float(n - 1) : k.strength;
                k.path[size_t(i)] = dir * size;
            }
            k.path[size_t(n - 1)] = eng::Vector3::Zero();
            break;
        }
        case Kind::Call: break;
    }
}

// Sets the target's value for progress `u` of loop `loop`.
void TweenService::Apply(uint32_t index, eng::Component* c, int loop, double u) {
    if (!c) return;
    const Hot& s = hot[index];
    bool back = s.loopType == LoopType::Yoyo && (loop & 1);
    float p = Eased(s.ease, float(back ? 1 - u : u));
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
        case Kind::ShakeScale: ApplyShake(index, static_cast<eng::Transform*>(c), p); break;
        case Kind::Call: break;
    }
}

void TweenService::ApplyShake(uint32_t index, eng::Transform* target, float p) {
    const std::vector<eng::Vector3>& path = cold[index].path;
    if (path.empty()) return;
    size_t n = path.size();
    float seg = p * float(n);
    size_t k = seg >= float(n) ? n - 1 : size_t(seg);
    float f = eng::Mathf::Clamp01(seg - float(k));
    eng::Vector3 a = k == 0 ? eng::Vector3::Zero() : path[k - 1];
    eng::Vector3 offset = eng::Vector3::LerpUnclamped(a, path[k], f);
    target->SetLocalScale(hot[index].from + offset);
}

void TweenService::Finish(uint32_t index) {
    if (!hot[index].Is(kStarted)) StartUp(index);
    Hot& s = hot[index];
    int32_t loops = cold[index].loops;
    Apply(index, s.target.Get(), loops - 1, 1.0);
    s.Set(kComplete, true);
    s.Set(kPlaying, false);
    s.position = s.delay + double(loops) * s.duration;
    Cold& c = cold[index];
    bool autoKill = c.autoKill;
    uint32_t generation = c.generation;
    // The callback runs from a local: it may kill its own tween or make new ones
    // (which may move the slots).
    std::function<void()> callback = autoKill ? std::move(c.onComplete) : c.onComplete;
    c.onComplete = nullptr;
    if (callback) callback();
    Hot& after = hot[index];
    Cold& afterCold = cold[index];
    if (!after.Is(kUsed) || afterCold.generation != generation) return;
    if (afterCold.autoKill && after.Is(kComplete)) {
        Free(index);
        return;
    }
    if (!afterCold.onComplete) afterCold.onComplete = std::move(callback);
}

void TweenService::RewindSlot(uint32_t index) {
    Hot& s = hot[index];
    s.position = 0;
    s.Set(kComplete, false);
    s.Set(kPlaying, false);
    if (s.Is(kStarted)) Apply(index, s.target.Get(), 0, 0.0);
}

void TweenService::SetLoopsOf(uint32_t index, int loops, LoopType type) {
    Hot& s = hot[index];
    int32_t& n = cold[index].loops;
    n = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
    s.loopType = type;
    s.end = n >= 0 ? double(n) * s.duration - kTimeEps : HUGE_VAL;
}

void TweenService::StepSlot(uint32_t index) {
    Hot& s = hot[index];
    eng::Component* target = s.target.Get();
    if ((s.Is(kHasTarget) && !target) || (s.Is(kHasLink) && !cold[index].link)) {
        Free(index);
        return;
    }
    double now = Now(s);
    double dt = now - s.lastClock;
    s.lastClock = now;
    if (!s.Is(kPlaying) || s.Is(kComplete) || dt <= 0) return;
    s.position += dt;
    double t = s.position - s.delay;
    if (t < -kTimeEps) return;  // still waiting out the delay
    if (t < 0) t = 0;
    StepRest(index, target, t);
}

void TweenService::StepRest(uint32_t index, eng::Component* target, double t) {
    if (!hot[index].Is(kStarted)) StartUp(index);
    Hot& s = hot[index];
    int32_t n = cold[index].loops;
    if (n >= 0 && t >= double(n) * s.duration - kTimeEps) {
        Finish(index);
        return;
    }
    if (s.duration <= 0) {  // endless loops of nothing: hold the end value
        Apply(index, target, 0, 1.0);
        return;
    }
    double d = s.duration;
    bool odd;
    double loops = WholeLoopsOf(t + kTimeEps, d, s.inverse, odd);  // a loop end reached within the tolerance counts
    Apply(index, target, odd ? 1 : 0, Clamp01((t - loops * d) / d));
}

// One pass over the hot array, front to back. A playing alpha or scale tween
// that has started, has a live target and no link is stepped here from the hot
// data alone, as StepSlot would; any other, and one that reaches its end, goes
// to StepSlot or StepRest, which may run game code (completion callbacks): the
// clock and the array are read again after them.
void TweenService::Step() {
    static_assert(sizeof(Hot) <= 96, "the hot part of a slot is what the step walks: keep it within 96 bytes");
    constexpr uint8_t kInline = kUsed | kPlaying | kStarted | kHasTarget | kPlain;
    double scaled = world.clock.time, unscaled = world.clock.unscaledTime;
    uint32_t size = uint32_t(hot.size());
    Hot* slots = hot.data();
    auto reread = [&] {
        scaled = world.clock.time;
        unscaled = world.clock.unscaledTime;
        size = uint32_t(hot.size());
        slots = hot.data();
    };
    for (uint32_t i = 0; i < size; ++i) {
        Hot& s = slots[i];
        eng::Component* target = nullptr;
        if ((s.flags & ~kUnscaled) != kInline || !(target = s.target.Get())) {
            if (s.Is(kUsed)) {
                StepSlot(i);
                reread();
            }
            continue;
        }
        double now = s.Is(kUnscaled) ? unscaled : scaled;
        double dt = now - s.lastClock;
        s.lastClock = now;
        if (dt <= 0) continue;
        s.position += dt;
        double t = s.position - s.delay;
        if (t < -kTimeEps) continue;  // still waiting out the delay
        if (t < 0) t = 0;
        if (!(t < s.end)) {  // complete (or a time that is not a number): the whole rule
            StepRest(i, target, t);
            reread();
            continue;
        }
        // The loop it is in: most steps, the one of the last step. The fraction of
        // that loop is worked out while the guess is checked (see WholeLoopsOf).
        double d = s.duration, x = t + kTimeEps;  // a loop end reached within the tolerance counts
        int32_t guess = s.loopsDone;
        double g = double(guess), u = Clamp01((t - g * d) / d);
        double q = x * s.inverse;
        bool odd = (guess & 1) != 0;
        // The quotient (not negative) is within 2^-48 of q, relative: its floor is g
        // when that whole interval lies in [g, g + 1).
        if (!(q * (1 - 0x1p-48) >= g && q * (1 + 0x1p-48) < g + 1)) {
            double loops = WholeLoopsOf(x, d, s.inverse, odd);
            s.loopsDone = loops < 2147483647.0 ? int32_t(loops) : 0;
            u = Clamp01((t - loops * d) / d);
        }
        bool back = s.loopType == LoopType::Yoyo && odd;
        float p = Eased(s.ease, float(back ? 1 - u : u));
        switch (s.kind) {
            case Kind::GroupAlpha:
                static_cast<eng::CanvasGroup*>(target)->SetAlpha(eng::Mathf::LerpUnclamped(s.from.x, s.to.x, p));
                break;
            case Kind::GraphicAlpha:
                static_cast<eng::Graphic*>(target)->color.a = eng::Mathf::LerpUnclamped(s.from.x, s.to.x, p);
                break;
            default: static_cast<eng::Transform*>(target)->SetLocalScale(eng::Vector3::LerpUnclamped(s.from, s.to, p));
        }
    }
}

// ---------------------------------------------------------------- groups

template <class Fn>
int TweenService::ForId(std::string_view id, Fn fn) {
    int n = 0;
    for (uint32_t i = 0; i < hot.size(); ++i)
        if (hot[i].Is(kUsed) && cold[i].id == id) {
            fn(Tween(this, i, cold[i].generation));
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
    for (uint32_t i = 0; i < hot.size(); ++i) {
        Hot& s = hot[i];
        if (!s.Is(kUsed)) continue;
        eng::Component* c = s.target.Get();
        bool match =
            (c && (c == target || c->gameObject() == target)) || (s.Is(kHasLink) && cold[i].link.Get() == target);
        if (!match) continue;
        Tween(this, i, cold[i].generation).Kill(complete);
        ++n;
    }
    return n;
}

int TweenService::KillAll() {
    int n = 0;
    for (uint32_t i = 0; i < hot.size(); ++i)
        if (hot[i].Is(kUsed)) {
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
    return s && s->Is(TweenService::kPlaying);
}
bool Tween::IsComplete() const {
    auto* s = service ? service->Find(*this) : nullptr;
    return s && s->Is(TweenService::kComplete);
}
double Tween::Elapsed() const {
    auto* s = service ? service->Find(*this) : nullptr;
    return s ? s->position : 0;
}

Tween& Tween::SetDelay(float seconds) {
    if (auto* s = service ? service->Find(*this) : nullptr) s->delay = Seconds(seconds);
    return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
    if (service && service->Find(*this)) service->SetLoopsOf(index, loops, type);
    return *this;
}
Tween& Tween::SetEase(Ease ease) {
    if (auto* s = service ? service->Find(*this) : nullptr) s->ease = ease;
    return *this;
}
Tween& Tween::SetAutoKill(bool on) {
    if (service && service->Find(*this)) service->cold[index].autoKill = on;
    return *this;
}
Tween& Tween::SetUnscaled(bool on) {
    if (auto* s = service ? service->Find(*this) : nullptr) {
        s->Set(TweenService::kUnscaled, on);
        s->lastClock = service->Now(*s);
    }
    return *this;
}
Tween& Tween::SetLink(eng::Object* owner) {
    if (auto* s = service ? service->Find(*this) : nullptr) {
        service->cold[index].link = owner;
        s->Set(TweenService::kHasLink, owner != nullptr);
    }
    return *this;
}
Tween& Tween::SetId(std::string id) {
    if (service && service->Find(*this)) service->cold[index].id = std::move(id);
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
    if (service && service->Find(*this)) service->cold[index].onComplete = std::move(fn);
    return *this;
}

Tween& Tween::Play() {
    if (auto* s = service ? service->Find(*this) : nullptr)
        if (!s->Is(TweenService::kComplete) && !s->Is(TweenService::kPlaying)) {
            s->Set(TweenService::kPlaying, true);
            s->lastClock = service->Now(*s);
        }
    return *this;
}
Tween& Tween::Pause() {
    if (auto* s = service ? service->Find(*this) : nullptr) s->Set(TweenService::kPlaying, false);
    return *this;
}
Tween& Tween::Rewind() {
    if (service && service->Find(*this)) service->RewindSlot(index);
    return *this;
}
Tween& Tween::Restart() {
    if (auto* s = service ? service->Find(*this) : nullptr) {
        service->RewindSlot(index);
        s->Set(TweenService::kPlaying, true);
        s->lastClock = service->Now(*s);
    }
    return *this;
}
Tween& Tween::Complete() {
    if (auto* s = service ? service->Find(*this) : nullptr)
        if (service->cold[index].loops >= 0 && !s->Is(TweenService::kComplete)) service->Finish(index);
    return *this;
}
void Tween::Kill(bool complete) {
    if (complete) Complete();
    if (service && service->Find(*this)) service->Free(index);
}

}  // namespace kit

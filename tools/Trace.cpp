// See Trace.h.
#include "tools/Trace.h"

#include <cmath>
#include <cstring>

#include "engine/Log.h"
#include "engine/Observe.h"
#include "engine/audio/Audio.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiQuery.h"
#include "kits/screens/ScreenElement.h"
#include "kits/shooter/PlayerCharacter.h"
#include "kits/shooter/ShooterWorld.h"

namespace ktq {

namespace {

const char* LevelName(eng::LogLevel l) {
    switch (l) {
        case eng::LogLevel::Info: return "info";
        case eng::LogLevel::Warning: return "warning";
        case eng::LogLevel::Error: return "error";
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler can warn
    // when a new level is not handled.
    return "info";
}

const char* SaveTypeKey(kit::SaveType t) { return kit::SaveTypeName(t); }

// `type` tells which field of the value holds the data. JSON has no NaN or infinity, so a float
// that is not finite is written as null.
nlohmann::json SaveValueJson(const kit::SaveValue& v) {
    switch (v.type) {
        case kit::SaveType::Int: return v.i;
        case kit::SaveType::Bool: return v.b;
        case kit::SaveType::Float: return std::isfinite(v.f) ? nlohmann::json(v.f) : nlohmann::json();
        case kit::SaveType::String: return v.s;
    }
    return nullptr;
}

const char* AdKindName(kit::AdKind k) {
    switch (k) {
        case kit::AdKind::Banner: return "banner";
        case kit::AdKind::Interstitial: return "interstitial";
        case kit::AdKind::Rewarded: return "rewarded";
    }
    return "ad";
}

nlohmann::json AnalyticsValueJson(const kit::AnalyticsValue& v) {
    return std::visit(
        [](const auto& x) -> nlohmann::json {
            using X = std::decay_t<decltype(x)>;
            // Same rule as for saved floats: a double that is not finite becomes null. The other
            // alternatives convert to JSON directly.
            if constexpr (std::is_same_v<X, double>) return std::isfinite(x) ? nlohmann::json(x) : nlohmann::json();
            else return x;
        },
        v.Get());
}

// Analytics events straight into the trace.
class TraceAnalyticsSink : public kit::IAnalyticsSink {
public:
    explicit TraceAnalyticsSink(std::function<void(const kit::AnalyticsEvent&)> fn) : fn(std::move(fn)) {}
    // Answers true even with no function set, so the sink still accepts events once its trace is
    // gone.
    bool Write(const kit::AnalyticsEvent& e) override {
        if (fn) fn(e);
        return true;
    }
    // Public so that the trace's destructor can empty it; it captures the trace and must not be
    // called after that.
    std::function<void(const kit::AnalyticsEvent&)> fn;
};

}  // namespace

// Hooks into every source that reports by callback, then polls for the state that has none. Most
// of the callbacks hold `this`, so the trace must stay at one address and the session must outlive
// it.
Trace::Trace(GameSession& s, std::function<void(const std::string&)> o) : session(s), out(std::move(o)) {
    eng::World& w = session.world();
    logSink = eng::Log::AddSink([this](const eng::LogLine& l) {
        Emit("log", {{"level", LevelName(l.level)}, {"text", l.text}});
    });
    // The scene callback has a single slot, so the earlier observer is kept, called first on each
    // scene and put back by the destructor.
    previousSceneObserver = w.scenes.onSceneActivated;
    w.scenes.onSceneActivated = [this](const eng::SceneInfo& info) {
        if (previousSceneObserver) previousSceneObserver(info);
        Emit("scene", {{"index", info.buildIndex}, {"name", info.name}});
    };
    // This observer gets its context as a separate pointer, so the lambda captures nothing and
    // finds the trace through `user`.
    session.store().SetWriteObserver(
        [](void* user, const std::string& key, const kit::SaveValue& v) {
            static_cast<Trace*>(user)->Emit(
                "store", {{"key", key}, {"valueType", SaveTypeKey(v.type)}, {"value", SaveValueJson(v)}});
        },
        this);
    // The sink belongs to the session's analytics service from now on; it only
    // forwards while this trace lives.
    auto& sink = session.analytics().AddSink<TraceAnalyticsSink>([this](const kit::AnalyticsEvent& e) {
        // Starts as an empty object so that an event without parameters is written with {} and not
        // null.
        nlohmann::json params = nlohmann::json::object();
        for (const auto& [k, v] : e.parameters) params[k] = AnalyticsValueJson(v);
        Emit("analytics", {{"name", e.name}, {"parameters", params}});
    });
    analyticsSink = &sink;
    session.ads().SetObserver([this](const char* what, kit::AdKind kind, const std::string& unit) {
        Emit("ad", {{"event", what}, {"kind", AdKindName(kind)}, {"adUnit", unit}});
    });
    w.Service<eng::Observers>().emit = [this](const char* type, nlohmann::json fields) {
        Emit(type, std::move(fields));
    };
    // Starting values are taken before the first poll, so time scale and listener volume get a
    // line only when they change from here on.
    timeScale = w.clock.timeScale;
    if (auto* audio = w.FindService<eng::AudioWorld>()) listenerVolume = audio->listenerVolume;
    hook = w.AddHook(eng::Phase::EndOfFrame, [this] { Poll(); });
    // Reports at once what is already on screen, without waiting for the end of the first frame.
    Poll();
}

// Detaches everything the constructor attached, since a callback left behind would reach a
// destroyed trace. Restoring the saved scene observer assumes that whatever was hooked in after
// this trace has been taken out before it.
Trace::~Trace() {
    eng::World& w = session.world();
    eng::Log::RemoveSink(logSink);
    w.RemoveHook(hook);
    if (auto* o = w.FindService<eng::Observers>()) o->emit = nullptr;
    w.scenes.onSceneActivated = previousSceneObserver;
    session.store().SetWriteObserver(nullptr, nullptr);
    session.ads().SetObserver(nullptr);
    // The session keeps the sink, so only its function is dropped.
    static_cast<TraceAnalyticsSink*>(analyticsSink)->fn = nullptr;
}

// Every event ends up here and becomes one line of JSON. `lines` counts it even when there is no
// output function.
void Trace::Emit(const char* type, nlohmann::json fields) {
    const eng::World& w = session.world();
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    line["frame"] = w.clock.frameCount;
    // Rounded to the nearest millisecond: 0.0167 s gives 17.
    line["ms"] = int64_t(std::llround(w.clock.unscaledTime * 1000.0));
    line["type"] = type;
    // The fields follow frame, ms and type, and one with the same name would overwrite them; this
    // is why the store event says "valueType" and not "type".
    for (auto& [k, v] : fields.items()) line[k] = v;
    ++lines;
    // Bytes that are not valid UTF-8 are replaced; the default handler would throw on them. An
    // indent of -1 keeps the event on one line.
    if (out) out(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void Trace::Poll() {
    eng::World& w = session.world();
    // Screens by address: visible when any element of the address is.
    std::map<std::pair<std::string, std::string>, bool> now;
    // Several elements may share an address, so their states are joined: one hidden and one
    // visible give visible, and closing one of two visible ones gives no line.
    for (kit::ScreenElement* e : kit::ScreenElements(w)) {
        bool& v = now[{e->elementName, e->categoryName}];
        v = v || e->IsVisible();
    }
    // A known address gets a line when its state flips. A new one gets a line only if it is
    // visible, so screens that load hidden stay out of the trace.
    for (auto& [addr, visible] : now) {
        auto it = screens.find(addr);
        bool was = it != screens.end() && it->second;
        if (visible != was || it == screens.end())
            if (visible || it != screens.end())
                Emit("screen", {{"element", addr.first}, {"category", addr.second}, {"visible", visible}});
    }
    // An address that was visible and has no element any more, as after a scene change, is
    // reported as hidden.
    for (auto& [addr, visible] : screens)
        if (visible && !now.count(addr))
            Emit("screen", {{"element", addr.first}, {"category", addr.second}, {"visible", false}});
    screens = std::move(now);
    // Sounds started since the last poll, read without taking them: a front end
    // that plays them drains the same list after the frame.
    if (auto* audio = w.FindService<eng::AudioWorld>()) {
        for (const eng::SoundEvent& e : audio->Events())
            if (e.serial > soundSerial && e.Started()) Emit("sound", {{"clip", e.clip}, {"source", e.sourceName}});
        // Moved on past every event seen, including those that did not start, so none is looked at
        // again in the next frame.
        soundSerial = audio->LastSerial();
        if (audio->listenerVolume != listenerVolume) {
            listenerVolume = audio->listenerVolume;
            Emit("listenerVolume", {{"value", listenerVolume}});
        }
    }
    if (w.clock.timeScale != timeScale) {
        timeScale = w.clock.timeScale;
        Emit("timeScale", {{"value", timeScale}});
    }
    kit::PlayerCharacter* player = w.Service<kit::ShooterWorld>().Player();
    // No player is null, so a player appearing or going away is a change like any other and gets a
    // line.
    nlohmann::json hp = player ? nlohmann::json(player->hitPoints) : nlohmann::json();
    if (hp != playerHitPoints) {
        playerHitPoints = hp;
        Emit("playerHitPoints", {{"value", hp}});
    }
    PollWidgets(w);
}

void Trace::PollWidgets(eng::World& w) {
    // Looks are compared with the last frame's for the same object (a Ref, so
    // that a new object at a freed address starts afresh); first sight sets the
    // look without a line.
    std::map<const eng::GameObject*, WidgetLook> now;
    for (eng::GameObject* go : w.AllObjects()) {
        // An inactive object drops out of the map, so when it is shown again it counts as first
        // sight and gives no line even if its look changed meanwhile.
        if (!go->activeInHierarchy()) continue;
        auto* text = go->GetComponent<eng::Text>();
        // Text wins: an object with both components is traced once, as a label.
        bool button = !text && go->GetComponent<eng::Button>();
        if (!text && !button) continue;
        auto* graphic = text ? text : go->GetComponent<eng::Graphic>();
        // A button without a graphic of its own counts as white, so only its scale can give a
        // line.
        eng::Color c = graphic ? graphic->color : eng::Color::White();
        eng::Vector3 s = go->transform()->localScale();
        WidgetLook look{go, {c.r, c.g, c.b, c.a, s.x, s.y, s.z}};
        auto it = widgets.find(go);
        // The look is compared byte by byte, so the smallest change of colour or scale gives a
        // line, while a value that stays NaN does not give one every frame.
        if (it != widgets.end() && it->second.object.Get() == go &&
            std::memcmp(it->second.look, look.look, sizeof look.look) != 0)
            Emit("widget", {{"path", eng::PathOf(*go)},
                            {"kind", text ? "label" : "button"},
                            {"color", {c.r, c.g, c.b, c.a}},
                            {"scale", {s.x, s.y, s.z}}});
        now.emplace(go, std::move(look));
    }
    widgets = std::move(now);
}

}  // namespace ktq

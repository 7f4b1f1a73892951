// Entry points of the browser module (ktq.wasm), called from web/public/app.js.
// The page hands over the designer files (fetched as one bundle), boots the game
// session on them, then each animation frame: sets the input of the coming frame,
// steps the world by the real frame time, and reads one snapshot of what to draw
// (meshes packed as floats, the rest as JSON: camera, lights, widgets, screens,
// ads, toasts, sounds started, the weapon and its shots).
// Depends on core/GameSession, the engine (render snapshot, UI query, audio,
// gizmos, input) and the kits (screens, ads, Android bridge, shooter, save).
#include <emscripten/emscripten.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/GameSession.h"
#include "engine/Gizmos.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/audio/Audio.h"
#include "engine/render/RenderSnapshot.h"
#include "engine/ui/ImmediateGui.h"
#include "engine/ui/UiQuery.h"
#include "engine/ui/Widget.h"
#include "kits/android/AndroidBridge.h"
#include "kits/app/AppServices.h"
#include "kits/screens/UiSnapshot.h"
#include "kits/shooter/BodyPart.h"
#include "kits/shooter/CameraRig.h"
#include "kits/shooter/Damageable.h"
#include "kits/shooter/EnemyAgent.h"
#include "kits/shooter/PlayerCharacter.h"
#include "kits/shooter/ShooterKit.h"
#include "kits/shooter/ShooterWorld.h"
#include "kits/shooter/WeaponSet.h"
#if KTQ_WEB_BOT
#include "tools/Bot.h"
#endif

namespace {

// Longest step one frame may advance: a tab that was hidden for minutes must not
// jump the game forward by minutes.
constexpr double kMaxStepSeconds = 0.1;
// Where the browser keeps the progress (the localStorage namespace).
constexpr const char* kStoreName = "ktq-progress";
// Front-end settings kept with the progress.
constexpr const char* kSensitivityKey = "WEB_LOOK_SENSITIVITY";
constexpr const char* kInvertYKey = "WEB_INVERT_Y";
constexpr const char* kAimAssistKey = "WEB_AIM_ASSIST";
constexpr const char* kLeftHandedKey = "WEB_LEFT_HANDED";
constexpr const char* kVibrationKey = "WEB_VIBRATION";
// The player's arrangement of the touch controls: a JSON object kept as text
// ({"fire": {"x", "y", "size"}, ...}; the page reads it and checks every number).
constexpr const char* kTouchLayoutKey = "WEB_TOUCH_LAYOUT";
constexpr size_t kTouchLayoutMaxBytes = 2048;

std::shared_ptr<eng::MemorySource> pendingAssets = std::make_shared<eng::MemorySource>();
std::unique_ptr<ktq::GameSession> session;
std::string lastError;
std::string frameText;
std::vector<float> packedMeshes;
uint64_t lastShotId = 0;
eng::Vector2 canvasSize{1920, 1080};
#if KTQ_WEB_BOT
std::unique_ptr<ktq::Bot> bot;
#endif
// "" while the bot plays (or never played), else "done" or "failed: <why>"; the
// notes of the last bot run.
std::string botOutcome;
std::string botNotes;

nlohmann::json Vec(const eng::Vector3& v) { return {v.x, v.y, v.z}; }

const char* SoundKindName(eng::SoundEvent::Kind k) {
    switch (k) {
        case eng::SoundEvent::Play: return "play";
        case eng::SoundEvent::OneShot: return "oneshot";
        case eng::SoundEvent::AtPoint: return "point";
        case eng::SoundEvent::Stop: return "stop";
        case eng::SoundEvent::Pause: return "pause";
        case eng::SoundEvent::UnPause: return "unpause";
    }
    return "play";
}

const char* AnchorName(kit::AdAnchor a) {
    switch (a) {
        case kit::AdAnchor::Top: return "Top";
        case kit::AdAnchor::Bottom: return "Bottom";
        case kit::AdAnchor::TopLeft: return "TopLeft";
        case kit::AdAnchor::TopRight: return "TopRight";
        case kit::AdAnchor::BottomLeft: return "BottomLeft";
        case kit::AdAnchor::BottomRight: return "BottomRight";
        case kit::AdAnchor::Center: return "Center";
    }
    return "Center";
}

const char* AdKindName(kit::AdKind k) {
    switch (k) {
        case kit::AdKind::Banner: return "banner";
        case kit::AdKind::Interstitial: return "interstitial";
        case kit::AdKind::Rewarded: return "rewarded";
    }
    return "banner";
}

nlohmann::json SoundsOfFrame(eng::World& w) {
    nlohmann::json out = nlohmann::json::array();
    for (const eng::SoundEvent& e : w.Service<eng::AudioWorld>().Drain()) {
        out.push_back({{"kind", SoundKindName(e.kind)},
                       {"clip", e.clip},
                       {"source", e.source},
                       {"volume", e.volume},
                       {"pitch", e.pitch},
                       {"loop", e.loop},
                       {"spatialBlend", e.spatialBlend},
                       {"position", Vec(e.position)}});
    }
    return out;
}

nlohmann::json ListenerOf(eng::World& w) {
    eng::AudioWorld& a = w.Service<eng::AudioWorld>();
    nlohmann::json out = {{"volume", a.listenerVolume}, {"paused", a.listenerPaused}};
    if (eng::AudioListener* l = eng::AudioListener::Find(w)) {
        out["position"] = Vec(l->transform()->position());
        out["forward"] = Vec(l->transform()->forward());
    }
    return out;
}

nlohmann::json AdsOfFrame() {
    nlohmann::json out = nlohmann::json::array();
    if (!session) return out;
    for (const kit::AdView& v : session->ads().Snapshot())
        out.push_back({{"id", v.id},
                       {"kind", AdKindName(v.kind)},
                       {"unit", v.adUnitId},
                       {"width", v.size.width},
                       {"height", v.size.height},
                       {"anchor", AnchorName(v.anchor)},
                       {"title", v.title},
                       {"rewardEarned", v.rewardEarned}});
    return out;
}

nlohmann::json ToastsOfFrame() {
    nlohmann::json out = nlohmann::json::array();
    for (const kit::ToastRequest& t : kit::AndroidBridge::Current().TakeToasts())
        out.push_back({{"text", t.text}, {"long", t.duration == kit::ToastDuration::Long}});
    return out;
}

nlohmann::json SettingsJson() {
    nlohmann::json out = {{"sensitivity", 1.0},  {"invertY", false},   {"aimAssist", true},
                          {"leftHanded", false}, {"vibration", true}, {"touchLayout", nlohmann::json::object()}};
    if (!session) return out;
    kit::SaveStore& s = session->store();
    out["sensitivity"] = s.LoadFloat(kSensitivityKey, 1.0f);
    out["invertY"] = s.LoadBool(kInvertYKey, false);
    out["aimAssist"] = s.LoadBool(kAimAssistKey, true);
    out["leftHanded"] = s.LoadBool(kLeftHandedKey, false);
    out["vibration"] = s.LoadBool(kVibrationKey, true);
    nlohmann::json layout = nlohmann::json::parse(s.LoadString(kTouchLayoutKey, "{}"), nullptr, false);
    out["touchLayout"] = layout.is_object() ? layout : nlohmann::json::object();
    return out;
}

// Mild aim assist for touch play: when the cross-hair is within a few degrees of a
// live enemy's head (else its chest), the look input of this frame is bent a part
// of the way towards it. Answers the extra (yaw, pitch) in degrees.
eng::Vector2 AimAssistNudge(eng::World& w, float strength) {
    kit::CameraRig* rig = w.Service<kit::ShooterWorld>().MainRig();
    if (!rig) return {};
    auto* look = rig->GetComponent<kit::CameraControl>();
    if (!look) return {};
    eng::Vector3 eye = rig->transform()->position();
    constexpr float kConeDegrees = 6;
    float bestAngle = kConeDegrees;
    eng::Vector2 best;
    for (kit::EnemyAgent* e : w.FindObjectsOfType<kit::EnemyAgent>()) {
        auto* hp = e->GetComponent<kit::Damageable>();
        if (!hp) hp = e->gameObject()->GetComponentInChildren<kit::Damageable>();
        if (hp && hp->hitPoints <= 0) continue;
        eng::Vector3 aim = e->transform()->position() + eng::Vector3(0, 1.2f, 0);
        std::vector<kit::BodyPart*> parts;
        e->gameObject()->GetComponentsInChildren(parts);
        for (kit::BodyPart* p : parts)
            if (!p->headShotSound.empty()) aim = p->transform()->position();
        eng::Vector3 d = aim - eye;
        float flat = std::sqrt(d.x * d.x + d.z * d.z);
        if (flat < 0.01f) continue;
        float yaw = std::atan2(d.x, d.z) * eng::Mathf::Rad2Deg;
        float pitch = -std::atan2(d.y, flat) * eng::Mathf::Rad2Deg;
        float dy = eng::Mathf::DeltaAngle(look->yaw, yaw), dp = pitch - look->pitch;
        float angle = std::sqrt(dy * dy + dp * dp);
        if (angle < bestAngle) {
            bestAngle = angle;
            best = {dy * strength, dp * strength};
        }
    }
    return best;
}

// The canvas is screen space, as on a phone: the window drives its size. Boxes
// the designers made full-screen (the reference 1920 x 1080, centred, not moved)
// are kept full-screen in any shape of window, so what is anchored to their edges
// sits at the window's edges, portrait included. Other boxes keep their size.
constexpr eng::Vector2 kReferenceCanvas{1920, 1080};
eng::Vector2 fittedSize = kReferenceCanvas;

bool FullScreenBox(const eng::RectTransform& r) {
    bool sized = (r.size.x == kReferenceCanvas.x && r.size.y == kReferenceCanvas.y) ||
                 (r.size.x == fittedSize.x && r.size.y == fittedSize.y);
    return sized && r.anchoredPosition.x == 0 && r.anchoredPosition.y == 0 && r.anchor.x == 0.5f &&
           r.anchor.y == 0.5f && r.pivot.x == 0.5f && r.pivot.y == 0.5f;
}

void FitFullScreenBoxes(eng::World& w) {
    for (eng::GameObject* go : w.AllObjects())
        if (auto* rect = go->GetComponent<eng::RectTransform>(); rect && FullScreenBox(*rect)) rect->size = canvasSize;
    fittedSize = canvasSize;
}


// The parts of a frame's JSON that stay as they were for many frames (the
// screens' widgets above all: a few kilobytes, the bulk of the text) are sent only
// when they differ from the last frame answered; the page keeps the last value of
// a section left out. Events (sounds, toasts, shots) and the clock are in every
// frame.
struct FrameSections {
    nlohmann::json scene, render, ui, gui, ads, listener, bot;
};
FrameSections sections;

class FrameWriter {
public:
    FrameWriter() : text_("{") {}
    void Always(const char* key, const nlohmann::json& value) { Add(key, value); }
    // Adds `value` under `key` when it differs from `last` (then kept as the new last).
    void IfChanged(nlohmann::json& last, const char* key, nlohmann::json value) {
        if (!last.is_null() && last == value) return;
        Add(key, value);
        last = std::move(value);
    }
    std::string Finish() {
        text_ += '}';
        return std::move(text_);
    }

private:
    void Add(const char* key, const nlohmann::json& value) {
        if (text_.size() > 1) text_ += ',';
        text_ += '"';
        text_ += key;
        text_ += "\":";
        text_ += value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    std::string text_;
};
}  // namespace

extern "C" {

// Hands one designer file (path relative to the assets root) to the module before
// boot. Answers 0 for a path the loader would refuse.
EMSCRIPTEN_KEEPALIVE int ktq_asset_put(const char* path, const char* text) {
    std::string normalised, why;
    if (!path || !text || !eng::CheckAssetPath(path, normalised, why)) {
        eng::Log::Error(std::string("asset bundle: refused path '") + (path ? path : "") + "': " + why);
        return 0;
    }
    pendingAssets->Put(normalised, text);
    return 1;
}

// Boots the game on the files handed over; answers 1 when it runs (again on later
// calls), 0 on failure with the reason in ktq_last_error().
EMSCRIPTEN_KEEPALIVE int ktq_boot() {
    if (session) return 1;
    ktq::GameSessionOptions options;
    options.assets = pendingAssets;
    options.storePath = kStoreName;
    options.seed = uint64_t(emscripten_get_now()) | 1;
    options.analyticsOnGameClock = false;
    options.platformAnalyticsSinks = true;
    session = ktq::GameSession::Boot(options, lastError);
    if (!session) {
        eng::Log::Error("the game could not start: " + lastError);
        return 0;
    }
    eng::Log::Info("engine booted");
    return 1;
}

EMSCRIPTEN_KEEPALIVE const char* ktq_last_error() { return lastError.c_str(); }

// The canvas box (in UI units) that widget rectangles are laid out in, and the
// window in CSS pixels that immediate-mode GUI code (camera fades) lays out against.
EMSCRIPTEN_KEEPALIVE void ktq_set_canvas(double width, double height, double screenWidth, double screenHeight) {
    if (width >= 1 && height >= 1 && std::isfinite(width) && std::isfinite(height))
        canvasSize = {float(width), float(height)};
    if (session && screenWidth >= 1 && screenHeight >= 1 && std::isfinite(screenWidth) && std::isfinite(screenHeight)) {
        eng::GuiLayer& gui = session->world().Service<eng::GuiLayer>();
        gui.screenWidth = int(screenWidth);
        gui.screenHeight = int(screenHeight);
    }
}

// Input of the coming frame, as JSON: {"axes": {name: value}, "buttons": {name:
// held}, "keys": {key: held}, "taps": [key, ...], "assist": strength 0..1}.
// Malformed text is logged and ignored.
EMSCRIPTEN_KEEPALIVE void ktq_input(const char* text) {
    if (!session || !text) return;
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        eng::Log::Warning("input: not a JSON object");
        return;
    }
    eng::World& w = session->world();
    eng::InputState& in = w.input;
    float extraX = 0, extraY = 0;
    if (auto a = j.find("assist"); a != j.end() && a->is_number() && a->get<double>() > 0) {
        eng::Vector2 nudge = AimAssistNudge(w, float(std::min(1.0, a->get<double>())));
        kit::CameraRig* rig = w.Service<kit::ShooterWorld>().MainRig();
        auto* look = rig ? rig->GetComponent<kit::CameraControl>() : nullptr;
        if (look && look->sensitivity > 0) {
            extraX = nudge.x / look->sensitivity;
            extraY = -nudge.y / look->sensitivity;
        }
    }
    if (auto a = j.find("axes"); a != j.end() && a->is_object())
        for (auto& [name, v] : a->items())
            if (v.is_number()) {
                float value = v.get<float>();
                if (!std::isfinite(value)) continue;
                if (name == "Mouse X") value += extraX;
                if (name == "Mouse Y") value += extraY;
                in.SetAxis(name, value);
            }
    if (auto b = j.find("buttons"); b != j.end() && b->is_object())
        for (auto& [name, v] : b->items())
            if (v.is_boolean()) in.SetButton(name, v.get<bool>());
    if (auto k = j.find("keys"); k != j.end() && k->is_object())
        for (auto& [name, v] : k->items())
            if (v.is_boolean()) in.SetKey(name, v.get<bool>());
    if (auto t = j.find("taps"); t != j.end() && t->is_array())
        for (auto& v : *t)
            if (v.is_string()) in.TapKey(v.get<std::string>());
}

// Lets go of every axis, button and key (focus lost, pause).
EMSCRIPTEN_KEEPALIVE void ktq_release_input() {
    if (session) session->world().input.ReleaseAll();
}

// Advances the game by one frame of `dtSeconds` real time. Steps that are not a
// number or not positive are ignored; long ones are cut to kMaxStepSeconds.
EMSCRIPTEN_KEEPALIVE void ktq_tick(double dtSeconds) {
    if (!session || !(dtSeconds > 0.0)) return;
    eng::World& w = session->world();
    w.MakeCurrent();
#if KTQ_WEB_BOT
    if (bot && bot->Step(w) != ktq::Bot::State::Playing) {
        botOutcome = bot->state() == ktq::Bot::State::Done ? "done" : "failed: " + bot->failure();
        botNotes.clear();
        for (const std::string& n : bot->notes()) botNotes += n + "\n";
        eng::Log::Info("bot: " + botOutcome);
        bot.reset();
        w.input.ReleaseAll();
    }
#endif
    w.Step(dtSeconds < kMaxStepSeconds ? dtSeconds : kMaxStepSeconds);
}

// Builds the snapshot of the frame just stepped; answers its JSON part. The packed
// meshes are read with ktq_meshes / ktq_mesh_count afterwards. Sections that are
// the same as in the last frame answered are left out (see FrameSections).
EMSCRIPTEN_KEEPALIVE const char* ktq_frame() {
    if (!session) return "{}";
    eng::World& w = session->world();
    FitFullScreenBoxes(w);
    eng::RenderFrame render = eng::TakeRenderSnapshot(w);
    eng::PackRenderMeshes(render, packedMeshes);
    nlohmann::json shooter = kit::ShooterStateJson(w, lastShotId);
    if (auto it = shooter.find("lastShotId"); it != shooter.end() && it->is_number_unsigned())
        lastShotId = it->get<uint64_t>();
    const eng::SceneInfo& scene = w.scenes.GetActiveScene();
    FrameWriter out;
    out.Always("time", w.clock.unscaledTime);
    out.Always("timeScale", w.clock.timeScale);
    out.Always("shooter", shooter);
    out.Always("sounds", SoundsOfFrame(w));
    out.Always("toasts", ToastsOfFrame());
    out.IfChanged(sections.scene, "scene", {{"name", scene.name}, {"buildIndex", scene.buildIndex}});
    out.IfChanged(sections.render, "render", eng::RenderSceneJson(render));
    out.IfChanged(sections.ui, "ui", kit::UiSnapshot(w, canvasSize));
    out.IfChanged(sections.gui, "gui", eng::ImmediateGuiSnapshot(w));
    out.IfChanged(sections.ads, "ads", AdsOfFrame());
    out.IfChanged(sections.listener, "listener", ListenerOf(w));
#if KTQ_WEB_BOT
    out.IfChanged(sections.bot, "bot", {{"playing", bool(bot)}, {"outcome", botOutcome}});
#endif
    frameText = out.Finish();
    return frameText.c_str();
}

// The next frame answers every section, changed or not (a front end that lost
// what it kept, e.g. after a reload of its scripts).
EMSCRIPTEN_KEEPALIVE void ktq_frame_full() { sections = {}; }

EMSCRIPTEN_KEEPALIVE const float* ktq_meshes() { return packedMeshes.data(); }
EMSCRIPTEN_KEEPALIVE int ktq_mesh_count() { return int(packedMeshes.size() / eng::kPackedMeshFloats); }

// The editor markers of the current scene, for the debug view:
// [{"kind", "a": [x,y,z], "b": [x,y,z], "color": [r,g,b,a]}].
EMSCRIPTEN_KEEPALIVE const char* ktq_gizmos() {
    static const char* kinds[] = {"Line", "WireSphere", "Sphere", "WireCube", "Cube"};
    nlohmann::json out = nlohmann::json::array();
    if (session)
        for (const eng::GizmoShape& g : eng::Gizmos::Collect(session->world()))
            out.push_back({{"kind", kinds[int(g.kind)]},
                           {"a", Vec(g.a)},
                           {"b", Vec(g.b)},
                           {"color", {g.color.r, g.color.g, g.color.b, g.color.a}}});
    frameText = out.dump();
    return frameText.c_str();
}

// A click or toggle of the widget at `path` (a screen element's path from the
// snapshot). Answers 1 when the widget took it.
EMSCRIPTEN_KEEPALIVE int ktq_click(const char* path) {
    if (!session || !path) return 0;
    session->world().MakeCurrent();
    return eng::ClickWidget(session->world(), path) ? 1 : 0;
}

// The player closed full-screen ad `id` (after watching a rewarded one to the end
// when `watched`).
EMSCRIPTEN_KEEPALIVE int ktq_ad_close(double id, int watched) {
    if (!session || !(id >= 0)) return 0;
    uint64_t adId = uint64_t(id);
    if (watched) session->ads().CompleteRewarded(adId);
    return session->ads().Close(adId) ? 1 : 0;
}

// The tab was hidden (1) or shown again (0): the platform's activity goes and comes.
EMSCRIPTEN_KEEPALIVE void ktq_set_background(int hidden) {
    kit::AndroidBridge::Current().SetActivityPresent(!hidden);
}

// Front-end settings kept with the progress: {"sensitivity", "invertY", "aimAssist",
// "leftHanded", "vibration", "touchLayout" (an object)}.
EMSCRIPTEN_KEEPALIVE const char* ktq_settings() {
    frameText = SettingsJson().dump();
    return frameText.c_str();
}

// Saves the settings given (any subset of the keys above); sensitivity is kept in 0.1..5.
EMSCRIPTEN_KEEPALIVE void ktq_set_settings(const char* text) {
    if (!session || !text) return;
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object()) {
        eng::Log::Warning("settings: not a JSON object");
        return;
    }
    kit::SaveStore& s = session->store();
    if (auto v = j.find("sensitivity"); v != j.end() && v->is_number()) {
        float f = v->get<float>();
        if (std::isfinite(f)) s.SaveFloat(kSensitivityKey, eng::Mathf::Clamp(f, 0.1f, 5.0f));
    }
    if (auto v = j.find("invertY"); v != j.end() && v->is_boolean()) s.SaveBool(kInvertYKey, v->get<bool>());
    if (auto v = j.find("aimAssist"); v != j.end() && v->is_boolean()) s.SaveBool(kAimAssistKey, v->get<bool>());
    if (auto v = j.find("leftHanded"); v != j.end() && v->is_boolean()) s.SaveBool(kLeftHandedKey, v->get<bool>());
    if (auto v = j.find("vibration"); v != j.end() && v->is_boolean()) s.SaveBool(kVibrationKey, v->get<bool>());
    if (auto v = j.find("touchLayout"); v != j.end() && v->is_object()) {
        std::string text = v->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        if (text.size() <= kTouchLayoutMaxBytes) s.SaveString(kTouchLayoutKey, text);
        else eng::Log::Warning("settings: the touch layout is too long to keep");
    }
}

// Test hook: the player bot takes over (on = 1) from the current screen until it has
// cleared `levels` levels (it stops at the cleared screen), or lets go (on = 0).
// Answers 0 when this build has no bot.
EMSCRIPTEN_KEEPALIVE int ktq_bot(int on, int levels) {
#if KTQ_WEB_BOT
    if (!on) {
        bot.reset();
        if (session) session->world().input.ReleaseAll();
        return 1;
    }
    ktq::BotOptions o;
    o.levels = levels > 0 ? levels : 1;
    bot = std::make_unique<ktq::Bot>(o);
    botOutcome.clear();
    botNotes.clear();
    return 1;
#else
    (void)on;
    (void)levels;
    return 0;
#endif
}

// Test hook (browser tests only): sets the player's hit points to `hitPoints`,
// then lets a hit of `damage` land as an enemy's would (nothing when 0), so a test
// can bring up what low health brings up. Answers 0 without a live player.
EMSCRIPTEN_KEEPALIVE int ktq_test_hurt_player(double hitPoints, double damage) {
    if (!session || !std::isfinite(hitPoints) || !std::isfinite(damage) || damage < 0) return 0;
    eng::World& w = session->world();
    w.MakeCurrent();
    kit::PlayerCharacter* p = w.Service<kit::ShooterWorld>().Player();
    if (!p || p->IsDead()) return 0;
    p->hitPoints = float(hitPoints);
    if (damage > 0) p->ApplyDamage(float(damage));
    return 1;
}

// Test hook (figures and browser tests): the enemies alive in the loaded scenes,
// as JSON: [{"name", "position" [x, y, z] (the feet)}].
EMSCRIPTEN_KEEPALIVE const char* ktq_test_enemies() {
    nlohmann::json out = nlohmann::json::array();
    if (session)
        for (kit::Damageable* d : session->world().FindObjectsOfType<kit::Damageable>())
            if (!d->dead && d->gameObject()->GetComponent<kit::EnemyAgent>()) {
                eng::Vector3 p = d->transform()->position();
                out.push_back({{"name", d->gameObject()->name}, {"position", {p.x, p.y, p.z}}});
            }
    frameText = out.dump();
    return frameText.c_str();
}

// The bot's notes so far, one a line (empty without a bot).
EMSCRIPTEN_KEEPALIVE const char* ktq_bot_notes() {
    frameText = botNotes;
#if KTQ_WEB_BOT
    if (bot) {
        frameText.clear();
        for (const std::string& n : bot->notes()) frameText += n + "\n";
    }
#endif
    return frameText.c_str();
}

// What the game asked of the platform since the last call, for the page to act on:
// {"urls": [accepted addresses, oldest first], "quit": a quit was asked,
// "failedWrites": saves the browser storage refused so far}.
EMSCRIPTEN_KEEPALIVE const char* ktq_platform_requests() {
    kit::AppServices& app = kit::AppServices::Current();
    nlohmann::json out = {{"urls", app.TakePendingURLs()},
                          {"quit", app.TakeQuitRequest()},
                          {"failedWrites", session ? session->store().FailedWrites() : 0}};
    frameText = out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return frameText.c_str();
}

}  // extern "C"

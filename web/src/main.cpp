// Entry points of the browser module (ktq.wasm), called from web/public/app.js.
// The page hands over the designer files (fetched as one bundle), boots the game
// session on them, then each animation frame: sets the input of the coming frame,
// steps the world by the real frame time, and reads one snapshot of what to draw
// (app/PageFrame: meshes packed as floats, the numbers of every frame packed as
// doubles, the rest as JSON sections sent when they change).
// This file only translates page calls (C strings, numbers, JSON text) into calls
// of the app layer; what the game does with them is native code with tests
// (app/PageFrame, app/PageInput, app/AimAssist, app/CanvasFit, app/PageSettings). The hooks for
// browser tests (the bot, hurting the player, listing enemies) are not here: they
// are in web/src/test/, built only into the test module (dist-test/).
//
// Every export answering text hands back a buffer of its own, valid until the next
// call of the same export.
#include <emscripten/emscripten.h>

#include <cmath>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/FrameNumbers.h"
#include "app/GameSession.h"
#include "app/PageFrame.h"
#include "app/PageInput.h"
#include "app/PageSettings.h"
#include "engine/Gizmos.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/ui/ImmediateGui.h"
#include "engine/ui/UiQuery.h"
#include "kits/android/AndroidBridge.h"
#include "kits/app/AppServices.h"
#include "tools/Replay.h"
#include "tools/Trace.h"
#include "web/src/Module.h"

namespace {

// Longest step one frame may advance: a tab that was hidden for minutes must not
// jump the game forward by minutes.
constexpr double kMaxStepSeconds = 0.1;
// Where the browser keeps the progress (the localStorage namespace).
constexpr const char* kStoreName = "ktq-progress";

std::shared_ptr<eng::MemorySource> pendingAssets = std::make_shared<eng::MemorySource>();
std::unique_ptr<ktq::GameSession> session;
ktq::PageFrame frame;
std::string lastError;
// Every play is recorded from boot (see tools/Replay.h): each input entry point
// below feeds the recorder, which applies what it records; the page's trace is
// kept beside it (up to kMaxTraceBytes), so a saved replay comes with the trace
// `ktq play --replay` must give.
ktq::ReplayRecorder recorder;
std::unique_ptr<ktq::Trace> pageTrace;
std::string pageTraceText;
constexpr size_t kMaxTraceBytes = 32u << 20;
std::string replayBytes;
// The boot under way (ktq_boot_step): the stepped session boot and the header of
// the recording that starts with the run.
std::unique_ptr<ktq::GameSessionBoot> booting;
ktq::ReplayHeader bootHeader;

bool Feed(ktq::ReplayOp op, std::string name = {}, float value = 0) {
    ktq::ReplayEvent e{op, std::move(name)};
    e.value = value;
    return ktqweb::Feed(e);
}

nlohmann::json Vec(const eng::Vector3& v) { return {v.x, v.y, v.z}; }

}  // namespace

namespace ktqweb {
ktq::GameSession* Session() { return session.get(); }
ktq::PageFrame& Frame() { return frame; }
bool Feed(const ktq::ReplayEvent& e) { return session && recorder.Feed(*session, e); }
void StopRecording(const std::string& why) { recorder.Stop(why); }
std::shared_ptr<eng::MemorySource> PendingAssets() { return pendingAssets; }
ModuleHooks& Hooks() {
    static ModuleHooks hooks;
    return hooks;
}
}  // namespace ktqweb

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

// Boots the game on the files handed over, one bounded step a call, so that the
// page can paint and take input between them: the data's hash and the session's
// options, then the steps of ktq::GameSessionBoot. Answers 2 while steps remain,
// 1 when the game runs (again on later calls), 0 on failure with the reason in
// ktq_last_error() (a later call starts over).
EMSCRIPTEN_KEEPALIVE int ktq_boot_step() {
    if (session) return 1;
    if (!booting) {
        ktq::GameSessionOptions options;
        options.assets = pendingAssets;
        options.storePath = kStoreName;
        options.seed = uint64_t(emscripten_get_now()) | 1;
        options.analyticsOnGameClock = false;
        options.platformAnalyticsSinks = true;
        // The game's wall clock (the hourly reward) starts at the real time of boot
        // and follows the game's time, so that a replay of this play reads the same.
        options.wallClockStart = int64_t(std::time(nullptr));
        bootHeader = ktq::ReplayHeader{};
        bootHeader.seed = options.seed;
        bootHeader.wallClockStart = options.wallClockStart;
        bootHeader.adsAutoClose = options.ads.autoCloseAfter;
        bootHeader.dataHash = ktq::DesignerDataHash(*pendingAssets);
        options.prepareStore = [](kit::SaveStore& s) { ktq::ReplayRecorder::SnapshotStore(s, bootHeader); };
        booting = std::make_unique<ktq::GameSessionBoot>(std::move(options));
        lastError.clear();
        return 2;
    }
    ktq::GameSessionBoot::Status status = booting->Step();
    if (status == ktq::GameSessionBoot::Status::Running) return 2;
    if (status == ktq::GameSessionBoot::Status::Failed) {
        lastError = booting->error();
        booting.reset();
        eng::Log::Error("the game could not start: " + lastError);
        return 0;
    }
    session = booting->TakeSession();
    booting.reset();
    if (ktqweb::Hooks().booted) ktqweb::Hooks().booted();
    eng::Log::Info("engine booted");
    recorder.Begin(std::move(bootHeader));
    pageTrace = std::make_unique<ktq::Trace>(*session, [](const std::string& line) {
        if (pageTraceText.size() + line.size() < kMaxTraceBytes) pageTraceText.append(line).push_back('\n');
    });
    return 1;
}

// The whole boot in one call (Node runners and tests): answers 1 when the game
// runs, 0 on failure with the reason in ktq_last_error().
EMSCRIPTEN_KEEPALIVE int ktq_boot() {
    int r;
    while ((r = ktq_boot_step()) == 2) {
    }
    return r;
}

EMSCRIPTEN_KEEPALIVE const char* ktq_last_error() { return lastError.c_str(); }

// The canvas box (in UI units) that widget rectangles are laid out in, and the
// window in CSS pixels that immediate-mode GUI code (camera fades) lays out against.
EMSCRIPTEN_KEEPALIVE void ktq_set_canvas(double width, double height, double screenWidth, double screenHeight) {
    frame.SetCanvas(width, height);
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
    // Through the recorder, which applies what it records.
    ktq::PageInputSink toRecorder;
    toRecorder.axis = [](const std::string& name, float v) { Feed(ktq::ReplayOp::Axis, name, v); };
    toRecorder.button = [](const std::string& name, bool held) {
        Feed(held ? ktq::ReplayOp::ButtonDown : ktq::ReplayOp::ButtonUp, name);
    };
    toRecorder.key = [](const std::string& key, bool held) {
        Feed(held ? ktq::ReplayOp::KeyDown : ktq::ReplayOp::KeyUp, key);
    };
    toRecorder.tap = [](const std::string& key) { Feed(ktq::ReplayOp::TapKey, key); };
    if (!ktq::ApplyPageInput(session->world(), nlohmann::json::parse(text, nullptr, false), toRecorder))
        eng::Log::Warning("input: not a JSON object");
}

// Lets go of every axis, button and key (focus lost, pause).
EMSCRIPTEN_KEEPALIVE void ktq_release_input() { Feed(ktq::ReplayOp::ReleaseAll); }

// Advances the game by one frame of `dtSeconds` real time. Steps that are not a
// number or not positive are ignored; long ones are cut to kMaxStepSeconds.
EMSCRIPTEN_KEEPALIVE void ktq_tick(double dtSeconds) {
    if (!session || !(dtSeconds > 0.0)) return;
    eng::World& w = session->world();
    w.MakeCurrent();
    if (ktqweb::Hooks().beforeStep) ktqweb::Hooks().beforeStep(w);
    // Stepped by what the recorder keeps (whole microseconds), so that a replay
    // steps by the very same times.
    w.Step(recorder.Step(dtSeconds < kMaxStepSeconds ? dtSeconds : kMaxStepSeconds));
}

// Builds the snapshot of the frame just stepped; answers its JSON part. The packed
// meshes (ktq_meshes / ktq_mesh_count) and frame numbers (ktq_frame_numbers /
// ktq_frame_number_count) are read afterwards. Sections that are the same as in
// the last frame answered are left out (see app/PageFrame.h).
EMSCRIPTEN_KEEPALIVE const char* ktq_frame() {
    if (!session) return "{}";
    return frame.Write(*session).c_str();
}

// The next frame answers every section, changed or not (a front end that lost
// what it kept, e.g. after a reload of its scripts).
EMSCRIPTEN_KEEPALIVE void ktq_frame_full() { frame.SendAllNext(); }

EMSCRIPTEN_KEEPALIVE const float* ktq_meshes() { return frame.packedMeshes().data(); }

// Where each value of a packed mesh starts (engine/render's PackedMeshLayout), as
// JSON; the page checks its reading of ktq_meshes against it at boot.
EMSCRIPTEN_KEEPALIVE const char* ktq_mesh_layout() {
    static const std::string text = eng::PackedMeshLayoutJson().dump();
    return text.c_str();
}
EMSCRIPTEN_KEEPALIVE int ktq_mesh_count() { return frame.meshCount(); }

// The frame numbers of the last ktq_frame (app/FrameNumbers.h), doubles, and how many.
EMSCRIPTEN_KEEPALIVE const double* ktq_frame_numbers() { return frame.numbers().data(); }
EMSCRIPTEN_KEEPALIVE int ktq_frame_number_count() { return int(frame.numbers().size()); }

// Where each frame number is (FrameNumbersLayout), as JSON, with "eventSections":
// the JSON sections a frame has only when something happened; the page checks its
// reading of the frame against it at boot.
EMSCRIPTEN_KEEPALIVE const char* ktq_frame_layout() {
    static std::string text;
    nlohmann::json layout = ktq::FrameNumbersLayoutJson();
    layout["eventSections"] = frame.EventSections();
    text = layout.dump();
    return text.c_str();
}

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
    static std::string text;
    text = out.dump();
    return text.c_str();
}

// A click or toggle of the widget at `path` (a screen element's path from the
// snapshot). Answers 1 when the widget took it.
EMSCRIPTEN_KEEPALIVE int ktq_click(const char* path) {
    if (!session || !path) return 0;
    session->world().MakeCurrent();
    return Feed(ktq::ReplayOp::Click, path) ? 1 : 0;
}

// The player closed full-screen ad `id` (after watching a rewarded one to the end
// when `watched`).
EMSCRIPTEN_KEEPALIVE int ktq_ad_close(double id, int watched) {
    if (!session || !(id >= 0)) return 0;
    ktq::ReplayEvent e{ktq::ReplayOp::AdClose};
    e.id = uint64_t(id);
    e.flag = watched != 0;
    return ktqweb::Feed(e) ? 1 : 0;
}

// The tab was hidden (1) or shown again (0): the platform's activity goes and comes.
EMSCRIPTEN_KEEPALIVE void ktq_set_background(int hidden) {
    if (!session) {
        kit::AndroidBridge::Current().SetActivityPresent(!hidden);
        return;
    }
    ktq::ReplayEvent e{ktq::ReplayOp::Background};
    e.flag = hidden != 0;
    ktqweb::Feed(e);
}

// Front-end settings kept with the progress (see app/PageSettings.h).
EMSCRIPTEN_KEEPALIVE const char* ktq_settings() {
    static std::string text;
    text = ktq::PageSettings(session ? &session->store() : nullptr).dump();
    return text.c_str();
}

// Saves the settings given (any subset of the keys of ktq_settings).
EMSCRIPTEN_KEEPALIVE void ktq_set_settings(const char* text) {
    if (session && text) Feed(ktq::ReplayOp::Settings, text);
}

// The play recorded since boot as a replay file (see tools/Replay.h): answers
// its bytes, ktq_replay_size() long, valid until the next call.
EMSCRIPTEN_KEEPALIVE const unsigned char* ktq_replay_save() {
    replayBytes = session ? ktq::EncodeReplay(recorder.Take()) : std::string();
    return reinterpret_cast<const unsigned char*>(replayBytes.data());
}
EMSCRIPTEN_KEEPALIVE int ktq_replay_size() { return int(replayBytes.size()); }
// Frames recorded so far, and whether recording goes on (it stops when the
// test build's bot takes over or the recording is full).
EMSCRIPTEN_KEEPALIVE int ktq_replay_frames() { return int(recorder.Frames()); }
EMSCRIPTEN_KEEPALIVE int ktq_replay_recording() { return recorder.recording() ? 1 : 0; }

// The trace of the play since boot, one JSON line each, as `ktq play --replay`
// writes it for the saved replay.
EMSCRIPTEN_KEEPALIVE const char* ktq_trace() { return pageTraceText.c_str(); }

// What the game asked of the platform since the last call, for the page to act on:
// {"urls": [accepted addresses, oldest first], "quit": a quit was asked,
// "failedWrites": saves the browser storage refused so far}.
EMSCRIPTEN_KEEPALIVE const char* ktq_platform_requests() {
    static std::string text;
    kit::AppServices& app = kit::AppServices::Current();
    nlohmann::json out = {{"urls", app.TakePendingURLs()},
                          {"quit", app.TakeQuitRequest()},
                          {"failedWrites", session ? session->store().FailedWrites() : 0}};
    text = out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return text.c_str();
}

}  // extern "C"

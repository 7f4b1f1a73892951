// The snapshot the browser page reads after each frame, in three parts: the meshes
// packed as floats (PackedMeshLayout), the numbers that change in nearly every
// frame packed as doubles (app/FrameNumbers.h: the clock, the camera, the lights,
// the listener, the characters' and weapon models' poses), and the rest as one
// JSON object of named sections (sprites, widgets, screens, ads, toasts,
// sounds started, the weapon and its shots ...). The page entry
// (web/src/main.cpp) only hands them over.
//
// Sections are rows of a table (see PageFrame.cpp): a name, whether it is sent in
// every frame or only when it changed, one function that answers its JSON from
// the frame's context and, for a section sent when changed, optionally a cheap
// fingerprint of it. A new section is one function and one row; the host can
// append rows of its own (AddSection), as the page's test build does for the
// bot's state.
//
// The widgets (a few kilobytes, the bulk of the text) come as changes: only the
// widgets whose values moved (kit::UiChanges). Other sticky sections are
// left out while they equal what the last frame answered; the page keeps the last
// value of a section left out. One with a fingerprint is not even built while its
// fingerprint stays the same. What happened in a frame (sounds, toasts, shots, the
// player's hits and hurts) comes only in frames that have some.
// Depends on app/GameSession, the engine's render and UI snapshots and the kits'
// screen and shooter snapshots.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/CanvasFit.h"
#include "engine/render/RenderSnapshot.h"
#include "kits/shooter/CharacterView.h"

namespace ktq {

class GameSession;

// What a section's function may read of the frame being written.
struct FrameContext {
    GameSession& session;
    eng::World& world;
    // The render snapshot of this frame (its meshes are also packed).
    const eng::RenderFrame& render;
    // The characters' and weapon models' poses of this frame (also in the numbers).
    const std::vector<kit::CharacterPose>& characters;
    const std::vector<kit::ModelPose>& models;
    // The canvas box in UI units the widgets are laid out in.
    eng::Vector2 canvas;
    // Shots after this id are new to the page; the shots section moves it on.
    uint64_t& lastShotId;
    // For a Changes section: answer the whole (the page keeps nothing of it yet).
    bool full = false;
};

// Sent in every frame; only when different from the last frame answered; or, for
// what happened in the frame (sounds started, toasts), only when there is any: a
// frame without an Events section had none (the page keeps nothing of it); or,
// for a section that answers what changed against what it answered before (the
// page merges it into what it keeps: the widgets), only when it answers something
// other than null. A Changes section is asked for the whole (FrameContext::full)
// in the first frame and after SendAllNext.
enum class SectionSend { Always, WhenChanged, Events, Changes };

struct FrameSection {
    FrameSection(std::string name, SectionSend send, std::function<nlohmann::json(FrameContext&)> make,
                 std::function<uint64_t(FrameContext&)> fingerprint = {})
        : name(std::move(name)), send(send), make(std::move(make)), fingerprint(std::move(fingerprint)) {}
    std::string name;
    SectionSend send = SectionSend::WhenChanged;
    std::function<nlohmann::json(FrameContext&)> make;
    // Optional, for WhenChanged: a value that changes whenever `make`'s answer may.
    // While it equals the last frame's, the section is left out without being built.
    std::function<uint64_t(FrameContext&)> fingerprint;
};

// The sections every frame has, in the order they are written.
std::vector<FrameSection> StandardFrameSections();

// One function per section (what the rows of StandardFrameSections call).
// The kit's shooter state without the shots and the player's position (in the
// frame numbers); the shots new to the page, as their own section (moves
// lastShotId on).
nlohmann::json ShooterSection(FrameContext& f);
nlohmann::json ShotsSection(FrameContext& f);
nlohmann::json SoundsSection(FrameContext& f);
nlohmann::json ToastsSection(FrameContext& f);
nlohmann::json SceneSection(FrameContext& f);
// The sprites (the camera and the lights travel in the frame numbers).
nlohmann::json RenderSection(FrameContext& f);
// The whole UI snapshot (the "ui" row sends it as changes, kit::UiChanges).
nlohmann::json UiSection(FrameContext& f);
nlohmann::json GuiSection(FrameContext& f);
nlohmann::json AdsSection(FrameContext& f);
// A fingerprint of every value AdsSection writes.
uint64_t AdsFingerprint(FrameContext& f);
nlohmann::json CharacterBodiesSection(FrameContext& f);
// The weapon models' names and the meshes they replace (their poses travel in the
// frame numbers).
nlohmann::json ModelLooksSection(FrameContext& f);
// {"level": the selected level (0-based), "levels": how many the campaign has (0
// before the menu's data container is up)}: the cleared screen says when the
// campaign is done.
nlohmann::json CampaignSection(FrameContext& f);

// What the HUD's feedback needs of the player, in every frame (see PlayerSection).
// It remembers, between frames, the health seen last, the shots already reported
// and when the reload in progress began.
struct PlayerTrack {
    uint64_t lastShotId = 0;
    float lastHealth = -1;       // below 0: no player seen yet
    const void* reloadWeapon = nullptr;  // the weapon whose reload started at reloadStart
    double reloadStart = 0;
};
// {"health", "maxHealth", "dead",
//  "weapon": {"name", "magazine", "magazineSize", "reserve", "infinite", "reloading",
//             "reloadProgress" 0..1, "switching",
//             "next": the weapon position a next-weapon control selects, -1 for none} or null,
//  "hits": [{"kind": "body" | "head" | "kill"}]   the player's shots that landed since the last frame,
//  "damage": [{"amount", "bearing"}]}             hits taken since the last frame; bearing in
// degrees from straight ahead, clockwise (to the right), null when the source is unknown.
// Null without a player. The frame sends "hits" and "damage" apart, as the Events
// section "playerHits" ({"hits", "damage"}, in frames that have any).
nlohmann::json PlayerSection(FrameContext& f, PlayerTrack& track);
// A fingerprint of what PlayerSection reads (new shots, the player's hit points,
// the weapon in hand, the clock during a reload): while it stays, PlayerSection
// would answer the same, with no hits or damage, and need not run.
uint64_t PlayerFingerprint(FrameContext& f);

// Writes `{"key":value,...}` one section at a time; values that cannot be UTF-8
// are written with replacement characters rather than failing the frame.
class FrameJsonText {
public:
    FrameJsonText() : text_("{") {}
    // Starts over in `room` (a string whose buffer is reused).
    explicit FrameJsonText(std::string room);
    void Add(const std::string& key, const nlohmann::json& value);
    std::string Finish();

private:
    std::string text_;
};

class PageFrame {
public:
    PageFrame();

    // The canvas box (in UI units) widgets are laid out in; sizes below one unit
    // or not finite are ignored.
    void SetCanvas(double width, double height);
    eng::Vector2 canvas() const { return canvas_; }

    // Appends a section after the standard ones.
    void AddSection(FrameSection section);
    // The names of the sections sent as Events, in table order (the page reads one
    // left out as empty).
    std::vector<std::string> EventSections() const;

    // Builds the snapshot of the frame just stepped in `session`: fits the full-screen boxes to
    // the canvas, packs the meshes and the frame numbers, answers the JSON (valid
    // until the next call).
    const std::string& Write(GameSession& session);
    // The next Write answers every section, changed or not (a front end that lost
    // what it kept, e.g. after a reload of its scripts).
    void SendAllNext();

    const std::vector<float>& packedMeshes() const { return meshes_; }
    int meshCount() const { return int(meshes_.size() / eng::kPackedMeshFloats); }
    // The frame numbers (app/FrameNumbers.h).
    const std::vector<double>& numbers() const { return numbers_; }

private:
    std::vector<FrameSection> sections_;
    // The last value sent of each section, by index, whether it was sent since the
    // start (or the last SendAllNext), and the fingerprint it was built at.
    std::vector<nlohmann::json> last_;
    std::vector<bool> sent_;
    std::vector<uint64_t> lastFingerprint_;
    std::vector<float> meshes_;
    std::vector<double> numbers_;
    // This frame's snapshot and poses (kept so that their room is reused).
    eng::RenderFrame render_;
    std::vector<kit::CharacterPose> characters_;
    std::vector<kit::ModelPose> models_;
    std::string text_;
    uint64_t lastShotId_ = 0;
    eng::Vector2 canvas_{1920, 1080};
    CanvasFit fit_;
};

}  // namespace ktq

// The snapshot the browser page reads after each frame: meshes packed as floats
// (PackedMeshes) and everything else as one JSON object of named sections
// (camera and lights, widgets, screens, ads, toasts, sounds started, the weapon
// and its shots ...). The page entry (web/src/main.cpp) only hands it over.
//
// Sections are rows of a table (see PageFrame.cpp): a name, whether it is sent in
// every frame or only when it changed, and one function that answers its JSON
// from the frame's context. A new section is one function and one row; the host
// can append rows of its own (AddSection), as the page's test build does for the
// bot's state.
//
// Sticky sections (widgets above all: a few kilobytes, the bulk of the text) are
// left out while they equal what the last frame answered; the page keeps the last
// value of a section left out. Events (sounds, toasts, shots) and the clock are in
// every frame.
// Depends on app/GameSession, the engine's render and UI snapshots and the kits'
// screen and shooter snapshots.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/CanvasFit.h"
#include "engine/render/RenderSnapshot.h"

namespace ktq {

class GameSession;

// What a section's function may read of the frame being written.
struct FrameContext {
    GameSession& session;
    eng::World& world;
    // The render snapshot of this frame (its meshes are also packed).
    const eng::RenderFrame& render;
    // The canvas box in UI units the widgets are laid out in.
    eng::Vector2 canvas;
    // Shots after this id are new to the page; the shooter section moves it on.
    uint64_t& lastShotId;
};

// Sent in every frame, or only when different from the last frame answered.
enum class SectionSend { Always, WhenChanged };

struct FrameSection {
    std::string name;
    SectionSend send = SectionSend::WhenChanged;
    std::function<nlohmann::json(FrameContext&)> make;
};

// The sections every frame has, in the order they are written.
std::vector<FrameSection> StandardFrameSections();

// One function per section (what the rows of StandardFrameSections call).
nlohmann::json TimeSection(FrameContext& f);
nlohmann::json TimeScaleSection(FrameContext& f);
nlohmann::json ShooterSection(FrameContext& f);
nlohmann::json SoundsSection(FrameContext& f);
nlohmann::json ToastsSection(FrameContext& f);
nlohmann::json SceneSection(FrameContext& f);
nlohmann::json RenderSection(FrameContext& f);
nlohmann::json UiSection(FrameContext& f);
nlohmann::json GuiSection(FrameContext& f);
nlohmann::json AdsSection(FrameContext& f);
nlohmann::json ListenerSection(FrameContext& f);
nlohmann::json CharactersSection(FrameContext& f);
nlohmann::json CharacterBodiesSection(FrameContext& f);
nlohmann::json ModelsSection(FrameContext& f);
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
//             "reloadProgress" 0..1, "switching"} or null,
//  "hits": [{"kind": "body" | "head" | "kill"}]   the player's shots that landed since the last frame,
//  "damage": [{"amount", "bearing"}]}             hits taken since the last frame; bearing in
// degrees from straight ahead, clockwise (to the right), null when the source is unknown.
// Null without a player.
nlohmann::json PlayerSection(FrameContext& f, PlayerTrack& track);

// Writes `{"key":value,...}` one section at a time; values that cannot be UTF-8
// are written with replacement characters rather than failing the frame.
class FrameJsonText {
public:
    FrameJsonText() : text_("{") {}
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

    // Builds the snapshot of the frame just stepped in `session`: fits the full-screen boxes to
    // the canvas, packs the meshes, answers the JSON (valid until the next call).
    const std::string& Write(GameSession& session);
    // The next Write answers every section, changed or not (a front end that lost
    // what it kept, e.g. after a reload of its scripts).
    void SendAllNext();

    const std::vector<float>& packedMeshes() const { return meshes_; }
    int meshCount() const { return int(meshes_.size() / eng::kPackedMeshFloats); }

private:
    std::vector<FrameSection> sections_;
    // The last value sent of each section, by index (null: not sent yet).
    std::vector<nlohmann::json> last_;
    std::vector<float> meshes_;
    std::string text_;
    uint64_t lastShotId_ = 0;
    eng::Vector2 canvas_{1920, 1080};
    CanvasFit fit_;
};

}  // namespace ktq

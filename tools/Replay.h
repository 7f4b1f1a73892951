// Replays: a play recorded as the seed, the boot state and, frame by frame, the
// time stepped and the input fed before the step, so that `ktq play --replay`
// steps the same game through the same frames and writes the same trace as the
// recorded play did. The browser module records every play from boot through a
// ReplayRecorder (each input call of the page goes through Feed, which applies
// it and records it, so what is recorded is exactly what was stepped).
//
// File format (all integers little-endian; "varint" is LEB128, unsigned):
//   "KTQR"  u8 version (kReplayVersion)
//   u64 seed, u64 data hash (DesignerDataHash), i64 wall clock start (seconds
//   since the epoch), f64 seconds after which full-screen ads close by
//   themselves (0: never, the page closes them)
//   varint store entries; each: string key, u8 type (0 int, 1 bool, 2 float,
//   3 string), value (int: zig-zag varint; bool: u8; float: f32; string)
//   varint frames; each: varint (events << 1 | 1 when the step is the last
//   frame's), then unless so the step's change in microseconds from the last
//   frame's (zig-zag varint; a step of 0 is the events after the last step,
//   without a step), then the events
//   event: u8 op (for ops with a name, a name among the first 15 strings may
//   sit in the high four bits as index + 1, then no name follows), then by op:
//   Axis name value (a multiple of 1/8 as varint zig-zag eighths << 1, else
//   varint 1 and f32) | ButtonDown/ButtonUp/KeyDown/KeyUp/
//   TapKey name | ReleaseAll | Click path | AdClose varint id, u8 watched |
//   Background u8 hidden | Settings text | HurtPlayer f32 hit points, f32 damage
//   u32 CRC-32 of every byte before it
// A string is a varint length and UTF-8 bytes; a name or path is a varint index
// into the strings seen so far in the file, where the next free index is
// followed by the new string. Reading is capped (file, string and list sizes)
// and refuses a damaged file, another version or a file that does not end where
// its content does, naming the byte where it went wrong.
// Depends on app/GameSession.h, the engine's input and UI query, kits/save.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/GameSession.h"
#include "engine/data/AssetSource.h"
#include "kits/save/SaveStore.h"

namespace ktq {

constexpr uint8_t kReplayVersion = 1;
constexpr size_t kMaxReplayBytes = 64u << 20;

enum class ReplayOp : uint8_t {
    Axis = 1,
    ButtonDown = 2,
    ButtonUp = 3,
    KeyDown = 4,
    KeyUp = 5,
    TapKey = 6,
    ReleaseAll = 7,
    Click = 8,
    AdClose = 9,
    Background = 10,
    Settings = 11,
    HurtPlayer = 12,
};

struct ReplayEvent {
    ReplayEvent() = default;
    ReplayEvent(ReplayOp o, std::string n = {}, float v = 0) : op(o), name(std::move(n)), value(v) {}
    ReplayOp op = ReplayOp::Axis;
    std::string name;  // axis, button, key, widget path or settings text
    float value = 0;   // Axis; HurtPlayer: the hit points set
    float damage = 0;  // HurtPlayer: the hit landed after
    uint64_t id = 0;   // AdClose
    bool flag = false;  // AdClose: watched; Background: hidden
};

struct ReplayFrame {
    uint32_t micros = 0;  // 0: no step (events after the last step)
    std::vector<ReplayEvent> events;
};

struct ReplayHeader {
    uint64_t seed = 1;
    uint64_t dataHash = 0;
    int64_t wallClockStart = 0;
    double adsAutoClose = 0;
    std::vector<std::pair<std::string, kit::SaveValue>> store;  // at boot, before scene 0
};

struct Replay {
    ReplayHeader header;
    std::vector<ReplayFrame> frames;
};

std::string EncodeReplay(const Replay& replay);
// False with `error` ("<name>: byte N: ...") when the bytes are not a replay of
// this version; `replay` is then left empty.
bool DecodeReplay(const std::string& bytes, const std::string& name, Replay& replay, std::string& error);

// Reads a replay file's bytes, refusing one larger than kMaxReplayBytes before
// reading it; false with `error` naming the file.
bool ReadReplayFile(const std::string& path, std::string& bytes, std::string& error);

// A hash of the designer data: every file's path, and for data documents their
// text without the whitespace between JSON tokens (so the folder on disk and the
// page's compacted bundle give the same hash).
uint64_t DesignerDataHash(const eng::AssetSource& source);

// The session options a replay boots with (memory store filled from the header).
GameSessionOptions ReplaySessionOptions(const ReplayHeader& header, std::shared_ptr<eng::AssetSource> assets);

// Applies one input event to a session, as the page's entry points do. Answers
// whether it took (a click a widget took, an ad that closed, a live player hurt).
bool ApplyReplayEvent(GameSession& session, const ReplayEvent& event);

// Sets the player's hit points, then lets a hit of `damage` land as an enemy's
// would (none when 0). False without a live player.
bool HurtPlayer(eng::World& world, float hitPoints, float damage);

// Records a play. Begin() with the header (the store is read by Snapshot when
// the session's store is prepared), then Feed every input and Step every frame.
class ReplayRecorder {
public:
    // Reads the store's values into the header (call from prepareStore).
    static void SnapshotStore(kit::SaveStore& store, ReplayHeader& header);
    void Begin(ReplayHeader header);
    bool recording() const { return on; }
    // Applies `e` to the session and records it (unless it changes nothing);
    // answers what ApplyReplayEvent answers.
    bool Feed(GameSession& session, const ReplayEvent& e);
    // Recording ends here (input from elsewhere, such as the built-in bot, would
    // not be in it); logged with the reason.
    void Stop(const std::string& why);
    // The step of a frame of `seconds` as recorded (whole microseconds, at
    // least one): the caller steps the world by what this answers.
    double Step(double seconds);
    // The recording so far (the events fed since the last step as a last
    // frame without a step).
    Replay Take() const;
    size_t Frames() const { return replay.frames.size(); }
    // Recording stops (with a warning in the log) past this many frames.
    static constexpr size_t kMaxFrames = 4'000'000;

private:
    bool on = false;
    Replay replay;
    ReplayFrame pending;
    std::map<std::string, float> axes;      // the last value fed per axis
    std::map<std::string, bool> buttons;    // the last state fed per button ("key:" for keys)
    std::set<std::string> tapped;           // keys tapped: their state is not tracked any more
};

}  // namespace ktq

// Replays: a play recorded through the recorder (as the page records one: menu
// clicks, look and move input, uneven frame times, a store with progress) played
// back by `ktq play --replay` writes the trace the recorded play wrote; damaged
// files, other versions and other data are refused with a clear error; --until
// prints the state of the scene; a golden hash pins the native trace of a bot
// play and of a shipped script.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameSession.h"
#include "engine/ui/UiQuery.h"
#include "kits/ads/AdsSdk.h"
#include "tools/Commands.h"
#include "tools/PlayRun.h"
#include "tools/Replay.h"
#include "tools/Trace.h"
#include "tests/tools/ToolTestSupport.h"

namespace {

namespace fs = std::filesystem;
using namespace tooltest;


Outcome Play(const ktq::Args& args) { return RunCommand(ktq::RunPlay, args); }

uint64_t Fnv(const std::string& s) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h;
}

// A recorded play as the page makes one, with its trace, on a thread of its own
// (fresh game statics): boots with progress in the store, taps into level 1,
// walks, turns and fires with frame times that are not all the same.
struct Recorded {
    std::string bytes, trace;
    size_t frames = 0;
};

Recorded RecordAPlay() {
    Recorded r;
    std::thread([&] {
        auto assets = std::make_shared<eng::DiskSource>(Source("assets"));
        ktq::ReplayHeader header;
        header.seed = 77;
        header.dataHash = ktq::DesignerDataHash(*assets);
        header.wallClockStart = ktq::kFixedWallClock + 12345;
        ktq::GameSessionOptions o = ktq::ReplaySessionOptions(header, assets);
        o.prepareStore = [&header](kit::SaveStore& s) {
            s.SaveInt("COINS", 4321);  // progress from earlier plays
            ktq::ReplayRecorder::SnapshotStore(s, header);
        };
        std::string error;
        auto session = ktq::GameSession::Boot(o, error);
        ASSERT_TRUE(session) << error;
        ktq::ReplayRecorder rec;
        rec.Begin(header);
        ktq::Trace trace(*session, [&](const std::string& l) { r.trace += l + "\n"; });
        eng::World& w = session->world();
        const double steps[] = {1 / 60.0, 1 / 59.7, 1 / 30.0, 0.0171, 1 / 61.0};
        int n = 0;
        auto frame = [&] { w.Step(rec.Step(steps[n++ % 5])); };
        auto click = [&](const std::string& path) {
            for (int i = 0; i < 600 && !eng::FindByPath(w, path); ++i) frame();
            for (int i = 0; i < 60; ++i) frame();  // let it become interactable
            rec.Feed(*session, {ktq::ReplayOp::Click, path});
            frame();
        };
        auto feed = [&](ktq::ReplayOp op, const std::string& name, float v = 0) {
            ktq::ReplayEvent e{op, name};
            e.value = v;
            rec.Feed(*session, e);
        };
        click("Canvas/StartScreen/PlayButton");
        click("Canvas/LevelSelection/LevelGrid/Level01");
        click("Canvas/ObjectSelection/UseButton");
        click("GameCanvas/Briefing/StartButton");
        for (int i = 0; i < 420; ++i) {
            feed(ktq::ReplayOp::Axis, "Vertical", i < 200 ? 1.f : 0.f);
            feed(ktq::ReplayOp::Axis, "Mouse X", (i % 40) < 20 ? 2.5f : -1.75f);
            feed(ktq::ReplayOp::Axis, "Mouse Y", 0.f);
            feed(i % 90 < 45 ? ktq::ReplayOp::ButtonDown : ktq::ReplayOp::ButtonUp, "Fire1");
            if (i == 300) feed(ktq::ReplayOp::TapKey, "R");
            frame();
        }
        // A hit at low health, the revive offer's ad watched to the end and
        // closed, the tab hidden and shown, a key held, everything let go.
        ktq::ReplayEvent hurt{ktq::ReplayOp::HurtPlayer, "", 25};
        hurt.damage = 5;
        EXPECT_TRUE(rec.Feed(*session, hurt));
        uint64_t adId = 0;
        for (int i = 0; i < 600 && !adId; ++i) {
            if (eng::FindByPath(w, "GameCanvas/RevivePannel/WatchButton") && i % 20 == 19)
                rec.Feed(*session, {ktq::ReplayOp::Click, "GameCanvas/RevivePannel/WatchButton"});
            frame();
            for (const kit::AdView& v : session->ads().Snapshot())
                if (v.kind == kit::AdKind::Rewarded) adId = v.id;
        }
        EXPECT_NE(adId, 0u) << "the offer's rewarded ad came";
        for (int i = 0; i < 30; ++i) frame();
        ktq::ReplayEvent close{ktq::ReplayOp::AdClose};
        close.id = adId;
        close.flag = true;
        EXPECT_TRUE(rec.Feed(*session, close));
        for (int i = 0; i < 60; ++i) frame();
        ktq::ReplayEvent hidden{ktq::ReplayOp::Background};
        hidden.flag = true;
        rec.Feed(*session, hidden);
        frame();
        rec.Feed(*session, {ktq::ReplayOp::Background});
        feed(ktq::ReplayOp::KeyDown, "W");
        for (int i = 0; i < 30; ++i) frame();
        feed(ktq::ReplayOp::ReleaseAll, "");
        frame();
        rec.Feed(*session, {ktq::ReplayOp::Settings, R"({"sensitivity": 2.5})"});  // after the last step
        ktq::Replay replay = rec.Take();
        r.frames = replay.frames.size();
        r.bytes = ktq::EncodeReplay(replay);
    }).join();
    return r;
}

const Recorded& ARecordedPlay() {
    static const Recorded r = RecordAPlay();
    return r;
}

}  // namespace

TEST(Replay, APlayRecordedThroughTheRecorderReplaysToTheSameTrace) {
    const Recorded& r = ARecordedPlay();
    ASSERT_GT(r.frames, 500u);
    EXPECT_LT(r.bytes.size(), 20000u) << "compact: changes only, names once";
    EXPECT_NE(r.trace.find("\"scene\""), std::string::npos);
    EXPECT_NE(r.trace.find("WEB_LOOK_SENSITIVITY"), std::string::npos) << "the settings after the last step";
    EXPECT_NE(r.trace.find("\"type\":\"playerHitPoints\",\"value\":70.0"), std::string::npos)
        << "revived by the ad watched to the end";
    fs::path file = TempDir() / "play.ktqreplay", trace = TempDir() / "play.trace";
    WriteAll(file, r.bytes);
    Outcome o = Play({"--replay", file.string(), "--trace", trace.string(), "--quiet"});
    ASSERT_EQ(o.code, 0) << o.err;
    std::string replayed = ReadAll(trace);
    if (replayed != r.trace) {
        std::istringstream a(r.trace), b(replayed);
        std::string la, lb;
        int line = 0;
        while (std::getline(a, la) && std::getline(b, lb) && la == lb) ++line;
        FAIL() << "first difference at line " << line + 1 << ":\nrecorded: " << la << "\nreplayed: " << lb;
    }
    // Encoding what was decoded gives the same bytes.
    ktq::Replay decoded;
    std::string error;
    ASSERT_TRUE(ktq::DecodeReplay(r.bytes, "play", decoded, error)) << error;
    EXPECT_EQ(ktq::EncodeReplay(decoded), r.bytes);
    EXPECT_EQ(decoded.header.seed, 77u);
    ASSERT_EQ(decoded.header.store.size(), 1u);
    EXPECT_EQ(decoded.header.store[0].first, "COINS");
    EXPECT_EQ(decoded.header.store[0].second.i, 4321);
}

TEST(Replay, DamagedOtherVersionAndOtherDataAreRefusedWithAClearError) {
    const std::string good = ARecordedPlay().bytes;
    auto patched = [&](size_t at, char c) {
        std::string b = good;
        b[at] = c;
        return b;
    };
    // A file whose checksum matches but whose content lies: frames said to be more
    // than the bytes left could hold.
    ktq::Replay small;
    small.frames.push_back({16667, {{ktq::ReplayOp::Axis, "Vertical", 1}}});
    std::string lying = ktq::EncodeReplay(small);
    {
        size_t framesAt = 4 + 1 + 8 + 8 + 8 + 8 + 1;  // after the header and an empty store
        lying[framesAt] = char(0x7F);
        lying.resize(lying.size() - 4);
        ktq::Replay tmp;
        std::string bytes = lying;
        // recompute the checksum as a careful forger would
        uint32_t c = 0xFFFFFFFFu;
        for (unsigned char ch : bytes) {
            c ^= ch;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        c ^= 0xFFFFFFFFu;
        for (int i = 0; i < 4; ++i) bytes.push_back(char(c >> (8 * i)));
        lying = bytes;
    }
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"empty", "", "not a KTQ replay file"},
        {"text", "hello, this is not a replay at all", "not a KTQ replay file"},
        {"another version", patched(4, char(9)), "format version 9; this build reads version 1"},
        {"a flipped byte", patched(good.size() / 2, char(good[good.size() / 2] ^ 0x20)), "damaged: the checksum"},
        {"cut short", good.substr(0, good.size() - 100), "damaged: the checksum"},
        {"a count past the end", lying, "damaged: byte 38: frames 127 is more than"},
    };
    fs::path file = TempDir() / "bad.ktqreplay";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteAll(file, c.bytes);
        Outcome o = Play({"--replay", file.string(), "--trace", "-"});
        EXPECT_EQ(o.code, 2);
        EXPECT_NE(o.err.find(file.string() + ": "), std::string::npos) << o.err;
        EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
        EXPECT_EQ(o.out, "") << "nothing runs";
    }
    // Other designer data: the replay's data hash does not match.
    fs::path other = TempDir() / "other.ktqreplay";
    WriteAll(other, good);
    Outcome o = Play({"--replay", other.string(), "--assets", Source("tests/fixtures/tools/game")});
    EXPECT_EQ(o.code, 1);
    EXPECT_NE(o.err.find("recorded with other designer data"), std::string::npos) << o.err;
    // Usage errors.
    EXPECT_EQ(Play({"--bot", "--until", "5"}).code, 2);
    EXPECT_EQ(Play({"--replay", other.string(), "--store", (TempDir() / "s.db").string()}).code, 2);
    EXPECT_NE(Play({"--replay", (TempDir() / "none").string()}).err.find("cannot read the replay"), std::string::npos);
}

TEST(Replay, TwoMinutesAtSixtyFramesWithTheMouseAlwaysMovingStayWellUnder100KB) {
    ktq::Replay r;
    uint32_t jitter = 12345;
    for (int i = 0; i < 120 * 60; ++i) {
        jitter = jitter * 1103515245u + 12345u;
        ktq::ReplayFrame f;
        f.micros = 16667 - 150 + (jitter >> 16) % 300;  // frame times as a page sees them
        // Whole pixels of mouse (at sensitivity 1), one look in eight off the
        // grid (a sensitivity of 1.3, aim assist) and a negative zero.
        float x = float(int(jitter >> 20) % 24 - 12), y = float(int(jitter >> 24) % 6 - 3);
        if (i % 8 == 3) x *= 1.3f;
        if (i == 77) y = -0.0f;
        f.events.push_back({ktq::ReplayOp::Axis, "Mouse X", x});
        f.events.push_back({ktq::ReplayOp::Axis, "Mouse Y", y});
        if (i % 30 == 0) f.events.push_back({i % 60 ? ktq::ReplayOp::ButtonUp : ktq::ReplayOp::ButtonDown, "Fire1"});
        r.frames.push_back(std::move(f));
    }
    // Idle frames of the same step, as several game frames per page frame give,
    // take one byte each.
    for (int i = 0; i < 600; ++i) r.frames.push_back({16667, {}});
    std::string bytes = ktq::EncodeReplay(r);
    EXPECT_LT(bytes.size(), 80u * 1024);
    ktq::Replay back;
    std::string error;
    ASSERT_TRUE(ktq::DecodeReplay(bytes, "long", back, error)) << error;
    ASSERT_EQ(back.frames.size(), r.frames.size());
    for (size_t i = 0; i < r.frames.size(); ++i) {
        ASSERT_EQ(back.frames[i].micros, r.frames[i].micros) << i;
        ASSERT_EQ(back.frames[i].events.size(), r.frames[i].events.size()) << i;
        for (size_t k = 0; k < r.frames[i].events.size() && k < 2; ++k) {
            float a = back.frames[i].events[k].value, b = r.frames[i].events[k].value;
            ASSERT_EQ(std::memcmp(&a, &b, 4), 0) << "frame " << i << " axis " << k << ": " << a << " for " << b;
        }
    }
}

TEST(Replay, UntilStopsAtTheFrameAndPrintsTheSceneAsJson) {
    fs::path file = TempDir() / "until.ktqreplay";
    WriteAll(file, ARecordedPlay().bytes);
    size_t frames = ARecordedPlay().frames;
    Outcome o = Play({"--replay", file.string(), "--until", std::to_string(frames - 100), "--quiet"});
    ASSERT_EQ(o.code, 0) << o.err;
    nlohmann::json s = nlohmann::json::parse(o.out.substr(o.out.rfind("\n{") + 1), nullptr, false);
    ASSERT_TRUE(s.is_object()) << o.out;
    EXPECT_EQ(s["frame"], frames - 100);
    EXPECT_EQ(s["scene"], "Warehouse") << s.dump();
    ASSERT_TRUE(s["player"].is_object());
    EXPECT_GT(s["player"]["hitPoints"].get<double>(), 0);
    EXPECT_TRUE(s["enemiesAlive"].is_array());
    EXPECT_TRUE(s["screens"].is_array());
    EXPECT_FALSE(s["objects"].empty());
    // Past the end: said so, and the state at the end.
    Outcome past = Play({"--replay", file.string(), "--until", "99999999", "--quiet"});
    EXPECT_NE(past.err.find("the replay ends at frame"), std::string::npos) << past.err;
    EXPECT_NE(past.out.find("\"enemiesAlive\""), std::string::npos);
}

// The trace of these plays changes only when the game's behaviour does. When a
// change of behaviour is meant, put the new hashes here in the same commit (the
// message this test prints gives them) and say so in the commit message.
TEST(Replay, GoldenHashOfANativeTrace) {
    struct Golden {
        ktq::Args args;
        uint64_t hash;
    };
    const std::vector<Golden> golden = {
        {{"--bot", "--seed", "5", "--levels", "2", "--trace", "-", "--quiet"}, 0x67ce7bf9401ab489ull},
        {{"--script", Source("tests/fixtures/tools/scripts/shipped-level1-walk.json"), "--seed", "8", "--trace", "-",
          "--quiet"},
         0x2fe8100f1ab82d69ull},
    };
    for (const Golden& g : golden) {
        Outcome o = Play(g.args);
        ASSERT_EQ(o.code, 0) << o.err;
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016llx", (unsigned long long)Fnv(o.out));
        std::string line;
        for (const auto& a : g.args) line += " " + a;
        EXPECT_EQ(Fnv(o.out), g.hash) << "ktq play" << line << ": trace hash 0x" << hex;
    }
}

// The trace's game events on the shipped game: a script (sound toggled off and on,
// into level 1, the AUTO label's colour, a hit at low health that brings the
// revive offer) and a bot play of two levels (spawns out of view, kills with the
// weapon in hand, head shots with and without slow motion, pickups placed and
// expired); the script steps hurtPlayer and expectText's colour, and their faults.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/Commands.h"

namespace {

namespace fs = std::filesystem;

std::string Source(const std::string& rel) { return std::string(KTQ_SOURCE_DIR) + "/" + rel; }

struct Outcome {
    int code;
    std::string err, out;
    std::vector<nlohmann::json> lines;  // the trace's lines
    std::vector<nlohmann::json> Of(const std::string& type) const {
        std::vector<nlohmann::json> out;
        for (const auto& l : lines)
            if (l["type"] == type) out.push_back(l);
        return out;
    }
};

Outcome Play(const ktq::Args& args) {
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    int code = -1;
    std::thread([&] { code = ktq::RunPlay(args); }).join();
    Outcome o{code, "", testing::internal::GetCapturedStdout(), {}};
    o.err = testing::internal::GetCapturedStderr();
    std::istringstream in(o.out);
    for (std::string l; std::getline(in, l);)
        if (l.rfind("{\"frame\"", 0) == 0) o.lines.push_back(nlohmann::json::parse(l));
    return o;
}

std::string WriteScript(const std::string& name, const std::string& text) {
    fs::path d = fs::temp_directory_path() / ("ktq-trace-events-" + std::to_string(::getpid()));
    fs::create_directories(d);
    fs::path p = d / name;
    std::ofstream(p) << text;
    return p.string();
}

}  // namespace

TEST(TraceEvents, AScriptSeesVolumeHitPointsTimeScaleWidgetsAndSpawns) {
    Outcome o = Play({"--script", Source("tests/fixtures/tools/scripts/shipped-level1-events.json"), "--trace", "-",
                      "--quiet"});
    ASSERT_EQ(o.code, 0) << o.err;
    // The sound toggle, off then on.
    auto volume = o.Of("listenerVolume");
    ASSERT_EQ(volume.size(), 2u);
    EXPECT_EQ(volume[0]["value"], 0.0);
    EXPECT_EQ(volume[1]["value"], 1.0);
    // The player at full health when the level came, 20 after the scripted hit.
    auto hp = o.Of("playerHitPoints");
    ASSERT_GE(hp.size(), 2u);
    EXPECT_EQ(hp[0]["value"], 100.0);
    auto at20 = std::find_if(hp.begin(), hp.end(), [](const auto& l) { return l["value"] == 20.0; });
    ASSERT_NE(at20, hp.end()) << "25 hit points, then a hit of 5";
    // The revive offer that hit brought holds the game, and lets go when it runs out.
    auto scale = o.Of("timeScale");
    ASSERT_EQ(scale.size(), 2u);
    EXPECT_EQ(scale[0]["value"], 0.0);
    EXPECT_EQ(scale[0]["frame"], (*at20)["frame"]);
    EXPECT_EQ(scale[1]["value"], 1.0);
    // Enemies come at spawn points out of the player's view.
    auto spawned = o.Of("enemySpawned");
    ASSERT_FALSE(spawned.empty());
    for (const auto& s : spawned) {
        EXPECT_EQ(s["template"], "Soldier");
        EXPECT_EQ(s["spawnPoint"].get<std::string>().rfind("EnemySpawn", 0), 0u) << s.dump();
        EXPECT_EQ(s["inView"], false);
    }
    // Tweened widgets: the shop's bars grow, each change a line of its own.
    auto widgets = o.Of("widget");
    ASSERT_FALSE(widgets.empty());
    for (const auto& w : widgets) {
        EXPECT_TRUE(w["kind"] == "label" || w["kind"] == "button") << w.dump();
        EXPECT_EQ(w["color"].size(), 4u);
        EXPECT_EQ(w["scale"].size(), 3u);
    }
    for (size_t i = 1; i < widgets.size(); ++i)
        EXPECT_FALSE(widgets[i]["path"] == widgets[i - 1]["path"] && widgets[i]["scale"] == widgets[i - 1]["scale"] &&
                     widgets[i]["color"] == widgets[i - 1]["color"])
            << "a line without a change: " << widgets[i].dump();
}

TEST(TraceEvents, ABotPlaySeesKillsHeadShotsSlowMotionAndPickups) {
    // Seed 3: with the weapon the bot now takes (the SMG), a play that has head
    // shots with and without slow motion, and pickups gone both ways.
    Outcome o = Play({"--bot", "--seed", "3", "--levels", "2", "--trace", "-", "--quiet"});
    ASSERT_EQ(o.code, 0) << o.err;
    auto spawned = o.Of("enemySpawned"), killed = o.Of("enemyKilled");
    EXPECT_EQ(killed.size(), spawned.size()) << "two cleared levels: every enemy that came fell";
    int headShots = 0, slowMotion = 0;
    for (const auto& k : killed) {
        EXPECT_EQ(k["by"], "player");
        EXPECT_EQ(k["weapon"], "Scorpion SMG") << "the bot takes the best weapon it owns";
        headShots += k["headShot"].get<bool>();
        if (k["slowMotion"].get<bool>()) {
            ++slowMotion;
            EXPECT_TRUE(k["headShot"].get<bool>()) << "slow motion comes only with a head shot";
        }
    }
    EXPECT_GT(headShots, slowMotion) << "seed 3 has head shots without the slow-motion roll";
    EXPECT_NE(o.out.find("head shots: " + std::to_string(slowMotion) + "\n"), std::string::npos)
        << "the HUD counts the slow-motion ones";
    // Each slow motion shows as a time scale below 1 at its kill, back to 1 later.
    auto scale = o.Of("timeScale");
    ASSERT_EQ(scale.size(), size_t(2 * slowMotion));
    for (size_t i = 0; i < scale.size(); i += 2) {
        EXPECT_LT(scale[i]["value"].get<double>(), 1.0);
        EXPECT_EQ(scale[i + 1]["value"], 1.0);
    }
    // Pickups: placed with their content, gone by their time or by a newer one.
    auto placed = o.Of("pickupPlaced"), expired = o.Of("pickupExpired");
    ASSERT_FALSE(placed.empty());
    for (const auto& p : placed) {
        if (p["kind"] == "weapon") {
            EXPECT_GE(p["weapon"].get<int>(), 1);
            EXPECT_LE(p["weapon"].get<int>(), 5);
        } else {
            EXPECT_EQ(p["kind"], "health");
            EXPECT_EQ(p["weapon"], 0);
        }
    }
    ASSERT_FALSE(expired.empty());
    bool byTime = false, replaced = false;
    for (const auto& e : expired) (e.value("replaced", false) ? replaced : byTime) = true;
    EXPECT_TRUE(byTime && replaced);
}

TEST(TraceEvents, HurtPlayerAndColourStepsAndTheirFaults) {
    const std::string enter =
        R"([{"click": "Canvas/StartScreen/PlayButton", "within": 1},
            {"click": "Canvas/LevelSelection/LevelGrid/Level01", "within": 1},
            {"click": "Canvas/ObjectSelection/UseButton", "within": 1},
            {"click": "GameCanvas/Briefing/StartButton", "within": 6},)";
    struct Case {
        const char* what;
        std::string script;
        int code;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"a hit without a player", R"([{"hurtPlayer": 50, "damage": 1}])", 1, "step 1 {\"damage\":1,\"hurtPlayer\":50}: no live player to hurt"},
        {"the colour of a label", enter + R"({"expectText": "GameCanvas/HudGroup/AutoShoot/On", "color": [0.4863, 0.9882, 0.4863], "within": 2}])", 0, ""},
        {"another colour", enter + R"({"expectText": "GameCanvas/HudGroup/AutoShoot/On", "color": [1, 1, 1, 1], "within": 1}])", 1,
         "expected the colour [1,1,1,1], found [0.48627"},
        {"text and colour, the text wrong", enter + R"({"expectText": "GameCanvas/HudGroup/AutoShoot/On", "equals": "AUTO: OFF", "color": [0.4863, 0.9882, 0.4863]}])", 1,
         "expected the text \"AUTO: OFF\", found \"AUTO: ON\""},
        {"a colour out of range", R"([{"expectText": "A/B", "color": [2, 0, 0]}])", 2, "'color' expects [r, g, b] or [r, g, b, a] from 0 to 1"},
        {"a colour of two", R"([{"expectText": "A/B", "color": [1, 0]}])", 2, "'color' expects"},
        {"neither text nor colour", R"([{"expectText": "A/B"}])", 2, "needs one string 'equals' or 'contains', or a 'color'"},
        {"a negative hit", R"([{"hurtPlayer": 50, "damage": -1}])", 2, "'damage' expects a number >= 0"},
        {"a hit of no number", R"([{"hurtPlayer": "lots"}])", 2, "'hurtPlayer' expects a number >= 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Outcome o = Play({"--script", WriteScript("case.json", c.script), "--quiet"});
        EXPECT_EQ(o.code, c.code) << o.err;
        EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
    }
}

// The ktq commands run in-process: usage and data errors give a clear message and
// a non-zero exit, validate names each miswired call, a script run twice writes the
// same trace byte for byte, the simulation's summary figures, and the player bot
// through the shipped game.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "kits/save/SaveStore.h"
#include "tools/Commands.h"
#include "tools/Sim.h"
#include "tests/tools/ToolTestSupport.h"

namespace {

namespace fs = std::filesystem;
using namespace tooltest;

std::string Fixture(const std::string& rel) { return Source("tests/fixtures/tools/" + rel); }

struct ErrorCase {
    const char* command;
    ktq::Args args;
    int code;
    const char* message;  // part of what stderr must say
};

TEST(ToolsCommands, BadArgumentsAndDataGiveAClearErrorAndNonZeroExit) {
    const std::string game = Fixture("game"), script = Fixture("scripts/script.json");
    const std::vector<ErrorCase> cases = {
        {"play", {}, 2, "give --bot or --script FILE"},
        {"play", {"--bot", "--script", script}, 2, "exclude each other"},
        {"play", {"--bot", "--levels", "0"}, 2, "--levels expects a whole number from 1"},
        {"play", {"--bot", "--levels"}, 2, "--levels expects"},
        {"play", {"--bot", "--seed", "-3"}, 2, "--seed expects"},
        {"play", {"--bot", "--skill", "1.5"}, 2, "--skill expects a number from 0 to 1"},
        {"play", {"--script", script, "--levels", "2", "--assets", game}, 2, "belong to --bot"},
        {"play", {"--bot", "--frobnicate"}, 2, "unknown argument '--frobnicate'"},
        {"play", {"--bot", "--assets", Fixture("nowhere")}, 2, "no assets folder at"},
        {"play", {"--script", Fixture("scripts/none.json"), "--assets", game}, 2, "cannot read the script"},
        {"play", {"--script", Fixture("scripts/bad-step.json"), "--assets", game}, 2,
         "bad-step.json: step 2: 'wait' expects a number >= 0"},
        {"play", {"--bot", "--store", fs::temp_directory_path().string(), "--assets", game}, 2, "is a folder"},
        {"play", {"--bot", "--assets", Fixture("broken")}, 1, "scenes/missing.json"},
        {"play", {"--script", Fixture("scripts/failing.json"), "--assets", game}, 1,
         "step 2 {\"equals\":\"Go\",\"expectText\":\"Canvas/Start/Title\",\"within\":0.5}: expected the text \"Go\", "
         "found \"Ready\""},
        {"sim", {"--plays", "3"}, 2, "--level N is required"},
        {"sim", {"--level", "1"}, 2, "--plays K is required"},
        {"sim", {"--level", "0", "--plays", "3"}, 2, "--level expects a level number from 1 on"},
        {"sim", {"--level", "1", "--plays", "x"}, 2, "--plays expects"},
        {"sim", {"--level", "1", "--plays", "2", "--threads", "0"}, 2, "--threads expects"},
        {"sim", {"--level", "1", "--plays", "2", "--assets", Fixture("broken")}, 1, "could not start"},
        {"sim", {"--level", "1", "--plays", "2", "--assets", game}, 1, "holds no KTQ_DataContainerFromMenu"},
    };
    for (const ErrorCase& c : cases) {
        std::string line = std::string(c.command);
        for (const auto& a : c.args) line += " " + a;
        SCOPED_TRACE(line);
        Outcome o = RunCommand(std::string(c.command) == "play" ? ktq::RunPlay : ktq::RunSim, c.args);
        EXPECT_EQ(o.code, c.code);
        EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
    }
}

// Scripts that would run for ever, eat the memory or hold input nothing reads are
// refused before anything runs, with the file and the step.
TEST(ToolsCommands, AScriptThatCannotEndOrNamesUnknownInputIsRefusedBeforeItRuns) {
    const std::string game = Fixture("game");
    fs::path dir = TempDir() / "scripts";
    fs::create_directories(dir);
    struct Case {
        const char* name;
        std::string text;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"long-wait", R"([{"wait": 1e9}])", "step 1: 'wait' asks for more game time than a run may take: at most 1800 s"},
        {"long-within", R"([{"click": "Canvas/Start/Play", "within": 1e300}])", "step 1: 'click' asks for more game time"},
        {"many-frames", R"([{"frames": 200000}])", "step 1: 'frames' asks for more game time"},
        {"waits-add-up", R"([{"wait": 1000}, {"frames": 10}, {"wait": 1000}])", "step 3: the waits and frames up to here"},
        {"axis", R"([{"axis": "Vertcal", "value": 1}])", "step 1: no input axis 'Vertcal' (the game reads Horizontal,"},
        {"button", R"([{"hold": "Fire9"}])", "step 1: no input button 'Fire9'"},
        {"key", R"([{"wait": 0.1}, {"tapKey": "Reload"}])", "step 2: no key 'Reload'"},
    };
    for (const Case& c : cases) {
        fs::path file = dir / (std::string(c.name) + ".json");
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.text;
        SCOPED_TRACE(c.name);
        Outcome o = RunCommand(ktq::RunPlay, {"--script", file.string(), "--assets", game});
        EXPECT_EQ(o.code, 2);
        EXPECT_NE(o.err.find(file.string() + ": "), std::string::npos) << o.err;
        EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
        EXPECT_EQ(o.out.find("script: step"), std::string::npos) << "nothing ran: " << o.out;
    }
    // What is not a file of steps: a folder, an endless device, a file past the cap.
    fs::path big = dir / "big.json";
    {
        std::ofstream out(big, std::ios::binary | std::ios::trunc);
        out << "[";
        std::string pad(1 << 20, ' ');
        for (int i = 0; i < 17; ++i) out << pad;
        out << "]";
    }
    const std::vector<std::pair<std::string, const char*>> files = {
        {dir.string(), "is a directory"}, {"/dev/zero", "is larger than 16 MiB; refused"}, {big.string(), "is larger than 16 MiB"}};
    for (const auto& [file, message] : files) {
        SCOPED_TRACE(file);
        Outcome o = RunCommand(ktq::RunPlay, {"--script", file, "--assets", game});
        EXPECT_EQ(o.code, 2);
        EXPECT_NE(o.err.find(message), std::string::npos) << o.err;
        EXPECT_EQ(o.err.find("syntax error"), std::string::npos) << o.err;
    }
}

// --quiet hides the information log only: a damaged store, a negative balance read
// as nothing and a scene that cannot be loaded still reach stderr.
TEST(ToolsCommands, QuietRunsStillReportErrorsOnStderr) {
    fs::path damaged = TempDir() / "quiet-damaged.db";
    fs::remove(damaged);
    std::ofstream(damaged, std::ios::binary | std::ios::trunc) << std::string(4096, 'x');
    Outcome o = RunCommand(ktq::RunPlay, {"--bot", "--quiet", "--store", damaged.string(), "--assets", Source("assets")});
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_NE(o.err.find("is damaged"), std::string::npos) << o.err;
    EXPECT_EQ(o.out.find("[info]"), std::string::npos) << "the information log stays off";
    for (const auto& p : fs::directory_iterator(damaged.parent_path()))
        if (p.path().filename().string().rfind("quiet-damaged.db.damaged-", 0) == 0) fs::remove(p.path());

    // The first level's scene is cut short: the menu comes, the level cannot.
    fs::path dir = TempDir() / "broken-level-assets";
    fs::remove_all(dir);
    fs::copy(Source("assets"), dir, fs::copy_options::recursive);
    std::ofstream(dir / "scenes/warehouse.json", std::ios::binary | std::ios::trunc) << "{\"objects\": [";
    Outcome broken = RunCommand(ktq::RunPlay, {"--bot", "--quiet", "--assets", dir.string()});
    EXPECT_EQ(broken.code, 1);
    EXPECT_NE(broken.err.find("[error] scenes/warehouse.json: syntax error"), std::string::npos) << broken.err;
}

TEST(ToolsCommands, ANegativeBalanceInTheStoreIsPlayedAsNothing) {
    fs::path file = TempDir() / "negative-coins.db";
    fs::remove(file);
    std::thread([&] {
        auto store = kit::SaveStore::OpenFile(file.string());
        store->SaveInt("COINS", INT32_MIN);
    }).join();
    Outcome o = RunCommand(ktq::RunPlay, {"--bot", "--quiet", "--store", file.string(), "--assets", Source("assets")});
    ASSERT_EQ(o.code, 0) << o.err;
    EXPECT_NE(o.err.find("\"COINS\" holds -2147483648"), std::string::npos) << o.err;
    size_t at = o.out.rfind("\ncoins: ");
    ASSERT_NE(at, std::string::npos) << o.out;
    int coins = std::stoi(o.out.substr(at + 8));
    EXPECT_GE(coins, 150) << "the level's bonus is paid on 0";
    EXPECT_LT(coins, 1000);
}

// Calls wired to a button that would do nothing in the game: one line each, at the
// key of the call that is wrong; the call that is right gives none.
TEST(ToolsCommands, ValidateReportsEachMiswiredCallAtItsKey) {
    const std::string button = "scenes/menu.json:/objects/0/children/0/children/0/components/0/onClick/";
    const std::vector<std::string> expected = {
        button + "1/method: ScreenElement has no operation 'Hdie' (did you mean 'Hide'?)",
        button + "2/component: expected '#start' to carry a KTQ_SceneLoader for the call to "
                 "KTQ_SceneLoader.LoadScene, found ScreenElement",
        button + "3/arg: KTQ_SceneLoader.LoadScene takes an int, given \"1\"",
        button + "4: KTQ_SceneLoader.LoadScene takes an int, given none",
        button + "5/target: expected a target object for the call to ScreenElement.Show, found none",
    };
    Outcome o = RunCommand(ktq::RunValidate, {Fixture("miswired")});
    EXPECT_EQ(o.code, 1) << o.err;
    std::string want;
    for (const std::string& line : expected) want += line + "\n";
    EXPECT_EQ(o.out, want);
    EXPECT_NE(o.err.find("2 documents, 5 faults, 0 warnings"), std::string::npos) << o.err;
}

// An animator clip's end message must reach an operation of its own object: a typo, or
// a clip on a child whose object has no such operation, is a fault at its key.
TEST(ToolsCommands, ValidateReportsAClipEndNoComponentOfItsObjectTakes) {
    const std::string clips = "templates/plant.json:";
    const std::vector<std::string> expected = {
        clips + "/components/0/clips/1/endMessage: expected an operation without argument of a component of "
                "'#plant' for 'DisableAtack' (did you mean 'DisableAttack'?)",
        clips + "/children/0/components/0/clips/0/endMessage: expected an operation without argument of a "
                "component of 'Leaf' for 'DisableAttack', found none",
    };
    Outcome o = RunCommand(ktq::RunValidate, {Fixture("animclip")});
    EXPECT_EQ(o.code, 1) << o.err;
    std::string want;
    for (const std::string& line : expected) want += line + "\n";
    EXPECT_EQ(o.out, want);
}

TEST(ToolsCommands, AScriptRunTwiceWritesTheSameTrace) {
    fs::path dir = TempDir();
    std::string traces[2];
    for (int run = 0; run < 2; ++run) {
        fs::path trace = dir / ("trace" + std::to_string(run) + ".jsonl");
        Outcome o = RunCommand(ktq::RunPlay, {"--script", Fixture("scripts/script.json"), "--assets", Fixture("game"),
                                       "--seed", "7", "--trace", trace.string()});
        ASSERT_EQ(o.code, 0) << o.err << o.out;
        traces[run] = ReadAll(trace);
    }
    EXPECT_EQ(traces[0], traces[1]);
    // The run is observed: the click's screens, the load of the arena and its sound.
    for (const char* want : {"\"element\":\"Loading\",\"visible\":true", "\"type\":\"scene\",\"index\":1,\"name\":\"Arena\"",
                             "\"type\":\"sound\",\"clip\":\"sounds/hum.wav\""})
        EXPECT_NE(traces[0].find(want), std::string::npos) << want << "\n" << traces[0];
}

// The last `n` lines of a text, for failure messages.
std::string Tail(const std::string& text, size_t n = 40) {
    size_t pos = text.size();
    for (size_t i = 0; i < n && pos > 0; ++i) pos = text.rfind('\n', pos - 1);
    return pos == std::string::npos ? text : text.substr(pos);
}

TEST(ToolsBot, ClearsTheFirstLevelOfTheShippedGameAndASecondRunGoesOn) {
    fs::path store = TempDir() / "bot-progress.db";
    fs::remove(store);
    const ktq::Args args = {"--bot", "--seed", "3", "--store", store.string(), "--assets", Source("assets")};
    Outcome first = RunCommand(ktq::RunPlay, args);
    ASSERT_EQ(first.code, 0) << first.err << Tail(first.out);
    EXPECT_NE(first.out.find("bot: playing from level 1\n"), std::string::npos) << Tail(first.out);
    EXPECT_NE(first.out.find("  level 1: cleared in "), std::string::npos) << Tail(first.out);
    EXPECT_NE(first.out.find("levels cleared: 1\n"), std::string::npos) << Tail(first.out);
    EXPECT_NE(first.out.find("[info] "), std::string::npos) << "the information log is printed";

    // The same store: the next start plays the unlocked level with the coins kept.
    auto coinsOf = [](const std::string& out) {
        size_t at = out.rfind("\ncoins: ");
        return at == std::string::npos ? -1 : std::stoi(out.substr(at + 8));
    };
    int coins = coinsOf(first.out);
    EXPECT_GE(coins, 300 + 150) << "the clearance pays at least 150 coins";
    Outcome second = RunCommand(ktq::RunPlay, args);
    ASSERT_EQ(second.code, 0) << second.err << Tail(second.out);
    EXPECT_NE(second.out.find("bot: playing from level 2\n"), std::string::npos) << Tail(second.out);
    EXPECT_GE(coinsOf(second.out), coins);
}

// A store that another game holds: the run shows its progress (it plays on from the
// unlocked level), says on stderr that its progress will not be kept, fails, and the
// store keeps what the holder saved.
TEST(ToolsBot, AStoreInUseIsPlayedFromButNotWrittenAndTheRunSaysSo) {
    fs::path store = TempDir() / "held-progress.db";
    fs::remove(store);
    auto holder = kit::SaveStore::OpenFile(store.string());
    holder->SaveInt("COINS", 620);
    holder->SaveInt("LAST_UNLOCK_LEVEL", 1);
    holder->Flush();
    Outcome run = RunCommand(ktq::RunPlay, {"--bot", "--seed", "3", "--store", store.string(), "--assets",
                                            Source("assets")});
    EXPECT_EQ(run.code, 1) << run.err;
    EXPECT_NE(run.err.find("progress of this run will not be kept: the save file '" + store.string() +
                           "' is in use by another running game (process " + std::to_string(getpid()) + ")\n"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.out.find("bot: playing from level 2\n"), std::string::npos) << Tail(run.out);
    holder.reset();
    EXPECT_EQ(kit::SaveStore::OpenFile(store.string())->LoadInt("COINS"), 620);
}

// The object of a scene document with the id, or nullptr.
nlohmann::json* ObjectWithId(nlohmann::json& o, const std::string& id) {
    if (!o.is_object()) return nullptr;
    if (o.value("id", "") == id) return &o;
    if (o.contains("children"))
        for (auto& c : o["children"])
            if (auto* found = ObjectWithId(c, id)) return found;
    return nullptr;
}

// A copy of the shipped data whose first level hits harder, so that a weak bot
// with the pistol meets the revive offer (a hit below 30 hit points that does not kill) and fails;
// its offer's skip control starts disabled and opens 3 s into the countdown.
fs::path HardCopy() {
    fs::path dir = TempDir() / "hard-assets";
    fs::remove_all(dir);
    fs::copy(Source("assets"), dir, fs::copy_options::recursive);
    auto edit = [&](const char* rel, const std::function<void(nlohmann::json&)>& change) {
        fs::path file = dir / rel;
        nlohmann::json j = nlohmann::json::parse(ReadAll(file));
        change(j);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << j.dump();
    };
    edit("data/levels/level01.json", [](nlohmann::json& j) { j["fields"]["DamageOnPlayerPerShoot"] = 15; });
    // Only the pistol is owned and affordable: the bot's best weapon (the SMG) would
    // clear the level unhurt.
    edit("data/shop/smg.json", [](nlohmann::json& j) { j["fields"]["SelectablePrice"] = 5000; });
    edit("scenes/menu.json", [](nlohmann::json& j) {
        std::function<void(nlohmann::json&)> walk = [&](nlohmann::json& o) {
            for (auto& c : o["components"])
                if (c["type"] == "KTQ_Selectable_Info") c["NumberOfUnlockedGunsInTheBugining"] = 1;
            if (o.contains("children"))
                for (auto& ch : o["children"]) walk(ch);
        };
        for (auto& o : j["objects"]) walk(o);
    });
    edit("scenes/warehouse.json", [](nlohmann::json& j) {
        nlohmann::json* skip = nullptr;
        nlohmann::json* panel = nullptr;
        for (auto& o : j["objects"]) {
            skip = skip ? skip : ObjectWithId(o, "skip");
            panel = panel ? panel : ObjectWithId(o, "revive");
        }
        ASSERT_TRUE(skip && panel) << "the revive panel and its skip control ('#revive', '#skip')";
        for (auto& c : (*skip)["components"])
            if (c["type"] == "Button") c["interactable"] = false;
        for (auto& c : (*panel)["components"])
            if (c["type"] == "KTQ_RevivePannel") c["SkipEnableAfterSeconds"] = 3;  // of 6
    });
    return dir;
}

// The bot answers every offer, waits for a skip that is not open yet when it chose
// to skip, and after a failure and Restart taps the level's start control again
// (the new play's level clears the started flag of the one before).
TEST(ToolsBot, AnswersTheReviveOfferAndTriesAgainAfterAFailure) {
    fs::path hard = HardCopy();
    bool answered = false, skippedAfterWaiting = false, startedAgain = false;
    for (int seed = 1; seed <= 24 && !(answered && skippedAfterWaiting && startedAgain); ++seed) {
        Outcome o = RunCommand(ktq::RunPlay, {"--bot", "--skill", "0.2", "--seed", std::to_string(seed), "--assets",
                                              hard.string()});
        ASSERT_EQ(o.code, 0) << o.err << Tail(o.out);
        for (size_t offer = o.out.find("bot: revive offered\n"); offer != std::string::npos;
             offer = o.out.find("bot: revive offered\n", offer + 1)) {
            size_t answer = o.out.find("bot: tapped ", offer);
            ASSERT_NE(answer, std::string::npos) << Tail(o.out);
            std::string line = o.out.substr(answer, o.out.find('\n', answer) - answer);
            EXPECT_TRUE(line.find("(watch the ad to revive)") != std::string::npos ||
                        line.find("(skip the revive)") != std::string::npos)
                << line;
            answered = true;
            size_t wait =
                o.out.find("bot: waiting for GameCanvas/RevivePannel/SkipButton to become interactable\n", offer);
            skippedAfterWaiting = skippedAfterWaiting ||
                                  (wait < answer && line.find("(skip the revive)") != std::string::npos);
        }
        size_t retry = o.out.find("(try the level again)\n");
        if (retry != std::string::npos) {
            size_t start = o.out.find("(start the level)\n", retry);
            startedAgain = startedAgain || (start != std::string::npos &&
                                            o.out.find("bot: level 1 started\n", start) != std::string::npos);
        }
    }
    EXPECT_TRUE(answered) << "no revive offer in 24 plays";
    EXPECT_TRUE(skippedAfterWaiting) << "no skip tapped once it opened in 24 plays";
    EXPECT_TRUE(startedAgain) << "no failed play started again in 24 plays";
}

// A store made before a run, on a thread of its own (its static game state stays
// untouched), with the given ints saved.
fs::path StoreWith(const std::string& name, const std::vector<std::pair<std::string, int>>& ints) {
    fs::path file = TempDir() / name;
    fs::remove(file);
    std::thread([&] {
        auto store = kit::SaveStore::OpenFile(file.string());
        for (const auto& [key, value] : ints) store->SaveInt(key, value);
    }).join();
    return file;
}

// Where a run cannot go on, the bot stops at once with one line and a code README
// names: every level unlocked (the last is played once), a damaged unlock (level 1),
// a level nobody can clear (given up on, exit 3).
TEST(ToolsBot, StopsWhereTheCampaignEndsOrCannotGoOn) {
    const std::string assets = Source("assets");
    fs::path all = StoreWith("all-unlocked.db", {{"LAST_UNLOCK_LEVEL", 24}});
    Outcome o = RunCommand(ktq::RunPlay, {"--bot", "--quiet", "--levels", "3", "--store", all.string(), "--assets", assets});
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_NE(o.out.find("  level 24: cleared in "), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("levels cleared: 1\n"), std::string::npos) << "level 24 is played once: " << o.out;
    EXPECT_NE(o.out.find("unlocked level: 24\n"), std::string::npos) << o.out;

    fs::path damaged = StoreWith("negative-unlock.db", {{"LAST_UNLOCK_LEVEL", -5}});
    o = RunCommand(ktq::RunPlay, {"--bot", "--quiet", "--store", damaged.string(), "--assets", assets});
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_NE(o.out.find("  level 1: cleared in "), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("unlocked level: 2\n"), std::string::npos) << o.out;
    EXPECT_EQ(o.out.find("unlocked level: -"), std::string::npos) << o.out;

    // Enemies that cannot be killed and kill with one shot: failed on every attempt,
    // then a stop.
    fs::path deadly = TempDir() / "deadly-assets";
    fs::remove_all(deadly);
    fs::copy(Source("assets"), deadly, fs::copy_options::recursive);
    {
        fs::path level = deadly / "data/levels/level01.json";
        nlohmann::json j = nlohmann::json::parse(ReadAll(level));
        j["fields"]["DamageOnPlayerPerShoot"] = 1000;
        j["fields"]["EnemyHealth"] = 1000000;
        std::ofstream(level, std::ios::binary | std::ios::trunc) << j.dump();
    }
    o = RunCommand(ktq::RunPlay, {"--bot", "--quiet", "--levels", "24", "--assets", deadly.string()});
    EXPECT_EQ(o.code, 3) << o.err;
    EXPECT_NE(o.err.find("ktq play: the bot gave up on level 1 after 8 failed plays ("), std::string::npos) << o.err;
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
    EXPECT_NE(o.out.find("  level 1: not cleared, 8 deaths"), std::string::npos) << o.out;
}

// Coins buy the best weapon the bot can afford, which it then takes into the level;
// with less it keeps the best one it owns.
TEST(ToolsBot, SpendsItsCoinsOnTheBestWeaponItCanAfford) {
    const std::string assets = Source("assets");
    struct Case {
        int coins;
        const char* note;
        const char* weapon;
    } cases[] = {
        {300, "bot: shop: taking Scorpion SMG (owned)", "Scorpion SMG"},
        {1300, "bot: shop: taking Falcon Assault Rifle for 1200 of 1300 coins", "Falcon Assault Rifle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coins);
        fs::path store = StoreWith("coins.db", {{"COINS", c.coins}});
        Outcome o = RunCommand(ktq::RunPlay, {"--bot", "--store", store.string(), "--assets", assets});
        ASSERT_EQ(o.code, 0) << o.err;
        EXPECT_NE(o.out.find(c.note), std::string::npos) << Tail(o.out);
        EXPECT_NE(o.out.find(std::string(" coins after, ") + c.weapon + "\n"), std::string::npos) << Tail(o.out);
    }
}

// The whole campaign from a fresh store, ten seeds at the default skill: at least
// eight clear every level.
TEST(ToolsBot, ClearsTheWholeCampaignForMostSeeds) {
    int clears = 0;
    std::string outcomes;
    for (int seed = 1; seed <= 10; ++seed) {
        Outcome o = RunCommand(ktq::RunPlay, {"--bot", "--quiet", "--levels", "24", "--seed", std::to_string(seed),
                                              "--assets", Source("assets")});
        bool all = o.code == 0 && o.out.find("levels cleared: 24\n") != std::string::npos;
        clears += all;
        outcomes += "seed " + std::to_string(seed) + ": " + (all ? "cleared" : o.err);
        if (all) outcomes += "\n";
    }
    EXPECT_GE(clears, 8) << outcomes;
}

TEST(ToolsBot, ABotRunOfTheShippedGameWritesTheSameTraceTwice) {
    fs::path dir = TempDir();
    std::string traces[2];
    for (int run = 0; run < 2; ++run) {
        fs::path trace = dir / ("bot-trace" + std::to_string(run) + ".jsonl");
        Outcome o = RunCommand(ktq::RunPlay, {"--bot", "--seed", "4", "--quiet", "--trace", trace.string(), "--assets",
                                              Source("assets")});
        ASSERT_EQ(o.code, 0) << o.err << Tail(o.out);
        traces[run] = ReadAll(trace);
    }
    EXPECT_EQ(traces[0], traces[1]);
    for (const char* want : {"\"name\":\"LEVEL_COMPLETED\"", "\"key\":\"LAST_UNLOCK_LEVEL\"", "\"type\":\"ad\"",
                             "\"element\":\"LevelCleared\""})
        EXPECT_NE(traces[0].find(want), std::string::npos) << want;
}

TEST(ToolsCommands, AScriptTapsThroughTheShippedMenuAimsAtAnEnemyAndFires) {
    fs::path trace = TempDir() / "aim-trace.jsonl";
    Outcome o = RunCommand(ktq::RunPlay, {"--script", Fixture("scripts/shipped-level1-aim.json"), "--trace",
                                          trace.string(), "--assets", Source("assets")});
    ASSERT_EQ(o.code, 0) << o.err << Tail(o.out);
    std::string t = ReadAll(trace);
    size_t level = t.find("\"type\":\"scene\",\"index\":1");
    ASSERT_NE(level, std::string::npos) << t;
    EXPECT_NE(t.find("\"clip\":\"sounds/pistol.wav\"", level), std::string::npos) << "the held fire shoots";
}

TEST(ToolsSim, PlaysOfTheFirstLevelDependOnlyOnTheSeedNotOnTheThreads) {
    const ktq::Args base = {"--level", "1", "--plays", "4", "--seed", "5", "--skill", "0.9", "--json",
                            "--assets", Source("assets")};
    ktq::Args parallel = base, serial = base;
    parallel.insert(parallel.end(), {"--threads", "4"});
    serial.insert(serial.end(), {"--threads", "1"});
    Outcome a = RunCommand(ktq::RunSim, parallel), b = RunCommand(ktq::RunSim, serial);
    ASSERT_EQ(a.code, 0) << a.err << a.out;
    EXPECT_EQ(a.out, b.out);
    nlohmann::json j = nlohmann::json::parse(a.out);
    EXPECT_EQ(j["plays"], 4);
    EXPECT_EQ(j["stuck"], 0) << j["problems"];
    EXPECT_EQ(j["cleared"].get<int>() + j["deaths"].get<int>(), 4);
    EXPECT_EQ(j["starRates"].size(), 3u);

    Outcome past = RunCommand(ktq::RunSim, {"--level", "100000", "--plays", "1", "--assets", Source("assets")});
    EXPECT_EQ(past.code, 2);
    EXPECT_NE(past.err.find("past the last level"), std::string::npos) << past.err;
}

// Per level, the plays start with the coins a player has by then, and the bot
// takes the best weapon those buy: the free SMG at level 1, the rifle (1200) at 7.
TEST(ToolsSim, CampaignReportsEachLevelWithTheWeaponAffordableByThen) {
    struct Case {
        const char* level;
        const char* line;
    } cases[] = {
        {"1", "level  1:   300 coins, Scorpion SMG           clear rate "},
        {"7", "level  7:  1200 coins, Falcon Assault Rifle   clear rate "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        Outcome o = RunCommand(ktq::RunSim, {"--campaign", "--level", c.level, "--plays", "2", "--assets", Source("assets")});
        EXPECT_EQ(o.code, 0) << o.err;
        EXPECT_NE(o.out.find(c.line), std::string::npos) << o.out;
    }
    Outcome j = RunCommand(ktq::RunSim, {"--campaign", "--level", "7", "--plays", "2", "--json", "--assets", Source("assets")});
    ASSERT_EQ(j.code, 0) << j.err;
    nlohmann::json line = nlohmann::json::parse(j.out);
    EXPECT_EQ(line["coins"], 1200);
    EXPECT_EQ(line["weapon"], "Falcon Assault Rifle");
    EXPECT_EQ(line["plays"], 2);
}

TEST(ToolsSim, SummaryFigures) {
    auto play = [](bool cleared, double seconds, int coins, bool died = false) {
        ktq::SimPlay p;
        p.cleared = cleared;
        p.died = died;
        p.stuck = !cleared && !died;
        p.stars[0] = cleared;
        p.clearSeconds = seconds;
        p.coinsEarned = coins;
        return p;
    };
    struct Case {
        std::vector<double> clearTimes;
        double median, p90;
    };
    const std::vector<Case> cases = {
        {{10}, 10, 10},
        {{30, 10}, 20, 30},
        {{5, 1, 4, 2, 3}, 3, 5},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 5.5, 9},
        {{}, 0, 0},
    };
    for (const Case& c : cases) {
        std::vector<ktq::SimPlay> plays;
        for (double t : c.clearTimes) plays.push_back(play(true, t, 150));
        plays.push_back(play(false, 0, 0, true));
        ktq::SimReport r = ktq::Summarise(plays);
        SCOPED_TRACE(c.clearTimes.size());
        EXPECT_DOUBLE_EQ(r.medianClearSeconds, c.median);
        EXPECT_DOUBLE_EQ(r.p90ClearSeconds, c.p90);
        EXPECT_EQ(r.died, 1);
        EXPECT_EQ(r.cleared, int(c.clearTimes.size()));
        EXPECT_DOUBLE_EQ(r.clearRate, double(c.clearTimes.size()) / double(plays.size()));
        EXPECT_EQ(r.coinsEarned, 150 * (long long)c.clearTimes.size());
    }
}

}  // namespace

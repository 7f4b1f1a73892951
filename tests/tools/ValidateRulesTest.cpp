// `ktq validate` on data that parses but cannot be played: the shipped assets with
// one slip each (a wave of -3 or two thousand million enemies, no waves, a health of
// 0, a negative price, health, delay or time, an enum value outside its type, a key
// written twice, no scenes in the build list, a menu offering more levels than are
// defined), each a fault with its file and JSON pointer; a sound missing from
// every enemy is one line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/data/AssetSource.h"
#include "tools/Commands.h"
#include "tools/GameRules.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The shipped assets in memory, so that each case edits its own copy.
std::map<std::string, std::string> ShippedFiles() {
    // The static map is filled on the first call, so the asset folder is read from disk once per
    // run. The function hands out copies, so a case that edits its text cannot change what a later
    // case starts from.
    static const std::map<std::string, std::string> files = [] {
        std::map<std::string, std::string> out;
        fs::path root = fs::path(KTQ_SOURCE_DIR) / "assets";
        for (const auto& e : fs::recursive_directory_iterator(root)) {
            if (!e.is_regular_file()) continue;
            // Binary mode keeps the bytes as they are on disk; the tree also holds sounds, which
            // newline translation could change on some platforms.
            std::ifstream in(e.path(), std::ios::binary);
            std::stringstream s;
            s << in.rdbuf();
            // The key is the path below assets with forward slashes on every platform, so
            // "data/levels/level01.json" works as a lookup here and matches the start of the
            // expected fault lines.
            out[fs::relative(e.path(), root).generic_string()] = s.str();
        }
        return out;
    }();
    return files;
}

// The first component of a type in a scene or template document.
json* FirstComponent(json& node, const std::string& type) {
    // A depth-first search: a node's own components come before those of its objects or children,
    // and the first match in document order wins. The pointer leads into the document passed in,
    // so writing through it edits that document. Callers dereference the result without a check,
    // so the type they name must occur in the file.
    if (node.is_object()) {
        if (node.contains("components"))
            for (auto& c : node["components"])
                if (c.value("type", "") == type) return &c;
        // A scene lists its root objects under "objects" and an object lists its own under
        // "children"; looking for both lets one function take scenes and templates alike.
        for (const char* list : {"objects", "children"})
            if (node.contains(list))
                for (auto& child : node[list])
                    if (json* found = FirstComponent(child, type)) return found;
    }
    return nullptr;
}

// One slip and the fault it must bring. A case fills either edit or text; edit wins when it is
// set. The text form is there for slips a parsed document cannot hold, such as a key written
// twice, since parsing would keep only one of the two.
struct RuleCase {
    const char* name;
    const char* file;                           // the document edited
    std::function<void(json&)> edit;            // on the parsed document, or
    std::pair<const char*, const char*> text;   // a plain text replacement
    // Searched for as a part of a reported line, so a case may leave out the file and pointer, as
    // the weapon model case does.
    const char* line;                           // the fault line expected
    int errors;                                 // faults in all, -1: do not count (dependents fail too)
};

// Builds a whole asset tree in memory with one file changed and validates all of it. The full tree
// is needed because some rules compare parts that lie apart, such as the level count of the menu
// and the level definitions.
eng::ValidationResult ValidateEdited(const RuleCase& c) {
    auto src = std::make_shared<eng::MemorySource>();
    for (const auto& [path, text] : ShippedFiles()) src->Put(path, text);
    std::string text = ShippedFiles().at(c.file);
    if (c.edit) {
        json doc = json::parse(text);
        c.edit(doc);
        // Writing the document out again may reorder object keys but keeps the order of arrays, so
        // a pointer such as /components/5 still means the same entry.
        text = doc.dump(1);
    } else {
        size_t at = text.find(c.text.first);
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and does
        // not compile in a function that returns a result. Only the first occurrence of the text
        // is replaced.
        EXPECT_NE(at, std::string::npos) << c.text.first;
        if (at != std::string::npos) text.replace(at, std::strlen(c.text.first), c.text.second);
    }
    src->Put(c.file, text);
    return eng::ValidateAssets(src, ktq::GameRules());
}

std::vector<std::string> Lines(const eng::ValidationResult& r) {
    std::vector<std::string> out;
    // Warnings are dropped here, so both the expected line and the count of a case concern errors
    // alone.
    for (const auto& f : r.faults)
        if (!f.warning) out.push_back(f.Line());
    return out;
}

TEST(ValidateRules, ShippedDataIsClean) {
    ktq::RegisterGameTypes();
    eng::Log::SetEcho(false);
    // The edit does nothing but is set, which matters: a null edit would take the text branch, and
    // there the empty pair holds null pointers. The tree is thus the shipped one, with build.json
    // parsed and written out again.
    RuleCase none{"none", "build.json", [](json&) {}, {}, "", 0};
    EXPECT_EQ(Lines(ValidateEdited(none)), std::vector<std::string>{});
}

TEST(ValidateRules, EachUnplayableValueIsAFaultAtItsPointer) {
    ktq::RegisterGameTypes();
    eng::Log::SetEcho(false);
    const char* level = "data/levels/level01.json";
    const std::vector<RuleCase> cases = {
        {"negative wave", level, [](json& d) { d["fields"]["WaveSetups"][0]["TotalNumberOfEnemiesToSpawn"] = -3; }, {},
         "data/levels/level01.json:/fields/WaveSetups/0/TotalNumberOfEnemiesToSpawn: expected a number of enemies "
         "from 0 to 1000, found -3",
         1},
        {"absurd wave", level,
         [](json& d) { d["fields"]["WaveSetups"][1]["TotalNumberOfEnemiesToSpawn"] = 2147483647; }, {},
         "data/levels/level01.json:/fields/WaveSetups/1/TotalNumberOfEnemiesToSpawn: expected a number of enemies "
         "from 0 to 1000, found 2147483647",
         1},
        {"no enemies at all", level,
         [](json& d) {
             // A wave of 0 is within the 0 to 1000 allowed for one wave, so no single wave is at
             // fault. The sum over all waves is, and the one line points at the WaveSetups array.
             for (auto& w : d["fields"]["WaveSetups"]) w["TotalNumberOfEnemiesToSpawn"] = 0;
         },
         {},
         "data/levels/level01.json:/fields/WaveSetups: expected at least 1 enemy over all waves, found 0 (the level "
         "could never be cleared)",
         1},
        {"no waves", level, [](json& d) { d["fields"]["WaveSetups"] = json::array(); }, {},
         "data/levels/level01.json:/fields/WaveSetups: expected at least 1 wave, found 0 (the level could never be "
         "cleared)",
         1},
        {"enemy health 0", level, [](json& d) { d["fields"]["EnemyHealth"] = 0; }, {},
         "data/levels/level01.json:/fields/EnemyHealth: expected an enemy health at least 1, found 0", 1},
        {"negative delay", level, [](json& d) { d["fields"]["WaveSetups"][0]["DelayBeforeSpawningStart"] = -2; }, {},
         "data/levels/level01.json:/fields/WaveSetups/0/DelayBeforeSpawningStart: expected a delay in seconds at "
         "least 0, found -2",
         1},
        {"negative time", level, [](json& d) { d["fields"]["WeaponStayTime"] = -1.5; }, {},
         "data/levels/level01.json:/fields/WeaponStayTime: expected a time in seconds at least 0, found -1.5", 1},
        {"negative price", "data/shop/rifle.json", [](json& d) { d["fields"]["SelectablePrice"] = -5; }, {},
         "data/shop/rifle.json:/fields/SelectablePrice: expected a price at least 0, found -5", 1},
        {"negative health", "templates/soldier.json",
         [](json& d) { (*FirstComponent(d, "Damageable"))["hitPoints"] = -10; }, {},
         "templates/soldier.json:/components/1/hitPoints: expected a health at least 1, found -10", 1},
        {"enum out of its type", "templates/soldier.json",
         [](json& d) { (*FirstComponent(d, "RangeSensor"))["PulseMode"] = 99; }, {},
         "templates/soldier.json:/components/5/PulseMode: expected an integer from 0 to 2 (a RangeSensor::PulseModes), "
         "found 99",
         1},
        {"duplicate key", "data/shop/rifle.json", nullptr, {"\"SelectablePrice\": 1200,", "\"SelectablePrice\": 1200, \"SelectablePrice\": 5,"},
         "data/shop/rifle.json:/fields/SelectablePrice: the key 'SelectablePrice' appears twice in one object (the "
         "later value would silently replace the earlier)",
         1},
        {"a rig the page cannot build", "templates/soldier.json",
         [](json& d) { (*FirstComponent(d, "CharacterLook"))["rig"] = "robot"; }, {},
         "templates/soldier.json:/components/8/rig: expected one of \"soldier\", \"heavy\", \"plant\", found \"robot\"",
         1},
        {"a weapon model the page does not have", "templates/pickup.json",
         [](json& d) { (*FirstComponent(d, "ModelLook"))["model"] = "bazooka"; }, {},
         "expected one of \"pistol\", \"smg\", \"rifle\", \"shotgun\", \"sniper\", found \"bazooka\"", 1},
        {"no scenes", "build.json", [](json& d) { d["scenes"] = json::array(); }, {},
         "build.json:/scenes: expected at least one scene (scene 0, the menu), found none", 1},
        {"more levels than defined", "scenes/menu.json",
         [](json& d) { (*FirstComponent(d, "KTQ_LevelMenuOne"))["MaximumNumbersOfLevels"] = 30; }, {},
         "expected at most 24 levels (the level definitions of scenes/menu.json:/objects/10/components/0/"
         "kTQ_LevelInfos), found 30",
         1},
        {"fewer definitions than buttons", "scenes/menu.json",
         [](json& d) {
             // The definitions are cut to 10 and the menu's maximum is lowered to 10 with them.
             // With the old maximum the rule of the case above would add a second fault; at 10 of
             // 10 it is content, and only the 15 buttons exceed the definitions.
             json& levels = (*FirstComponent(d, "KTQ_DataContainerFromMenu"))["kTQ_LevelInfos"];
             // Keeps entries 0 to 9; the list must hold at least 10, or the iterator would start
             // past its end.
             levels.erase(levels.begin() + 10, levels.end());
             (*FirstComponent(d, "KTQ_LevelMenuOne"))["MaximumNumbersOfLevels"] = 10;
         },
         {},
         "scenes/menu.json:/objects/10/components/0/kTQ_LevelInfos: expected a level definition for each of the 15 "
         "level buttons (KTQ_LevelMenuOneButton), found 10",
         1},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines = Lines(ValidateEdited(c));
        bool found = std::any_of(lines.begin(), lines.end(),
                                 [&](const std::string& l) { return l.find(c.line) != std::string::npos; });
        EXPECT_TRUE(found) << c.line << "\nin " << ::testing::PrintToString(lines);
        // The exact count shows that one slip brings no follow-up faults from other rules or from
        // files that depend on the edited one.
        if (c.errors >= 0) {
            EXPECT_EQ(int(lines.size()), c.errors) << ::testing::PrintToString(lines);
        }
    }
}

TEST(ValidateRules, AMissingSoundIsOneLineHoweverManyFieldsNameIt) {
    ktq::RegisterGameTypes();
    eng::Log::SetEcho(false);
    auto src = std::make_shared<eng::MemorySource>();
    // The sound is left out while the source is filled, since ValidateEdited can change a file but
    // not remove one.
    for (const auto& [path, text] : ShippedFiles())
        if (path != "sounds/reload.wav") src->Put(path, text);
    std::vector<std::string> lines = Lines(eng::ValidateAssets(src, ktq::GameRules()));
    int missing = 0;
    for (const std::string& l : lines) missing += l.find("missing asset file 'sounds/reload.wav'") != std::string::npos;
    EXPECT_EQ(missing, 1) << ::testing::PrintToString(lines);
    // The count above looks only at lines with this message; this one also rules out any other
    // error.
    EXPECT_EQ(lines.size(), 1u) << "the templates that fail with it add no line: " << ::testing::PrintToString(lines);
    // The line stands for 15 uses, the one it reports and 14 more. Adding or removing a use of
    // this sound in the shipped assets changes the number.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("missing asset file 'sounds/reload.wav' (named 14 more times, in ") != std::string::npos;
    })) << ::testing::PrintToString(lines);
}

}  // namespace

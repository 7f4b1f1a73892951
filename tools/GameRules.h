// What the game requires of its designer data but does not test itself, as
// tables of checks over the raw JSON documents (component types and fields by
// the names designers write). Add a row to a table to add a check.
// Depends on engine/data/Validator.h and tools/WiredCalls.h; used by `ktq validate`
// and its tests.
#pragma once
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/data/Validator.h"
#include "kits/shooter/CharacterLook.h"
#include "tools/WiredCalls.h"

namespace ktq {

using eng::AssetsProject;
using eng::RawComponent;
using eng::RawDoc;
using eng::RawObject;
using eng::RuleReport;

// ---------------------------------------------------------------- helpers

inline std::string Num(size_t n) { return std::to_string(n); }

// An array field with at least `min` entries that are set.
inline void AtLeast(RuleReport& r, const RawDoc& d, const RawComponent& c, const std::string& field, size_t min,
                    const std::string& what) {
    // Only entries that are set count, so a list with an unset slot can be long enough and still
    // fail: AllWeapons with 6 slots, 2 of them unset, counts 4 against a minimum of 5 and gives a
    // fault on the list itself.
    size_t n = eng::NonNullCount(c.Field(field));
    if (n < min)
        r.Fault(d.file, c.FieldPointer(field), "expected at least " + Num(min) + " " + what + ", found " + Num(n));
}

// A reference or path field that is set.
inline void Needs(RuleReport& r, const RawDoc& d, const RawComponent& c, const std::string& field,
                  const std::string& what) {
    // The fault points at the place where the field belongs, so the line is useful even when the
    // key is missing from the document altogether.
    if (!eng::IsSet(c.Field(field)))
        r.Fault(d.file, c.FieldPointer(field), "expected " + what + " (" + c.type + "." + field + " is not set)");
}

// Names an object in a message. The id wins when there is one and is marked with #: id "12" and
// name "Gun" give '#12', and without the id the same object is 'Gun'.
inline std::string Where(const RawObject& o) {
    return o.id.empty() ? "'" + o.name + "'" : "'#" + o.id + "'";
}

// ---------------------------------------------------------------- components
// Run on every component of the type, in scenes and templates alike.

struct ComponentCheck {
    // Compared as text with the component type names in the documents, so a misspelled row matches
    // no component and reports nothing.
    const char* type;
    // A plain function pointer, so a lambda in the table must not capture anything; whatever the
    // check needs has to come through its four arguments.
    void (*check)(const AssetsProject& p, const RawDoc& d, const RawComponent& c, RuleReport& r);
};

// Checks the shop's lists against each other: one property asset per display model, enough bars
// for the longest property list, and a weapon owned at the start. The tests do not stop one
// another, so one shop can give several faults.
inline void CheckShop(const AssetsProject& p, const RawDoc& d, const RawComponent& c, RuleReport& r) {
    size_t models = eng::ArrayCount(c.Field("Objects"));
    size_t props = eng::ArrayCount(c.Field("SelectableProperties"));
    if (models == 0) r.Fault(d.file, c.FieldPointer("Objects"), "expected at least 1 weapon display model, found 0");
    if (models != props)
        r.Fault(d.file, c.FieldPointer("SelectableProperties"),
                "expected as many entries as Objects (" + Num(models) + "), found " + Num(props));
    // Enough bars for the weapon with the most properties.
    size_t most = 0;
    // Kept for the message only. It is never printed empty: it is set together with "most", and
    // while "most" is 0 the bar test below cannot fail.
    std::string mostIn;
    if (const auto* list = c.Field("SelectableProperties"); list && list->is_array())
        for (auto& e : *list) {
            // An entry that is not a path, names no document of the project or names an asset of
            // another type is passed over, so it does not raise the number of bars asked for.
            if (!e.is_string()) continue;
            const RawDoc* a = p.Doc(e.get<std::string>());
            if (!a || a->AssetType() != "SelectableProperties") continue;
            size_t n = eng::ArrayCount(a->AssetField("SelectableProperty"));
            // Strictly greater, so the first asset with the highest count is the one named. Assets
            // with 3, 5 and 5 properties ask for 5 bars and the message names the second.
            if (n > most) most = n, mostIn = a->file;
        }
    size_t bars = eng::ArrayCount(c.Field("kTQ_PropertyFills"));
    if (bars < most)
        r.Fault(d.file, c.FieldPointer("kTQ_PropertyFills"),
                "expected at least " + Num(most) + " property bars ('" + mostIn + "' has " + Num(most) +
                    " properties), found " + Num(bars));
    // A field left out reads as 0 and is a fault, so the data has to state the number itself.
    long long owned = eng::IntOr(c.Field("NumberOfUnlockedGunsInTheBugining"), 0);
    if (owned < 1)
        r.Fault(d.file, c.FieldPointer("NumberOfUnlockedGunsInTheBugining"),
                "expected at least 1 weapon owned from the first launch, found " + std::to_string(owned));
}

// Keeps three numbers in step: the scene count with the build list, the level definitions with the
// paged grid's limit, and the level definitions with the buttons of the menu. Grids and buttons
// are looked up in the component's own document only.
inline void CheckContainer(const AssetsProject& p, const RawDoc& d, const RawComponent& c, RuleReport& r) {
    long long scenes = eng::IntOr(c.Field("NumberOfScens"), 2);  // 2 when the data leaves it out
    // The test for less than 1 comes first, so a negative number never reaches the cast to size_t
    // below, where it would turn into a huge one. In the same way the empty test keeps "size() -
    // 1" from wrapping round. A build list of 4 entries, the menu and 3 levels, expects 3 here.
    if (scenes < 1) {
        r.Fault(d.file, c.FieldPointer("NumberOfScens"), "expected at least 1 level scene, found " + std::to_string(scenes));
    } else if (p.hasBuildList && !p.buildList.empty() && size_t(scenes) != p.buildList.size() - 1) {
        r.Fault(d.file, c.FieldPointer("NumberOfScens"),
                "expected " + Num(p.buildList.size() - 1) + " (the level scenes of build.json after the menu), found " +
                    std::to_string(scenes));
    }
    AtLeast(r, d, c, "kTQ_LevelInfos", 1, "level definition");
    // The menu offers levels by its buttons and its paged grid's level count; each
    // must have a definition, or its button loads a level with none.
    long long levels = (long long)eng::NonNullCount(c.Field("kTQ_LevelInfos"));
    // The empty list has its fault from AtLeast already; going on would add a line for the grids
    // and buttons too, all from the same cause.
    if (levels < 1) return;
    for (const RawComponent* grid : d.Components("KTQ_LevelMenuOne")) {
        // The limit may equal the number of definitions: with 10 definitions a grid of 10 passes
        // and one of 12 is a fault. A grid without the field reads as 0 and passes.
        long long most = eng::IntOr(grid->Field("MaximumNumbersOfLevels"), 0);
        if (most > levels)
            r.Fault(d.file, grid->FieldPointer("MaximumNumbersOfLevels"),
                    "expected at most " + std::to_string(levels) + " levels (the level definitions of " + d.file +
                        ":" + c.FieldPointer("kTQ_LevelInfos") + "), found " + std::to_string(most));
    }
    // Each button type is measured on its own and the counts are not added up: with 8 definitions,
    // 6 buttons of one type and 6 of another pass, while 9 of a single type are a fault.
    for (const char* type : {"KTQ_LevelMenuOneButton", "KTQ_Level_UI", "KTQ_Mission_Level_UI"}) {
        auto buttons = d.Components(type);
        if ((long long)buttons.size() > levels)
            r.Fault(d.file, c.FieldPointer("kTQ_LevelInfos"),
                    "expected a level definition for each of the " + Num(buttons.size()) + " level buttons (" + type +
                        "), found " + std::to_string(levels));
        // Only this type is tested by the number it carries. Level numbers start at 0, so with 10
        // definitions 9 is the highest that passes, and a number left out reads as 0. The
        // std::string is needed because comparing two char pointers would compare addresses, not
        // text.
        if (std::string(type) == "KTQ_Mission_Level_UI")
            for (const RawComponent* b : buttons)
                if (long long n = eng::IntOr(b->Field("LevelNumber"), 0); n >= levels)
                    r.Fault(d.file, b->FieldPointer("LevelNumber"),
                            "expected a level number below " + std::to_string(levels) +
                                " (the level definitions), found " + std::to_string(n));
    }
}

// A patrol route's points, in the order the route takes them: its listed transforms
// ("wayPoints"), else the route object's children, else its fixed "positions".
inline void CheckPatrolRoute(const AssetsProject&, const RawDoc& d, const RawComponent& c, RuleReport& r) {
    // The owner is used without a test, so this check can run only on a component that belongs to
    // an object.
    const RawObject& o = *c.owner;
    const RawComponent* route = nullptr;
    // The loop does not stop at the first match: with two WaypointGroup components on the object,
    // the last one is used.
    for (auto& other : o.components)
        if (other.type == "WaypointGroup") route = &other;
    // These starting values stand when the object has no points of any kind, so the fault then
    // points at its children with a count of 0.
    size_t n = 0;
    std::string where = o.pointer + "/children";
    const auto* listed = route ? route->Field("wayPoints") : nullptr;
    const auto* fixed = route ? route->Field("positions") : nullptr;
    // The first source that has anything is the only one counted; the others do not make up for
    // what it lacks. One set transform in "wayPoints" and four children give n = 1, which is a
    // fault, although the children alone would be enough.
    if (eng::NonNullCount(listed) > 0) {
        n = eng::NonNullCount(listed);
        where = route->FieldPointer("wayPoints");
    } else if (!o.children.empty()) {
        n = o.children.size();
    } else if (fixed && fixed->is_array()) {
        // Reached only when no transform is listed and the object has no children.
        n = fixed->size();
        where = route->FieldPointer("positions");
    }
    if (n < 2) r.Fault(d.file, where, "expected a patrol route of at least 2 waypoints, found " + Num(n));
}

// The page builds only the rigs and animation sets it knows; any other name would
// draw the character as nothing.
inline void CheckCharacterLook(const AssetsProject&, const RawDoc& d, const RawComponent& c, RuleReport& r) {
    // Tests one text field against the function that knows the valid names. The list is message
    // text and decides nothing, so a new rig or animation set has to be added both to that
    // function and to the list passed here.
    auto known = [&](const char* field, bool (*ok)(const std::string&), const std::string& list) {
        const auto* v = c.Field(field);
        if (!v) return;  // the default is a known one
        // The type is tested before the value is read, because get<std::string>() throws on JSON
        // of another type. A number is therefore reported as a fault, and dump() prints it as it
        // stands in the file.
        if (!v->is_string() || !ok(v->get<std::string>()))
            r.Fault(d.file, c.FieldPointer(field), std::string("expected one of ") + list + ", found " + v->dump());
    };
    known("rig", kit::CharacterLook::KnownRig, "\"soldier\", \"heavy\", \"plant\"");
    known("animationSet", kit::CharacterLook::KnownAnimationSet, "\"infantry\", \"plant\"");
}

inline void CheckModelLook(const AssetsProject&, const RawDoc& d, const RawComponent& c, RuleReport& r) {
    const auto* v = c.Field("model");
    // A model left out passes. As with the rigs above, KnownModel decides and the names in the
    // message have to be kept in step with it by hand.
    if (v && (!v->is_string() || !kit::ModelLook::KnownModel(v->get<std::string>())))
        r.Fault(d.file, c.FieldPointer("model"),
                "expected one of \"pistol\", \"smg\", \"rifle\", \"shotgun\", \"sniper\", found " + v->dump());
}

// Each animator clip's end message reaches an operation without argument on a
// component of the animator's own object (where the animator sends it).
inline void CheckAnimatorClips(const AssetsProject&, const RawDoc& d, const RawComponent& c, RuleReport& r) {
    const nlohmann::json* clips = c.Field("clips");
    if (!clips || !clips->is_array()) return;  // the loader's fault
    for (size_t i = 0; i < clips->size(); ++i) {
        const nlohmann::json& clip = (*clips)[i];
        // A clip without a text end message sends nothing that could be checked, so it is passed
        // over; the index still advances, which keeps the pointer in the fault right.
        if (!clip.is_object() || !clip.contains("endMessage") || !clip["endMessage"].is_string()) continue;
        const std::string message = clip["endMessage"].get<std::string>();
        if (message.empty()) continue;
        // Gathered for the suggestion in the message only; whether the clip passes is decided by
        // "taken".
        std::vector<std::string> names;
        bool taken = false;
        for (const RawComponent& other : c.owner->components) {
            // This needs the component types to be registered beforehand, as RegisterGameTypes
            // does. A type the registry does not know offers no operations, so without
            // registration every clip with an end message would be a fault.
            const eng::ComponentType* type = eng::ComponentRegistry::Find(other.type);
            if (!type || !type->fields) continue;
            for (const eng::MethodInfo& m : type->fields->methods) {
                if (m.argKind.empty()) names.push_back(m.name);
                // Both conditions must hold for the same method: one with the right name that
                // takes an argument does not count, and the clip is still reported.
                taken = taken || (m.name == message && m.argKind.empty());
            }
        }
        if (taken) continue;
        const std::string near = wired::Nearest(message, names);
        r.Fault(d.file, c.FieldPointer("clips") + "/" + Num(i) + "/endMessage",
                "expected an operation without argument of a component of " + Where(*c.owner) + " for '" + message +
                    "'" + (near.empty() ? ", found none" : " (did you mean '" + near + "'?)"));
    }
}

inline const std::vector<ComponentCheck>& ComponentChecks() {
    // Built at the first call and shared after that. The order of the rows is the order in which
    // the faults of one document appear, and a type may have more than one row.
    static const std::vector<ComponentCheck> table = {
        {"KTQ_CustomWeaponPickUp",
         [](const AssetsProject&, const RawDoc& d, const RawComponent& c, RuleReport& r) {
             AtLeast(r, d, c, "AllWeapons", 5, "weapon models");
         }},
        {"playercontroller",
         [](const AssetsProject&, const RawDoc& d, const RawComponent& c, RuleReport& r) {
             AtLeast(r, d, c, "hurtsounds", 2, "hurt sound clips");
         }},
        {"KTQ_Selectable_Info", CheckShop},
        {"KTQ_DataContainerFromMenu", CheckContainer},
        {"KTQ_WayPointRegistery", CheckPatrolRoute},
        {"CharacterLook", CheckCharacterLook},
        {"ModelLook", CheckModelLook},
        {"Animator", CheckAnimatorClips},
    };
    return table;
}

// ---------------------------------------------------------------- data assets

struct AssetCheck {
    const char* type;
    void (*check)(const AssetsProject& p, const RawDoc& d, RuleReport& r);
};

// ---------------------------------------------------------------- number ranges
// Values that parse but cannot be played: a negative price, health or delay, a
// wave of -3 or two thousand million enemies. Checked where the data gives them
// (a value left out keeps the type's default, which is in range).

inline std::string NumText(double v) {
    // Fifteen digits keep short decimals short: 0.1 prints as 0.1, where seventeen would print
    // 0.10000000000000001, and 1000 prints without a fraction. The longest result, with sign,
    // point and exponent, is well under 48 characters.
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return buf;
}

// A number at `pointer` from `min` to `max` (max < min: no upper bound).
inline void InRange(RuleReport& r, const std::string& file, const std::string& pointer, const nlohmann::json* v,
                    double min, double max, const std::string& what) {
    if (!v || !v->is_number()) return;  // a wrong type is the loader's fault line
    double x = v->get<double>();
    // Both ends belong to the range. From 0 to 100, the value 100 passes and 150 gives "from 0 to
    // 100, found 150"; with max below min only the lower end is tested and the message says "at
    // least".
    if (x >= min && (max < min || x <= max)) return;
    std::string range = max < min ? "at least " + NumText(min) : "from " + NumText(min) + " to " + NumText(max);
    r.Fault(file, pointer, "expected " + what + " " + range + ", found " + NumText(x));
}

// One row serves components and data assets alike; the "number ranges" rule below looks at the
// kind of document to know where to read the field.
struct NumberRule {
    const char* type;   // component or data asset type
    const char* field;
    double min, max;    // max < min: no upper bound
    const char* what;
};

// Works as "no upper bound" only while the row's min is above -1, as in all the rows here. With a
// min of -5 it would be a real upper bound of -1.
constexpr double kNoMax = -1;
// Enemies one wave may spawn: more than this is a typing slip, not a level.
constexpr double kMostEnemiesPerWave = 1000;

inline const std::vector<NumberRule>& NumberRules() {
    static const std::vector<NumberRule> table = {
        // data assets
        {"KTQ_LevelInfo", "EnemyHealth", 1, kNoMax, "an enemy health"},
        {"KTQ_LevelInfo", "AttackRange", 0, kNoMax, "a range"},
        {"KTQ_LevelInfo", "ShootRange", 0, kNoMax, "a range"},
        {"KTQ_LevelInfo", "DamageOnPlayerPerShoot", 0, kNoMax, "a damage"},
        {"KTQ_LevelInfo", "HeadShortsRequired", 0, kNoMax, "a number of head shots"},
        {"KTQ_LevelInfo", "FinshInTimeRequired", 0, kNoMax, "a time in seconds"},
        {"KTQ_LevelInfo", "WeaponSpawnPosibillity", 0, 100, "a percentage"},
        {"KTQ_LevelInfo", "WeaponStayTime", 0, kNoMax, "a time in seconds"},
        {"SelectableProperties", "SelectablePrice", 0, kNoMax, "a price"},
        // components, in scenes and templates
        {"Damageable", "hitPoints", 1, kNoMax, "a health"},
        {"Damageable", "fallTime", 0, kNoMax, "a time in seconds"},
        {"PlayerCharacter", "hitPoints", 1, kNoMax, "a health"},
        {"PlayerCharacter", "maximumHitPoints", 1, kNoMax, "a health"},
        {"KTQ_CustomWeaponPickUp", "healthToAdd", 0, kNoMax, "a health"},
        {"KTQ_GamePlayManager", "EnemyHealth", 0, kNoMax, "an enemy health"},
        {"Weapon", "fireRate", 0, kNoMax, "seconds between shots"},
        {"Weapon", "reloadTime", 0, kNoMax, "a time in seconds"},
        {"WeaponSet", "switchTime", 0, kNoMax, "a time in seconds"},
        {"EnemyAgent", "senseInterval", 0, kNoMax, "a time in seconds"},
        {"EnemyAgent", "memoryTime", 0, kNoMax, "a time in seconds"},
        {"EnemyAttack", "attackInterval", 0, kNoMax, "a time in seconds"},
        {"BodyPart", "slowMotionTime", 0, kNoMax, "a time in seconds"},
        {"RangeSensor", "PulseInterval", 0, kNoMax, "a time in seconds"},
        {"ScreenElement", "fadeInTime", 0, kNoMax, "a time in seconds"},
        {"ScreenElement", "fadeOutTime", 0, kNoMax, "a time in seconds"},
        {"TweenAnimation", "duration", 0, kNoMax, "a time in seconds"},
        {"TweenAnimation", "delay", 0, kNoMax, "a delay in seconds"},
        {"FlyThrough", "duration", 0, kNoMax, "a time in seconds"},
        {"KTQ_RevivePannel", "MaxCountDown", 0, kNoMax, "a time in seconds"},
        {"KTQ_RevivePannel", "SkipEnableAfterSeconds", 0, kNoMax, "a time in seconds"},
        {"KTQ_RevivePannel", "CountDown", 0, kNoMax, "a time in seconds"},
        {"KTQ_GUI_Manager", "TimerForMission", 0, kNoMax, "a time in seconds"},
        {"KTQ_GUI_Manager", "FinishInDuration", 0, kNoMax, "a time in seconds"},
        {"KTQ_HourlyRewardPanel", "timerSeconds", 0, kNoMax, "a time in seconds"},
    };
    return table;
}

// Goes over the waves twice. The first pass tests the numbers and adds up the enemies, the second
// makes sure that a wave that spawns has a template to spawn from, either its own or the level's.
inline void CheckLevelWaves(const AssetsProject&, const RawDoc& d, RuleReport& r) {
    const auto* waves = d.AssetField("WaveSetups");
    if (!waves || (waves->is_array() && waves->empty())) {
        r.Fault(d.file, "/fields/WaveSetups", "expected at least 1 wave, found 0 (the level could never be cleared)");
        return;
    }
    // A value of another type gets no line here, and both loops below can rely on having an array.
    if (!waves->is_array()) return;
    long long total = 0;
    for (size_t i = 0; i < waves->size(); ++i) {
        const auto& w = (*waves)[i];
        if (!w.is_object()) continue;
        std::string at = "/fields/WaveSetups/" + Num(i) + "/";
        // Gives null for a key the wave does not have, which InRange passes over and the Or
        // helpers replace by their default. The pointer leads into the document's own JSON, so
        // nothing is copied.
        auto field = [&](const char* name) -> const nlohmann::json* {
            auto it = w.find(name);
            return it == w.end() ? nullptr : &*it;
        };
        // A single wave may have 0 enemies; that is a fault only when all the waves together come
        // to 0, which is tested after the loop.
        InRange(r, d.file, at + "TotalNumberOfEnemiesToSpawn", field("TotalNumberOfEnemiesToSpawn"), 0,
                kMostEnemiesPerWave, "a number of enemies");
        InRange(r, d.file, at + "NumberOfActiveEnemiesAtTheTime", field("NumberOfActiveEnemiesAtTheTime"), 0, kNoMax,
                "a number of enemies");
        InRange(r, d.file, at + "DelayBeforeSpawningStart", field("DelayBeforeSpawningStart"), 0, kNoMax,
                "a delay in seconds");
        InRange(r, d.file, at + "timeDelayBetweenSpawning", field("timeDelayBetweenSpawning"), 0, kNoMax,
                "a delay in seconds");
        InRange(r, d.file, at + "_DamageOnPlayerPerShoot", field("_DamageOnPlayerPerShoot"), 0, kNoMax, "a damage");
        // The wave's own health counts only when it does not use the level's.
        if (!eng::BoolOr(field("UseDefaultValues"), true))
            InRange(r, d.file, at + "_EnemyHealth", field("_EnemyHealth"), 1, kNoMax, "an enemy health");
        long long n = eng::IntOr(field("TotalNumberOfEnemiesToSpawn"), 0);
        // Counts outside the range are left out of the sum, so a negative wave cannot cancel a
        // good one: 3 and -3 give a total of 3, not 0, and the -3 has its own fault from InRange.
        if (n > 0 && n <= kMostEnemiesPerWave) total += n;
    }
    if (total == 0)
        r.Fault(d.file, "/fields/WaveSetups",
                "expected at least 1 enemy over all waves, found 0 (the level could never be cleared)");
    // A level that leaves the switch out reads as false, so its waves need their own templates.
    bool useDefault = eng::BoolOr(d.AssetField("UseDefaultEnemies"), false);
    size_t defaults = eng::NonNullCount(d.AssetField("DefaultNPCSToSpawn"));
    for (size_t i = 0; i < waves->size(); ++i) {
        const auto& w = (*waves)[i];
        if (!w.is_object()) continue;
        auto t = w.find("TotalNumberOfEnemiesToSpawn");
        long long spawns = eng::IntOr(t == w.end() ? nullptr : &*t, 0);
        // A wave that spawns nothing needs no template, so an empty list is accepted there.
        if (spawns <= 0) continue;
        std::string wave = "wave " + Num(i) + " spawns " + std::to_string(spawns) + " enemies";
        if (useDefault) {
            // The level's list is shared by its waves, so the first wave that spawns is enough to
            // show that it is empty. With waves of 0 and 5 enemies the message names wave 1, as
            // waves are numbered from 0.
            if (defaults == 0) {
                r.Fault(d.file, "/fields/DefaultNPCSToSpawn",
                        "expected at least 1 enemy template (UseDefaultEnemies is true and " + wave + "), found 0");
                return;  // one line for the level's list
            }
        } else {
            // Each wave has its own list here, so the loop goes on and every spawning wave without
            // a template gets its own line.
            auto l = w.find("NPCSToSpawn");
            if (eng::NonNullCount(l == w.end() ? nullptr : &*l) == 0)
                r.Fault(d.file, "/fields/WaveSetups/" + Num(i) + "/NPCSToSpawn",
                        "expected at least 1 enemy template (" + wave + "), found 0");
        }
    }
}

inline const std::vector<AssetCheck>& AssetChecks() {
    static const std::vector<AssetCheck> table = {
        {"KTQ_LevelInfo", CheckLevelWaves},
        {"KTQ_CrossPromotionData",
         [](const AssetsProject&, const RawDoc& d, RuleReport& r) {
             size_t n = eng::NonNullCount(d.AssetField("gamesDatas"));
             if (n == 0) r.Fault(d.file, "/fields/gamesDatas", "expected at least 1 promoted game, found 0");
         }},
    };
    return table;
}

// ---------------------------------------------------------------- level scenes
// Run on every scene of the build list from index 1 on.

struct LevelSceneCheck {
    const char* what;
    void (*check)(const AssetsProject& p, const RawDoc& d, RuleReport& r);
};

// The fault carries an empty pointer, which in JSON Pointer means the whole document, since
// something absent has no place of its own.
inline void NeedOne(RuleReport& r, const RawDoc& d, const char* type, const std::string& what) {
    if (d.Components(type).empty())
        r.Fault(d.file, "", "a level scene needs " + what + " (" + type + "), found none");
}

// Checks how managers and spawners fit together. A scene with none of either passes through the
// loops without a word, because the NeedOne rows of the table report that.
inline void CheckManagerAndSpawner(const AssetsProject&, const RawDoc& d, RuleReport& r) {
    auto managers = d.Components("KTQ_GamePlayManager");
    auto spawners = d.Components("KTQ_NPC_Spawning_System");
    // Points at the second manager, the first one too many. The loop after it still checks the
    // references of all of them.
    if (managers.size() > 1)
        r.Fault(d.file, managers[1]->pointer, "a level scene holds exactly one KTQ_GamePlayManager, found " + Num(managers.size()));
    for (auto* m : managers) {
        Needs(r, d, *m, "player", "the player object");
        Needs(r, d, *m, "PickAbleGun", "a pickup template");
    }
    for (auto* s : spawners) {
        Needs(r, d, *s, "TestLevelInfo", "a test level definition");
        // A spawner without the field counts as enabled, so the scene has to write "enabled":
        // false explicitly.
        if (eng::BoolOr(s->Field("enabled"), true))
            r.Fault(d.file, s->FieldPointer("enabled"),
                    "expected the wave spawner disabled (\"enabled\": false) until StartLevel enables it");
    }
    // Tested only with exactly one manager: with several there is no telling whose object the
    // spawner belongs on, and with no spawner the missing one is reported elsewhere. It is enough
    // that the manager's object holds a spawner; the fault points at the first one in the scene.
    if (managers.size() == 1 && !spawners.empty() && !managers[0]->owner->Find("KTQ_NPC_Spawning_System"))
        r.Fault(d.file, spawners[0]->pointer,
                "expected the wave spawner on the gameplay manager's object " + Where(*managers[0]->owner));
}

inline const std::vector<LevelSceneCheck>& LevelSceneChecks() {
    static const std::vector<LevelSceneCheck> table = {
        {"a player spawn point group",
         [](const AssetsProject&, const RawDoc& d, RuleReport& r) {
             NeedOne(r, d, "KTQ_PlayerSpawnPoints", "a player spawn point group");
         }},
        {"a wave spawner",
         [](const AssetsProject&, const RawDoc& d, RuleReport& r) { NeedOne(r, d, "KTQ_NPC_Spawning_System", "a wave spawner"); }},
        {"a gameplay manager",
         [](const AssetsProject&, const RawDoc& d, RuleReport& r) { NeedOne(r, d, "KTQ_GamePlayManager", "a gameplay manager"); }},
        {"a patrol route",
         [](const AssetsProject&, const RawDoc& d, RuleReport& r) {
             NeedOne(r, d, "KTQ_WayPointRegistery", "a registered patrol route");
         }},
        {"the manager's player, pickup template and spawner", CheckManagerAndSpawner},
    };
    return table;
}

// ---------------------------------------------------------------- the rules

inline std::vector<eng::ValidationRule> GameRules() {
    // Each rule is a name and a function that reads the project and adds to the report. None uses
    // what another has found, so their order decides only the order of the lines. A level scene
    // goes through the component and number rules as well as the level scene checks.
    return {
        {"component checks",
         [](const AssetsProject& p, RuleReport& r) {
             for (auto& [path, doc] : p.docs) {
                 if (doc->kind != eng::DocKind::Scene && doc->kind != eng::DocKind::Template) continue;
                 // For one document the rows run in table order, and each row takes all the
                 // components of its type before the next row starts.
                 for (auto& row : ComponentChecks())
                     for (const RawComponent* c : doc->Components(row.type)) row.check(p, *doc, *c, r);
             }
         }},
        {"number ranges",
         [](const AssetsProject& p, RuleReport& r) {
             for (auto& [path, doc] : p.docs)
                 for (const NumberRule& row : NumberRules()) {
                     // An asset is a single object of one type, so its type is compared once; a
                     // scene or template can hold many components of the type, and each is tested
                     // with its own pointer. Documents of other kinds are passed over.
                     if (doc->kind == eng::DocKind::Asset) {
                         if (doc->AssetType() == row.type)
                             InRange(r, doc->file, std::string("/fields/") + eng::PointerKey(row.field),
                                     doc->AssetField(row.field), row.min, row.max, row.what);
                     } else if (doc->kind == eng::DocKind::Scene || doc->kind == eng::DocKind::Template) {
                         for (const RawComponent* c : doc->Components(row.type))
                             InRange(r, doc->file, c->FieldPointer(row.field), c->Field(row.field), row.min, row.max,
                                     row.what);
                     }
                 }
         }},
        {"data asset checks",
         [](const AssetsProject& p, RuleReport& r) {
             for (const RawDoc* d : p.OfKind(eng::DocKind::Asset))
                 for (auto& row : AssetChecks())
                     if (d->AssetType() == row.type) row.check(p, *d, r);
         }},
        {"wired calls", CheckWiredCalls},
        {"level scene checks",
         [](const AssetsProject& p, RuleReport& r) {
             // The whole table runs on each level scene, so a scene that lacks several things gets
             // a line for each in one run.
             for (const RawDoc* d : p.LevelScenes())
                 for (auto& row : LevelSceneChecks()) row.check(p, *d, r);
         }},
    };
}

}  // namespace ktq

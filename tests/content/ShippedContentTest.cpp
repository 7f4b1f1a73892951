// The shipped designer data under assets/: it passes `ktq validate` (the wired calls
// included) without a warning, and beyond what the validator looks at, each level
// scene holds the pieces of a play; the menu holds its screens and controls; the
// level definitions rise from an easy first level to a hard last one; played, every
// screen lies within the canvas and the first level's prompts fade away.
// Its own test program: the validator's tests register stand-in types under the
// game's names, and this test needs the game's own.
// Depends on the game's type registration and session (core/), the raw-document index
// and validator of engine/data, the validator's game rules (tools/GameRules.h) and the
// UI query.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "app/RegisterGame.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/data/RawDoc.h"
#include "engine/data/Validator.h"
#include "engine/Time.h"
#include "engine/animator/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiQuery.h"
#include "gameplay/KTQ_Tutorial.h"
#include "hud/KTQ_GUI_Manager.h"
#include "kits/screens/ScreenElement.h"
#include "kits/shooter/PlayerCharacter.h"
#include "kits/shooter/ShooterWorld.h"
#include "tools/GameRules.h"

using namespace eng;
using nlohmann::json;

namespace {

// The source tree's assets, or $KTQ_ASSETS (as `ktq` reads it), to check another copy.
const std::string kAssets = std::getenv("KTQ_ASSETS") ? std::getenv("KTQ_ASSETS")
                                                      : std::string(KTQ_SOURCE_DIR) + "/assets";

json ReadJson(const std::string& rel) {
    std::ifstream in(kAssets + "/" + rel);
    std::stringstream text;
    text << in.rdbuf();
    return json::parse(text.str());
}

// Every scene and template of the shipped data, read as written.
struct Shipped {
    std::vector<std::string> buildList;
    std::map<std::string, std::unique_ptr<RawDoc>> docs;

    Shipped() {
        const json build = ReadJson("build.json");
        for (auto& s : build["scenes"]) buildList.push_back(s.get<std::string>());
        for (const char* folder : {"scenes", "templates"})
            for (auto& e : std::filesystem::directory_iterator(kAssets + "/" + folder)) {
                if (e.path().extension() != ".json") continue;
                std::string rel = std::string(folder) + "/" + e.path().filename().string();
                DocKind kind = std::string(folder) == "scenes" ? DocKind::Scene : DocKind::Template;
                docs[rel] = std::make_unique<RawDoc>(rel, kind, ReadJson(rel));
            }
    }
    const RawDoc& Doc(const std::string& rel) const { return *docs.at(rel); }
};

const Shipped& Data() {
    static const Shipped s;
    return s;
}

// Every call wired in the document: (the component whose event holds it, the call).
struct WiredCall {
    const RawComponent* from;
    std::string field;
    const json* call;
};
std::vector<WiredCall> CallsOf(const RawDoc& doc) {
    std::vector<WiredCall> out;
    for (auto& o : doc.Objects())
        for (const RawComponent& c : o->components) {
            const ComponentType* type = ComponentRegistry::Find(c.type);
            if (!type) continue;
            for (const FieldInfo& f : type->fields->fields) {
                const json* v = c.Field(f.name);
                if (f.kind != "event (array of calls)" || !v || !v->is_array()) continue;
                for (const json& call : *v) out.push_back({&c, f.name, &call});
            }
        }
    return out;
}

bool Calls(const RawDoc& doc, const std::string& component, const std::string& method) {
    for (const WiredCall& w : CallsOf(doc))
        if (w.call->value("component", "") == component && w.call->value("method", "") == method) return true;
    return false;
}

class ShippedContent : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterGameTypes(); }
};

// Everything `ktq validate` checks, the wired calls among them (each reaches an
// operation of a component on its target with an argument it takes), with no
// warning either: an unknown field is a setting the game never reads.
TEST_F(ShippedContent, PassesValidationWithoutFaultsOrWarnings) {
    Log::SetEcho(false);
    ValidationResult r = ValidateAssets(std::make_shared<DiskSource>(kAssets), ktq::GameRules());
    Log::Clear();
    Log::SetEcho(true);
    std::vector<std::string> lines;
    for (const DataFault& f : r.faults) lines.push_back(f.Line());
    EXPECT_TRUE(lines.empty()) << ::testing::PrintToString(lines);
    EXPECT_GE(r.documents, 40);
}

// ---------------------------------------------------------------- level scenes

size_t Count(const RawDoc& d, const char* type) { return d.Components(type).size(); }

bool HasScreen(const RawDoc& d, const std::string& element, const std::string& category) {
    for (const RawComponent* c : d.Components("ScreenElement"))
        if (c->Field("elementName") && *c->Field("elementName") == element && c->Field("categoryName") &&
            *c->Field("categoryName") == category)
            return true;
    return false;
}

// Groups with at least `points` enemy spawn points as direct children.
size_t GroupsWithPoints(const RawDoc& d, size_t points) {
    size_t n = 0;
    for (const RawComponent* g : d.Components("KTQ_PlayerSpawnPoints")) {
        size_t p = 0;
        for (const RawObject* c : g->owner->children) p += c->Find("KTQ_Spawnpoint") != nullptr;
        n += p >= points;
    }
    return n;
}

bool PlayerRigComplete(const RawDoc& d) {
    for (auto& o : d.Objects()) {
        const RawComponent* pc = o->Find("PlayerCharacter");
        if (!pc || IntOr(o->value->contains("layer") ? &(*o->value)["layer"] : nullptr, 0) != 11) continue;
        if (!BoolOr(pc->Field("reviveOffer"), false)) return false;
        for (const RawComponent* set : d.Components("WeaponSet"))
            if (ArrayCount(set->Field("weaponOrder")) == 6) return true;  // the hands and five weapons
    }
    return false;
}

bool SensorBesideSpawnPointDetector(const RawDoc& d) {
    for (const RawComponent* c : d.Components("PlayerDetectSpawnpoint"))
        if (c->owner->Find("RangeSensor")) return true;
    return false;
}

bool Drawn(const RawDoc& d) {
    bool mainCamera = false;
    for (const RawComponent* c : d.Components("Camera"))
        mainCamera = mainCamera || c->owner->value->value("tag", "") == "MainCamera";
    return mainCamera && Count(d, "Light") >= 2 && Count(d, "MeshRenderer") >= 20;
}

// The interface fades the head-shot image to full opacity: a flat colour would hide
// the whole view, the vignette sprite leaves its middle clear.
bool HeadShotFlashIsASprite(const RawDoc& d) {
    for (const RawComponent* gui : d.Components("KTQ_GUI_Manager")) {
        const json* ref = gui->Field("HeadshootImage");
        const RawObject* o = ref && ref->is_string() && ref->get<std::string>().size() > 1
                                 ? d.FindId(ref->get<std::string>().substr(1))
                                 : nullptr;
        const RawComponent* image = o ? o->Find("Image") : nullptr;
        return image && IsSet(image->Field("sprite"));
    }
    return false;
}

struct SceneNeed {
    const char* what;
    std::function<bool(const RawDoc&)> holds;
};

const std::vector<SceneNeed>& LevelSceneNeeds() {
    static const std::vector<SceneNeed> needs = {
        {"three player spawn point groups of four or more enemy spawn points",
         [](const RawDoc& d) { return GroupsWithPoints(d, 4) >= 3; }},
        {"two patrol routes", [](const RawDoc& d) { return Count(d, "KTQ_WayPointRegistery") >= 2; }},
        {"one interface manager", [](const RawDoc& d) { return Count(d, "KTQ_GUI_Manager") == 1; }},
        {"the player with the kit's rig, revive offer and five weapons", PlayerRigComplete},
        {"the spawn-point sensor", SensorBesideSpawnPointDetector},
        {"progress saver, event manager and ad manager",
         [](const RawDoc& d) {
             return Count(d, "KTQ_LevelInfoSaverAndLoader") == 1 && Count(d, "KTQ_EventManager") == 1 &&
                    Count(d, "KTQ_Advertisement") == 1;
         }},
        {"a revive panel", [](const RawDoc& d) { return Count(d, "KTQ_RevivePannel") == 1; }},
        {"the end, revive, pause and loading screens",
         [](const RawDoc& d) {
             for (const char* s : {"LevelCleared", "RateUs", "LevelFailedFinal", "RevivePannel", "Loading", "Pause"})
                 if (!HasScreen(d, s, "GamePlay")) return false;
             return true;
         }},
        {"a control that starts the level",
         [](const RawDoc& d) { return Calls(d, "KTQ_GamePlayManager", "StartLevel"); }},
        {"restart, next level, main menu, pause, resume and revive answers wired",
         [](const RawDoc& d) {
             for (const char* op : {"Restart", "NextLevel", "MainMenu", "GamePaused", "GameResumed"})
                 if (!Calls(d, "KTQ_GUI_Manager", op)) return false;
             return Calls(d, "KTQ_RevivePannel", "SkipVid") &&
                    Calls(d, "KTQ_RevivePannel", "watchRewardedButtonPressed") &&
                    Calls(d, "KTQ_GUI_Manager", "AutoShootValueChange");
         }},
        {"a camera, lights and shapes to draw", Drawn},
        {"a head-shot flash drawn from a sprite (the vignette), not a flat fill over the view", HeadShotFlashIsASprite},
    };
    return needs;
}

TEST_F(ShippedContent, EveryLevelSceneHoldsWhatAPlayNeeds) {
    const Shipped& s = Data();
    ASSERT_GE(s.buildList.size(), 4u) << "the menu and at least three level scenes";
    for (size_t i = 1; i < s.buildList.size(); ++i)
        for (const SceneNeed& need : LevelSceneNeeds())
            EXPECT_TRUE(need.holds(s.Doc(s.buildList[i]))) << s.buildList[i] << " lacks " << need.what;
}

TEST_F(ShippedContent, OnlyTheFirstLevelSceneTeachesThePlayer) {
    const Shipped& s = Data();
    for (size_t i = 1; i < s.buildList.size(); ++i)
        EXPECT_EQ(Count(s.Doc(s.buildList[i]), "KTQ_Tutorial"), i == 1 ? 1u : 0u) << s.buildList[i];
}

// ---------------------------------------------------------------- the menu

TEST_F(ShippedContent, MenuOffersItsScreensAndControls) {
    const RawDoc& m = Data().Doc(Data().buildList.at(0));
    for (const char* screen : {"Start", "LevelSelection", "ObjectSelection", "Loading", "Notification", "HourlyReward"})
        EXPECT_TRUE(HasScreen(m, screen, "Menu")) << screen;

    // The paged grid: 15 buttons, each numbered by the page and wired to select its level.
    auto grids = m.Components("KTQ_LevelMenuOne");
    ASSERT_EQ(grids.size(), 1u);
    const RawObject* grid = grids[0]->owner;
    EXPECT_EQ(grid->children.size(), 15u);
    for (const RawObject* b : grid->children) EXPECT_TRUE(b->Find("KTQ_LevelMenuOneButton")) << b->name;
    EXPECT_TRUE(Calls(m, "KTQ_LevelMenuOneButton", "SelectLevel"));
    EXPECT_TRUE(Calls(m, "KTQ_LevelMenuOne", "Nextpage"));

    // Using a weapon brings the loading screen (the shop's own step) and loads the level.
    EXPECT_TRUE(Calls(m, "KTQ_Selectable_Info", "UseObject"));
    EXPECT_TRUE(Calls(m, "KTQ_MenuManager", "LoadScene"));
    for (const char* op : {"BuyObject", "NextPrivious", "MenuIn", "MenuOut"})
        EXPECT_TRUE(Calls(m, "KTQ_Selectable_Info", op)) << op;
    for (const auto& [type, op] : std::vector<std::pair<const char*, const char*>>{
             {"KTQ_SoundToggle", "ToggleSound"}, {"KTQ_RateUs", "StarClicked"},
             {"KTQ_CrossPromoUI", "OpenGameLink"}, {"KTQ_LoadingScreen", "SetAllLevelUIForLoadingScreen"}})
        EXPECT_TRUE(Calls(m, type, op)) << type << "." << op;
    EXPECT_EQ(Count(m, "KTQ_HourlyRewardPanel"), 1u);

    // The container outlives the menu scene: anything beside it on its object would too.
    auto boxes = m.Components("KTQ_DataContainerFromMenu");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]->owner->components.size(), 1u);
    EXPECT_TRUE(boxes[0]->owner->children.empty());
    EXPECT_EQ(IntOr(grids[0]->Field("MaximumNumbersOfLevels"), 0),
              (long long)ArrayCount(boxes[0]->Field("kTQ_LevelInfos")));
}

// ---------------------------------------------------------------- the level curve

struct LevelFigures {
    long long kills = 0, health = 0, damage = 0, headShots = 0, seconds = 0, maxCap = 0;
};

std::vector<LevelFigures> Curve() {
    const RawDoc& m = Data().Doc(Data().buildList.at(0));
    std::vector<LevelFigures> out;
    for (const json& path : *m.Components("KTQ_DataContainerFromMenu")[0]->Field("kTQ_LevelInfos")) {
        json f = ReadJson(path.get<std::string>())["fields"];
        LevelFigures l;
        for (const json& w : f["WaveSetups"]) {
            l.kills += w.value("TotalNumberOfEnemiesToSpawn", 0);
            l.maxCap = std::max<long long>(l.maxCap, w.value("NumberOfActiveEnemiesAtTheTime", 0));
        }
        l.health = f.value("EnemyHealth", 100);
        l.damage = f.value("DamageOnPlayerPerShoot", 1);
        l.headShots = f.value("HeadShortsRequired", 0);
        l.seconds = f.value("FinshInTimeRequired", 0);
        out.push_back(l);
    }
    return out;
}

TEST_F(ShippedContent, LevelsRiseFromAnEasyStartToAHardEnd) {
    std::vector<LevelFigures> c = Curve();
    ASSERT_GE(c.size(), 20u);
    // First levels: one enemy at a time, few of them.
    EXPECT_EQ(c[0].maxCap, 0);
    EXPECT_LE(c[0].kills, 6);
    for (size_t i = 0; i < c.size(); ++i) {
        // Every mission can be met: a head-shot target within the kills, time for each kill.
        EXPECT_GE(c[i].headShots, 1) << "level " << i + 1;
        EXPECT_LE(c[i].headShots, c[i].kills) << "level " << i + 1;
        EXPECT_GE(c[i].seconds, 3 * c[i].kills) << "level " << i + 1;
        if (i == 0) continue;
        // Never easier than the level before.
        EXPECT_GE(c[i].kills, c[i - 1].kills) << "level " << i + 1;
        EXPECT_GE(c[i].health, c[i - 1].health) << "level " << i + 1;
        EXPECT_GE(c[i].damage, c[i - 1].damage) << "level " << i + 1;
        EXPECT_GE(c[i].maxCap, c[i - 1].maxCap) << "level " << i + 1;
    }
    // The last level is a real challenge next to the first.
    EXPECT_GE(c.back().kills, 8 * c.front().kills);
    EXPECT_GE(c.back().health, 3 * c.front().health);
    EXPECT_GE(c.back().maxCap, 3);
}

// ---------------------------------------------------------------- played

// The shipped game booted as the app boots it, at its menu, the store in memory.
std::unique_ptr<ktq::GameSession> BootShipped() {
    ktq::GameSessionOptions o;
    o.assets = std::make_shared<DiskSource>(kAssets);
    std::string error;
    auto session = ktq::GameSession::Boot(o, error);
    EXPECT_TRUE(session) << error;
    return session;
}

// Widgets of a shown screen reaching past the canvas, "path (x, y, w, h)".
std::vector<std::string> OffCanvas(const json& snapshot, float w, float h) {
    std::vector<std::string> out;
    for (const json& e : snapshot) {
        if (!e.contains("rect") || e.value("alpha", 1.0) <= 0.01) continue;
        const json& r = e["rect"];
        float x = r["x"], y = r["y"], rw = r["w"], rh = r["h"];
        if (x < -0.5f || y < -0.5f || x + rw > w + 0.5f || y + rh > h + 0.5f)
            out.push_back(e["path"].get<std::string>() + " (" + std::to_string(int(x)) + ", " + std::to_string(int(y)) +
                          ", " + std::to_string(int(rw)) + ", " + std::to_string(int(rh)) + ")");
    }
    return out;
}

// Each screen of the menu and of every level scene, shown alone, at the canvas size
// the game is laid out for.
TEST_F(ShippedContent, EveryScreenLiesWithinTheCanvas) {
    auto session = BootShipped();
    ASSERT_TRUE(session);
    World& w = session->world();
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) session->Frame();
    };
    for (size_t scene = 0; scene < Data().buildList.size(); ++scene) {
        if (scene > 0) w.scenes.LoadScene(int(scene));
        frames(10);
        std::vector<std::string> names;
        for (kit::ScreenElement* e : kit::ScreenElements(w)) names.push_back(e->elementName);
        EXPECT_GE(names.size(), 6u) << Data().buildList[scene];
        for (const std::string& name : names) {
            for (kit::ScreenElement* e : kit::ScreenElements(w)) e->elementName == name ? e->Show() : e->Hide();
            frames(60);
            std::vector<std::string> off = OffCanvas(WidgetSnapshot(w), 1920, 1080);
            EXPECT_TRUE(off.empty()) << Data().buildList[scene] << ", " << name << ": "
                                     << ::testing::PrintToString(off);
        }
    }
}

// The first level's prompts fade out (a tween kind other than the default scale,
// set from the data) once the player has had 25 s of play to read them.
TEST_F(ShippedContent, TheTutorialFadesAwayInTheFirstLevel) {
    auto session = BootShipped();
    ASSERT_TRUE(session);
    World& w = session->world();
    auto seconds = [&](double s) {
        for (int i = 0; i < int(s * 60); ++i) session->Frame();
    };
    w.scenes.LoadScene(1);
    seconds(1);
    auto* group = FindWidget<CanvasGroup>(w, "GameCanvas/Tutorial");
    ASSERT_NE(group, nullptr);
    ASSERT_TRUE(ClickWidget(w, "GameCanvas/Briefing/StartButton"));
    seconds(20);
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
    seconds(7);
    EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
}

// The menu opens on nothing and brings the start screen in after 0.2 s, so that a tap
// on Play in the first instant is not undone by the opening.
TEST_F(ShippedContent, TheMenuBringsItsStartScreenInAfterAFifthOfASecond) {
    auto session = BootShipped();
    ASSERT_TRUE(session);
    session->Frame();
    EXPECT_FALSE(kit::Screens::IsVisible("Start", "Menu")) << "at the first frame";
    for (int i = 0; i < 9; ++i) session->Frame();  // 10 frames: 0.17 s
    EXPECT_FALSE(kit::Screens::IsVisible("Start", "Menu"));
    for (int i = 0; i < 5; ++i) session->Frame();  // 0.25 s
    EXPECT_TRUE(kit::Screens::IsVisible("Start", "Menu"));
}

// The first level, started from its briefing.
struct FirstLevel {
    std::unique_ptr<ktq::GameSession> session = BootShipped();
    World& w = session->world();
    void Seconds(double s) {
        for (int i = 0; i < int(s * 60 + 0.5); ++i) session->Frame();
    }
    bool Start() {
        w.scenes.LoadScene(1);
        Seconds(1);
        const bool started = ClickWidget(w, "GameCanvas/Briefing/StartButton");
        Seconds(0.5);
        return started;
    }
};

// Space and the touch JUMP button hold the same "Jump" button: held for the tutorial's
// LongjumpWait the long-jump prompt goes for good; let go earlier it stays, and the next
// hold counts from zero again.
TEST_F(ShippedContent, HoldingTheJumpForItsWaitHidesTheLongJumpPrompt) {
    FirstLevel level;
    ASSERT_TRUE(level.session);
    ASSERT_TRUE(level.Start());
    auto* tutorial = FindWidget<KTQ_Tutorial>(level.w, "GameCanvas/Tutorial");
    GameObject* prompt = FindByPath(level.w, "GameCanvas/Tutorial/LongJump");
    ASSERT_TRUE(tutorial && prompt);
    const double wait = tutorial->LongjumpWait;
    ASSERT_GT(wait, 0.5);
    auto hold = [&](double seconds) {
        level.w.input.SetButton("Jump", true);
        level.Seconds(seconds);
        level.w.input.SetButton("Jump", false);
        level.Seconds(0.1);
    };
    hold(wait - 0.2);
    EXPECT_TRUE(prompt->activeSelf()) << "let go before the wait";
    hold(wait - 0.2);
    EXPECT_TRUE(prompt->activeSelf()) << "each hold counts from zero";
    hold(wait + 0.1);
    EXPECT_FALSE(prompt->activeSelf());
    EXPECT_TRUE(FindByPath(level.w, "GameCanvas/Tutorial/Jump")->activeSelf()) << "only the long-jump prompt goes";
}

// Each revive offer of a play holds its skip control back for its first second (6 s
// counted down, skip from 5), the second offer as much as the first.
TEST_F(ShippedContent, EveryReviveOfferHoldsItsSkipBackForTheFirstSecond) {
    FirstLevel level;
    ASSERT_TRUE(level.session);
    ASSERT_TRUE(level.Start());
    auto* skip = FindWidget<Button>(level.w, "GameCanvas/RevivePannel/SkipButton");
    kit::PlayerCharacter* player = kit::Shooter().Player();
    ASSERT_TRUE(skip && player);
    for (int offer = 1; offer <= 2; ++offer) {
        SCOPED_TRACE("offer " + std::to_string(offer));
        player->hitPoints = 20;
        player->ApplyDamage(0);
        ASSERT_TRUE(kit::Screens::IsVisible("RevivePannel", "GamePlay"));
        EXPECT_FALSE(skip->interactable) << "at the opening";
        level.Seconds(0.9);
        EXPECT_FALSE(skip->interactable);
        level.Seconds(0.2);
        EXPECT_TRUE(skip->interactable);
        KTQ_GUI_Manager::Instance->RewadedWatchedSuccessfully();  // accepted: a later offer comes
        level.Seconds(0.5);
    }
}

// The shipped plant: its attack clip ends 0.9 s after "Attack" rises and lowers the flag
// through the plant's DisableAttack; the next attack follows 1 or 2 s later.
TEST_F(ShippedContent, ThePlantsAttackAnimationLowersItsFlagAtItsEnd) {
    FirstLevel level;
    ASSERT_TRUE(level.session);
    ASSERT_TRUE(level.Start());
    GameObject* original = level.session->loader().LoadTemplate("templates/plant.json");
    kit::PlayerCharacter* player = kit::Shooter().Player();
    ASSERT_TRUE(original && player);
    Vector3 at = player->transform()->position() + Vector3(3, 0, 0);
    GameObject* plant = level.w.Instantiate(original, at, Quaternion::Identity());
    auto* anim = plant->GetComponent<Animator>();
    ASSERT_TRUE(anim);
    player->hitPoints = 1e9f;  // the plant spits at the player meanwhile
    std::vector<std::pair<bool, double>> edges;  // (raised, game time)
    bool was = false;
    for (int i = 0; i < 60 * 8 && edges.size() < 4; ++i) {
        level.session->Frame();
        const bool now = anim->GetBool("Attack");
        if (now != was) edges.push_back({now, Time::GameTime()});
        was = now;
    }
    ASSERT_GE(edges.size(), 4u) << "two bites within 8 s";
    EXPECT_TRUE(edges[0].first && !edges[1].first && edges[2].first && !edges[3].first);
    EXPECT_NEAR(edges[1].second - edges[0].second, 0.9, 0.04);
    EXPECT_NEAR(edges[3].second - edges[2].second, 0.9, 0.04);
    const double between = edges[2].second - edges[1].second;
    EXPECT_TRUE(between > 0.05 && between < 2.05) << "the next bite is drawn while the first plays: " << between;
}

}  // namespace

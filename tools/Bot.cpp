// See Bot.h. The bot finds what it taps by the wiring the scenes give the
// buttons (the operation a button's click calls: "SelectLevel", "UseObject",
// "StartLevel", "NextLevel", "Restart", "SkipVid" ...) and by the screen
// elements the game shows ("Start", "LevelSelection", "ObjectSelection",
// "Loading" in "Menu"; "LevelCleared", "RateUs", "LevelFailedFinal",
// "RevivePannel" in "GamePlay"), so it does not depend on object names.
#include "tools/Bot.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>

#include "core/KTQ_Constants.h"
#include "core/KTQ_DataContainerFromMenu.h"
#include "core/KTQ_LevelInfoSaverAndLoader.h"
#include "core/KTQ_SaveKeys.h"
#include "engine/Event.h"
#include "engine/FloatMath.h"
#include "engine/Input.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiQuery.h"
#include "gameplay/KTQ_GamePlayManager.h"
#include "hud/KTQ_GUI_Manager.h"
#include "hud/KTQ_RevivePannel.h"
#include "kits/ads/AdsSdk.h"
#include "kits/save/SaveStore.h"
#include "kits/screens/ScreenElement.h"
#include "kits/shooter/BodyPart.h"
#include "kits/shooter/CameraRig.h"
#include "kits/shooter/Damageable.h"
#include "kits/shooter/EnemyAgent.h"
#include "kits/shooter/ShooterWorld.h"
#include "kits/shooter/Weapon.h"
#include "kits/shooter/WeaponSet.h"
#include "kits/weaponrig/WeaponRig.h"
#include "menu/KTQ_LevelMenuOne.h"
#include "menu/KTQ_Selectable_Info.h"
#include "menu/LevelProgress.h"
#include "menu/SelectableProperties.h"

namespace ktq {

namespace {

using eng::Button;
using eng::Component;
using eng::GameObject;
using eng::Vector3;
using eng::World;

constexpr float kRad2Deg = 57.2957795f;

std::string Lower(std::string s) {
    for (char& c : s) c = char(std::tolower((unsigned char)c));
    return s;
}

// The component a wired call reaches, or nullptr.
Component* CallTarget(const eng::PersistentCall& call) {
    GameObject* go = call.target.Get();
    if (!go) return nullptr;
    for (const auto& c : go->Components())
        if (c && c->Type().name == call.component) return c.get();
    return nullptr;
}

// A designer field of a component by name, as JSON (null when there is none).
nlohmann::json FieldOf(Component* c, const std::string& name) {
    if (!c || !c->Type().fields || !c->Type().self) return nullptr;
    const eng::FieldInfo* f = c->Type().fields->Find(name);
    if (!f || !f->access || !f->write) return nullptr;
    return eng::WriteField(*f, c->Type().self(c));
}

bool CallsAny(const Button* b, std::initializer_list<const char*> methods) {
    for (const auto& call : b->onClick.calls)
        for (const char* m : methods)
            if (call.method == m) return true;
    return false;
}

bool IsBelow(const GameObject* go, const GameObject* root) {
    for (const eng::Transform* t = go->transform(); t; t = t->parent())
        if (t->gameObject() == root) return true;
    return false;
}

// Interactable buttons on active objects (with `all`, also those not interactable
// yet), optionally only those inside a screen.
std::vector<Button*> Buttons(World& w, const char* element = nullptr, const char* category = nullptr,
                             bool all = false) {
    std::vector<Button*> out;
    std::vector<kit::ScreenElement*> roots;
    if (element) {
        for (kit::ScreenElement* e : w.Service<kit::ScreenService>().Find(element, category))
            if (e->IsVisible()) roots.push_back(e);
        if (roots.empty()) return out;
    }
    for (Button* b : w.FindObjectsOfType<Button>()) {
        if (!all && !b->IsInteractable()) continue;
        if (element) {
            bool inside = false;
            for (auto* r : roots) inside = inside || IsBelow(b->gameObject(), r->gameObject());
            if (!inside) continue;
        }
        out.push_back(b);
    }
    return out;
}

// The level number a level button stands for: the field of the component its
// click reaches, else of a level component on the button's own object.
int LevelOfButton(const Button* b) {
    for (const auto& call : b->onClick.calls) {
        nlohmann::json v = FieldOf(CallTarget(call), "LevelNumber");
        if (v.is_number_integer()) return v.get<int>();
    }
    for (const auto& c : b->gameObject()->Components()) {
        nlohmann::json v = FieldOf(c.get(), "LevelNumber");
        if (v.is_number_integer()) return v.get<int>();
    }
    return -1;
}

float YawOf(const Vector3& d) { return eng::fmath::Atan2(d.x, d.z) * kRad2Deg; }
float PitchOf(const Vector3& d) {
    float flat = std::sqrt(d.x * d.x + d.z * d.z);
    return -eng::fmath::Atan2(d.y, flat) * kRad2Deg;
}
float WrapAngle(float a) {
    while (a > 180) a -= 360;
    while (a < -180) a += 360;
    return a;
}

Vector3 CenterOf(const GameObject* go) {
    if (auto* col = go->GetComponent<eng::Collider>()) return col->bounds().center;
    return go->transform()->position();
}

// The head part of an enemy (a body part with a head-shot sound), or nullptr.
kit::BodyPart* HeadOf(const kit::EnemyAgent* agent) {
    std::vector<kit::BodyPart*> parts;
    agent->gameObject()->GetComponentsInChildren<kit::BodyPart>(parts);
    for (kit::BodyPart* p : parts)
        if (!p->headShotSound.empty()) return p;
    return nullptr;
}

kit::Damageable* CharacterOf(const kit::EnemyAgent* agent) {
    if (auto* d = agent->GetComponent<kit::Damageable>()) return d;
    return agent->gameObject()->GetComponentInChildren<kit::Damageable>();
}

bool Alive(const kit::EnemyAgent* agent) {
    kit::Damageable* d = CharacterOf(agent);
    return !d || (!d->dead && d->hitPoints > 0);
}

// Aim body point of an enemy: its character capsule's middle, else 1 m up.
Vector3 BodyPoint(const kit::EnemyAgent* agent) {
    if (auto* cc = agent->GetComponent<eng::CharacterController>()) return cc->bounds().center;
    return agent->transform()->position() + Vector3(0, 1, 0);
}

// Whether a shot from `from` towards `to` reaches `agent` (its object or below).
bool InSight(const Vector3& from, const Vector3& to, const kit::EnemyAgent* agent, const eng::Transform* self,
             int mask) {
    Vector3 d = to - from;
    float dist = d.Magnitude();
    if (dist < 1e-3f) return true;
    eng::RaycastHit hit;
    if (!kit::ShotRaycast(from, d / dist, dist + 2.0f, mask, self, hit)) return false;
    GameObject* go = hit.gameObject();
    return go && IsBelow(go, agent->gameObject());
}

float Sensitivity(const eng::Transform* cam, bool vertical) {
    if (!cam) return 2;
    if (auto* cc = cam->gameObject()->GetComponent<kit::CameraControl>()) return std::max(0.01f, cc->sensitivity);
    if (auto* look = cam->gameObject()->GetComponentInParent<kit::CameraLook>())
        return std::max(0.01f, vertical ? look->sensitivityY : look->sensitivityX);
    return 2;
}

}  // namespace

std::set<std::string> VisibleScreenSet(const World& world) {
    std::set<std::string> names;
    for (kit::ScreenElement* e : kit::ScreenElements(world))
        if (e->IsVisible()) names.insert(e->categoryName + "/" + e->elementName);
    return names;
}

std::string VisibleScreens(const World& world) {
    std::set<std::string> names = VisibleScreenSet(world);
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

Bot::Bot(BotOptions options) : opt(options), rng(options.seed * 7919 + 17) {
    opt.skill = std::clamp(opt.skill, 0.0f, 1.0f);
    opt.levels = std::max(1, opt.levels);
    opt.attemptsPerLevel = std::max(1, opt.attemptsPerLevel);
}

std::vector<std::string> Bot::TakeNewNotes() {
    // Notes dropped from the front before they were taken are lost to the taker too.
    uint64_t first = notesWritten - noteLines.size();
    uint64_t from = std::max(notesTaken, first);
    std::vector<std::string> out(noteLines.begin() + long(from - first), noteLines.end());
    notesTaken = notesWritten;
    return out;
}

int Bot::levelsCleared() const {
    int n = 0;
    for (const auto& r : levelResults) n += r.cleared;
    return n;
}

int Bot::totalHeadShots() const {
    int n = 0;
    for (const auto& r : levelResults) n += r.headShots;
    return n;
}

void Bot::Note(std::string text) {
    noteLines.push_back(std::move(text));
    ++notesWritten;
    while (noteLines.size() > std::max<size_t>(1, opt.keptNotes)) noteLines.pop_front();
}

void Bot::GiveUp(World& w, const std::string& why) {
    w.input.ReleaseAll();
    st = State::GaveUp;
    failMessage = why;
    Note("bot stopped: " + why);
}

int Bot::LevelCount() const {
    const KTQ_DataContainerFromMenu* box = KTQ_DataContainerFromMenu::instance.Get();
    return box ? int(box->kTQ_LevelInfos.size()) : 0;
}

std::vector<Bot::ShopItem> Bot::ReadShop(World& w) const {
    std::vector<ShopItem> items;
    auto* shop = w.FindObjectOfType<KTQ_Selectable_Info>();
    if (!shop) return items;
    kit::SaveStore& store = kit::SaveStore::Current();
    for (size_t i = 0; i < shop->SelectableProperties.size(); ++i) {
        const ::SelectableProperties* data = shop->SelectableProperties[i].get();
        if (!data) continue;
        ShopItem it;
        it.index = int(i);
        it.name = data->SelectableName;
        it.price = data->SelectablePrice;
        std::string key = KTQ_Selectable_Info::LockKey(int(i));
        it.owned = store.HasKey(key) ? !store.LoadBool(key, true) : int(i) < shop->NumberOfUnlockedGunsInTheBugining;
        // What a player reads off the bars: the damage of a shot times the shots a
        // second. Without those bars the dearer weapon counts as the better one.
        double damage = -1, rate = -1;
        for (const Property& p : data->SelectableProperty) {
            std::string n = Lower(p.propertyName);
            if (n == "damage") damage = p.HavingValue;
            if (n == "fire rate" || n == "firerate" || n == "rate") rate = p.HavingValue;
        }
        it.score = damage >= 0 && rate >= 0 ? damage * rate : double(it.price);
        items.push_back(it);
    }
    return items;
}

int Bot::BestWeapon(int coins) const {
    const ShopItem* best = nullptr;
    for (const ShopItem& it : catalogue) {
        if (!it.owned && it.price > coins) continue;
        // The better weapon; of two as good, the one owned (it costs nothing).
        if (!best || it.score > best->score || (it.score == best->score && it.owned && !best->owned)) best = &it;
    }
    return best ? best->index : -1;
}

void Bot::Fail(World& w, const std::string& why) {
    w.input.ReleaseAll();
    st = State::Failed;
    const auto& scene = w.scenes.GetActiveScene();
    std::string screens = VisibleScreens(w);
    failMessage = why + " (scene " + std::to_string(scene.buildIndex) + " '" + scene.name + "', visible screens: " +
                  (screens.empty() ? "none" : screens) + ")";
    Note("bot stopped: " + failMessage);
}

BotLevelResult& Bot::Current() {
    if (levelResults.empty() || levelResults.back().level != targetLevel) {
        levelResults.push_back({});
        levelResults.back().level = targetLevel;
    }
    return levelResults.back();
}

bool Bot::Click(World& w, const std::string& path, const char* why) {
    double now = w.clock.unscaledTime;
    nextUiAction = now + 0.3;
    bool taken = eng::ClickWidget(w, path);
    Note(std::string(taken ? "tapped " : "tap not taken: ") + path + " (" + why + ")");
    return taken;
}

void Bot::Progress(World& w) { lastProgress = w.clock.unscaledTime; }

bool Bot::Shown(const char* element, const char* category) const {
    return shown.count(std::string(category) + "/" + element) > 0;
}

Bot::State Bot::Step(World& w) {
    if (st != State::Playing) return st;
    double now = w.clock.unscaledTime;
    const eng::SceneInfo& scene = w.scenes.GetActiveScene();
    if (scene.handle != sceneHandle) {
        sceneHandle = scene.handle;
        sceneSince = now;
        Progress(w);
        w.input.ReleaseAll();
        endHandled = false;
        reviveOpen = false;
        startClicks = 0;
        shopBrowse = 0;
        pageTurns = 0;
        shopWanted = -1;
        levelStartGameTime = -1;
        lastKills = 0;
        target = nullptr;
        enemies.clear();
        enemiesFound = -1000;
        walkCheckAt = now;
        detourUntil = 0;
        walkWanted = false;
        Note("scene " + std::to_string(scene.buildIndex) + " '" + scene.name + "' active");
        if (scene.buildIndex > 0 && targetLevel >= 0) {
            ++attempts;
            BotLevelResult& r = Current();
            if (attempts == 1)
                r.coinsBefore = KTQ_LevelInfoSaverAndLoader::LoadCoins(KTQ_SaveKeys::Coins.intDefault());
        }
    }
    // Finding screen elements walks every object and component, which would cost
    // more than the frame itself; they are found anew when the scene changes and
    // twice a second, and their visibility is read every frame.
    if (scene.handle != screenScene || w.clock.frameCount - screenFound >= 30) {
        screenScene = scene.handle;
        screenFound = w.clock.frameCount;
        screenElements.clear();
        for (kit::ScreenElement* e : kit::ScreenElements(w)) screenElements.emplace_back(e);
    }
    std::set<std::string> screenSet;
    for (const auto& ref : screenElements)
        if (kit::ScreenElement* e = ref.Get(); e && e->IsVisible())
            screenSet.insert(e->categoryName + "/" + e->elementName);
    if (screenSet != shown) {
        shown = std::move(screenSet);
        Progress(w);
    }
    if (now - lastProgress > opt.stallSeconds) {
        Fail(w, "no progress for " + std::to_string(int(opt.stallSeconds)) + " s");
        return st;
    }
    if (targetLevel < 0) {
        // A damaged (negative) unlock reads as the first level, as the menus read it.
        targetLevel = opt.firstLevel >= 0 ? opt.firstLevel : levelprogress::LastUnlockLevel();
        Note("playing from level " + std::to_string(targetLevel + 1));
    }
    if (AdStep(w)) return st;
    if (scene.buildIndex <= 0) MenuStep(w);
    else LevelStep(w);
    return st;
}

bool Bot::AdStep(World& w) {
    // A full-screen ad covers the game: hands off until it is gone. Headless runs
    // close ads by themselves; a front end that leaves them to the player (the
    // page) gets what a player does: the ad watched to the end after a few
    // seconds, then closed.
    kit::AdsSdk& ads = kit::AdsSdk::Current();
    double now = w.clock.unscaledTime;
    for (const kit::AdView& ad : ads.Snapshot()) {
        if (ad.kind == kit::AdKind::Banner) continue;
        w.input.ReleaseAll();
        if (ad.id != adOnScreen) {
            adOnScreen = ad.id;
            adSince = now;
            Progress(w);
        }
        if (now - adSince >= 4.0) {
            bool rewarded = ad.kind == kit::AdKind::Rewarded;
            if (rewarded) ads.CompleteRewarded(ad.id);
            ads.Close(ad.id);
            Note(std::string("closed the ") + (rewarded ? "rewarded ad, watched to the end" : "interstitial ad"));
            Progress(w);
        }
        return true;
    }
    adOnScreen = 0;
    return false;
}

void Bot::MenuStep(World& w) {
    double now = w.clock.unscaledTime;
    w.input.ReleaseAll();
    if (now < nextUiAction || now - sceneSince < 0.5) return;
    if (Shown("Loading", "Menu")) return;  // the level scene is on its way
    // Looking for controls walks every object: not more often than five times a
    // second when there is nothing to tap (a tap sets its own pause).
    nextUiAction = now + 0.2;

    // The menu's level list knows how many levels there are.
    if (auto* box = KTQ_DataContainerFromMenu::instance.Get()) {
        int count = int(box->kTQ_LevelInfos.size());
        // Only at the start (a store with every level unlocked): after the last
        // level is cleared the bot stops instead of playing it over and over.
        if (count > 0 && targetLevel >= count && !startClamped) {
            Note("level " + std::to_string(targetLevel + 1) + " is past the last level; playing level " +
                 std::to_string(count) + " again");
            targetLevel = count - 1;
            startClamped = true;
        } else if (count > 0 && targetLevel >= count) {
            st = State::Done;
            Note("bot done: level " + std::to_string(count) + " is the last level");
            return;
        }
    }

    if (Shown("ObjectSelection", "Menu") && opt.shop && w.FindObjectOfType<KTQ_Selectable_Info>()) {
        ShopStep(w);
        return;
    }
    if (Shown("ObjectSelection", "Menu")) {
        // The shop: use the weapon shown when it is owned, else look at the next one.
        for (Button* b : Buttons(w, "ObjectSelection", "Menu"))
            if (CallsAny(b, {"UseObject"})) {
                Click(w, eng::PathOf(*b->gameObject()), "use the weapon");
                return;
            }
        if (auto* shop = w.FindObjectOfType<KTQ_Selectable_Info>()) {
            GameObject* use = shop->UseBtn.Get();
            if (use && use->activeInHierarchy()) {
                Button* b = use->GetComponentInChildren<Button>();
                if (b && b->IsInteractable()) {
                    Click(w, eng::PathOf(*b->gameObject()), "use the weapon");
                    return;
                }
            }
        }
        if (shopBrowse < 12) {
            for (Button* b : Buttons(w, "ObjectSelection", "Menu"))
                if (CallsAny(b, {"NextPrivious"})) {
                    ++shopBrowse;
                    Click(w, eng::PathOf(*b->gameObject()), "next weapon: the shown one is not owned");
                    return;
                }
        }
        return;  // nothing usable yet: the stall timer tells if it stays so
    }

    if (Shown("FinalPlaySubMenu", "Menu")) {
        // The unpaged grid's play screen: the control that goes on to the shop or the level.
        for (Button* b : Buttons(w, "FinalPlaySubMenu", "Menu"))
            if (CallsAny(b, {"UseObject", "MenuIn", "LoadScene"})) {
                Click(w, eng::PathOf(*b->gameObject()), "play the selected level");
                return;
            }
        return;
    }

    if (Shown("LevelSelection", "Menu")) {
        Button* wanted = nullptr;
        bool lockedThere = false;
        for (Button* b : Buttons(w, "LevelSelection", "Menu", true)) {
            int n = LevelOfButton(b);
            if (n < 0 && !CallsAny(b, {"SelectLevel"})) continue;
            if (n != targetLevel || !b->gameObject()->activeInHierarchy()) continue;
            if (b->IsInteractable()) wanted = b;
            else lockedThere = true;
        }
        if (wanted) {
            Click(w, eng::PathOf(*wanted->gameObject()), ("level " + std::to_string(targetLevel + 1)).c_str());
            return;
        }
        std::string level = "level " + std::to_string(targetLevel + 1);
        if (lockedThere) {
            Fail(w, level + " is locked in the level list (unlocked: level " +
                        std::to_string(levelprogress::LastUnlockLevel() + 1) + ")");
            return;
        }
        // Every page seen twice without the level: it is not in the list.
        int pages = 1;
        if (auto* grid = w.FindObjectOfType<KTQ_LevelMenuOne>())
            if (grid->TotalNumerOfLevelInPage > 0)
                pages = std::max(1, (grid->MaximumNumbersOfLevels + grid->TotalNumerOfLevelInPage - 1) /
                                        grid->TotalNumerOfLevelInPage);
        if (pageTurns >= 2 * pages + 1) {
            Fail(w, level + " is on no page of the level list (" + std::to_string(pageTurns) + " pages turned)");
            return;
        }
        // A paged grid: turn the page forward (the pages wrap round).
        for (Button* b : Buttons(w, "LevelSelection", "Menu"))
            for (const auto& call : b->onClick.calls)
                if (call.method == "Nextpage" && !(call.Argument().is_number() && call.Argument().get<double>() < 0)) {
                    ++pageTurns;
                    Click(w, eng::PathOf(*b->gameObject()), "next page of levels");
                    return;
                }
        for (Button* b : Buttons(w, "LevelSelection", "Menu")) {
            std::string n = Lower(b->gameObject()->name);
            if (n.find("next") != std::string::npos || n.find("right") != std::string::npos) {
                ++pageTurns;
                Click(w, eng::PathOf(*b->gameObject()), "next page of levels");
                return;
            }
        }
        return;
    }

    if (Shown("Start", "Menu")) {
        // The start screen: the control that leads to the level list.
        Button* best = nullptr;
        int bestScore = -1;
        for (Button* b : Buttons(w, "Start", "Menu")) {
            if (CallsAny(b, {"Exit", "RateUs", "OpenURl", "WatchVideoAddCoins", "OpenURL"})) continue;
            std::string n = Lower(eng::PathOf(*b->gameObject()));
            int score = 0;
            for (const auto& call : b->onClick.calls)
                if (call.Argument().is_string() && call.Argument().get<std::string>() == "LevelSelection") score += 8;
            if (n.find("play") != std::string::npos) score += 4;
            if (n.find("start") != std::string::npos) score += 2;
            if (n.find("level") != std::string::npos || n.find("mission") != std::string::npos) score += 1;
            if (score > bestScore) best = b, bestScore = score;
        }
        if (best) Click(w, eng::PathOf(*best->gameObject()), "open the level list");
        return;
    }
}

void Bot::ShopStep(World& w) {
    auto* shop = w.FindObjectOfType<KTQ_Selectable_Info>();
    catalogue = ReadShop(w);
    int coins = KTQ_LevelInfoSaverAndLoader::LoadCoins(0);
    if (shopWanted < 0) {
        shopWanted = BestWeapon(coins);
        if (shopWanted < 0) shopWanted = shop->objectNumber;
        for (const ShopItem& it : catalogue)
            if (it.index == shopWanted)
                Note("shop: taking " + it.name +
                     (it.owned ? " (owned)" : " for " + std::to_string(it.price) + " of " + std::to_string(coins) + " coins"));
    }
    auto tap = [&](const GameObject* go, const char* why) {
        if (!go || !go->activeInHierarchy()) return false;
        Button* b = go->GetComponentInChildren<Button>();
        if (!b || !b->IsInteractable()) return false;
        Click(w, eng::PathOf(*b->gameObject()), why);
        return true;
    };
    if (shop->objectNumber != shopWanted) {
        // Browse forward to it; the list wraps, so its length in taps is enough.
        if (shopBrowse <= int(catalogue.size())) {
            for (Button* b : Buttons(w, "ObjectSelection", "Menu"))
                for (const auto& call : b->onClick.calls)
                    if (call.method == "NextPrivious" && call.Argument().is_number() && call.Argument().get<double>() > 0) {
                        ++shopBrowse;
                        Click(w, eng::PathOf(*b->gameObject()), "next weapon");
                        return;
                    }
        }
        Note("shop: weapon " + std::to_string(shopWanted + 1) + " cannot be reached; taking the one shown");
        shopWanted = shop->objectNumber;
    }
    // The one wanted is shown: buy it when it is not owned, then use it.
    auto useIt = [&] {
        weaponInUse = shopWanted;
        usedWeapon.clear();
        for (const ShopItem& it : catalogue)
            if (it.index == shopWanted) usedWeapon = it.name;
    };
    if (tap(shop->UseBtn.Get(), "use the weapon")) {
        useIt();
        return;
    }
    if (tap(shop->buyBtn.Get(), "buy the weapon")) return;
    for (Button* b : Buttons(w, "ObjectSelection", "Menu"))
        if (CallsAny(b, {"UseObject"})) {
            useIt();
            Click(w, eng::PathOf(*b->gameObject()), "use the weapon");
            return;
        }
    // Nothing to tap (a notice over the shop): the stall timer tells if it stays so.
}

void Bot::FinishLevel(World& w, bool cleared) {
    BotLevelResult& r = Current();
    r.cleared = r.cleared || cleared;
    if (!usedWeapon.empty()) r.weapon = usedWeapon;
    if (cleared) {
        KTQ_LevelInfoSaverAndLoader::ReadStars(targetLevel, r.stars[0], r.stars[1], r.stars[2]);
    } else {
        ++r.deaths;
    }
    if (auto* gui = KTQ_GUI_Manager::Instance.Get()) {
        r.kills = gui->EnemyKilled;
        if (cleared) r.headShots = gui->HeadShortCount;
    }
    r.coinsAfter = KTQ_LevelInfoSaverAndLoader::LoadCoins(KTQ_SaveKeys::Coins.intDefault());
    if (cleared)
        Note("level " + std::to_string(targetLevel + 1) + " cleared in " + std::to_string(int(r.clearSeconds)) +
             " s: " + std::to_string(r.StarCount()) + " stars, " + std::to_string(r.headShots) + " head shots, " +
             std::to_string(r.coinsAfter) + " coins");
    else
        Note("level " + std::to_string(targetLevel + 1) + " failed (attempt " + std::to_string(attempts) + ")");
}

void Bot::LevelStep(World& w) {
    double now = w.clock.unscaledTime;
    KTQ_GUI_Manager* gui = KTQ_GUI_Manager::Instance.Get();
    if (gui && gui->EnemyKilled != lastKills) {
        lastKills = gui->EnemyKilled;
        Progress(w);
        if (gui->TotalEnemyToKill > 0 && lastKills >= gui->TotalEnemyToKill && levelStartGameTime >= 0)
            Current().clearSeconds = w.clock.time - levelStartGameTime;
    }
    if (KTQ_GamePlayManager::GameStarted && levelStartGameTime < 0 && !endHandled) {
        levelStartGameTime = w.clock.time;
        Progress(w);
        Note("level " + std::to_string(targetLevel + 1) + " started");
    }

    bool cleared = Shown("LevelCleared", "GamePlay") || Shown("RateUs", "GamePlay");
    bool failed = Shown("LevelFailedFinal", "GamePlay");
    if (cleared || failed) {
        w.input.ReleaseAll();
        if (!endHandled) {
            endHandled = true;
            FinishLevel(w, cleared);
            nextUiAction = now + 0.5;
        }
        if (now < nextUiAction) return;
        int finished = 0;
        for (const auto& r : levelResults) finished += r.cleared || r.deaths >= opt.attemptsPerLevel;
        bool retry = failed && attempts < opt.attemptsPerLevel;
        int count = LevelCount();
        if (cleared && count > 0 && targetLevel >= count - 1 && opt.againFromFirstLevel && finished < opt.levels) {
            for (Button* b : Buttons(w))
                if (CallsAny(b, {"MainMenu"})) {
                    if (Click(w, eng::PathOf(*b->gameObject()), "the last level is cleared: again from level 1")) {
                        targetLevel = 0;
                        attempts = 0;
                    }
                    return;
                }
        }
        if (cleared && count > 0 && targetLevel >= count - 1) {
            st = State::Done;
            Note("bot done: level " + std::to_string(targetLevel + 1) + " was the last level");
            return;
        }
        if (!retry && finished >= opt.levels) {
            st = State::Done;
            Note("bot done");
            return;
        }
        if (failed && !retry) {
            // A player who cannot clear a level after this many tries is stuck there:
            // the next level is locked, so stop and say so.
            const BotLevelResult& r = Current();
            const KTQ_GUI_Manager* hud = KTQ_GUI_Manager::Instance.Get();
            GiveUp(w, "gave up on level " + std::to_string(targetLevel + 1) + " after " + std::to_string(r.deaths) +
                          " failed plays (" + std::to_string(r.kills) + " of " +
                          std::to_string(hud ? hud->TotalEnemyToKill : 0) + " enemies killed in the last, with " +
                          (r.weapon.empty() ? std::string("the weapon shown") : r.weapon) + ")");
            return;
        }
        // A better weapon has become affordable: back to the menu and its shop first.
        int best = opt.shop && !catalogue.empty() ? BestWeapon(KTQ_LevelInfoSaverAndLoader::LoadCoins(0)) : -1;
        bool shopping = best >= 0 && best != weaponInUse;
        const char* op = shopping ? "MainMenu" : retry ? "Restart" : "NextLevel";
        for (int pass = 0; pass < 2; ++pass) {
            for (Button* b : Buttons(w))
                if (CallsAny(b, {op})) {
                    const char* why = shopping ? "to the shop: a better weapon is affordable"
                                      : retry  ? "try the level again"
                                               : "go on";
                    if (Click(w, eng::PathOf(*b->gameObject()), why) && cleared) {
                        ++targetLevel;
                        attempts = 0;
                    }
                    return;
                }
            if (!shopping) break;
            shopping = false;  // no way to the menu here: go on with the weapon in hand
            op = retry ? "Restart" : "NextLevel";
        }
        Fail(w, "no control on the " + std::string(cleared ? "cleared" : "failed") + " screen calls " + op);
        return;
    }

    if (Shown("RevivePannel", "GamePlay")) {
        w.input.ReleaseAll();
        if (!reviveOpen) {
            reviveOpen = true;
            reviveDecided = false;
            reviveWaiting = false;
            reviveOpenedAt = now;
            ++Current().reviveOffers;
            Progress(w);
            nextUiAction = now + 0.4;
            Note("revive offered");
            return;
        }
        if (now < nextUiAction) return;
        // Accept most offers (nine in ten at the default skill: a player out to clear
        // the level takes the free revive, a weaker one forgets it more often). The
        // answer is drawn once: a control that is there but not interactable yet (a
        // skip that opens after some seconds) is waited for while the offer has time
        // left; the other answer is taken when the chosen control is not there or
        // would not open in time.
        if (!reviveDecided) {
            float draw = rng.Value();
            reviveAccept = draw < 0.6f + 0.4f * opt.skill && now - lastProgress < 8;
            reviveDecided = true;
        }
        std::vector<Button*> watch, skip;
        for (Button* b : Buttons(w, "RevivePannel", "GamePlay", true)) {
            std::string n = Lower(b->gameObject()->name);
            if (CallsAny(b, {"SkipVid", "SkipedButtonpressed"}) || n.find("skip") != std::string::npos)
                skip.push_back(b);
            else if (CallsAny(b, {"watchRewardedButtonPressed", "ShowRewarded", "ShowRewardedAds",
                                  "RewadedWatchedSuccessfully"}) ||
                     n.find("watch") != std::string::npos || n.find("revive") != std::string::npos)
                watch.push_back(b);
        }
        auto usable = [](const std::vector<Button*>& list) -> Button* {
            for (Button* b : list)
                if (b->IsInteractable()) return b;
            return nullptr;
        };
        const std::vector<Button*>& first = reviveAccept ? watch : skip;
        const std::vector<Button*>& second = reviveAccept ? skip : watch;
        Button* b = usable(first);
        if (!b && !first.empty()) {
            // The offer declines once its countdown runs below 0: wait while a second
            // or more is left (without a panel to read, for the first 5 s).
            const KTQ_RevivePannel* panel = KTQ_RevivePannel::instance.Get();
            bool timeLeft = panel && panel->OfferOpen() ? panel->CountDown > 0 : now - reviveOpenedAt < 5;
            if (timeLeft) {
                if (!reviveWaiting)
                    Note("waiting for " + eng::PathOf(*first[0]->gameObject()) + " to become interactable");
                reviveWaiting = true;
                return;
            }
        }
        if (!b) b = usable(second);
        if (b) {
            bool isWatch = std::find(watch.begin(), watch.end(), b) != watch.end();
            if (Click(w, eng::PathOf(*b->gameObject()), isWatch ? "watch the ad to revive" : "skip the revive") &&
                isWatch)
                ++Current().revivesAccepted;
            reviveDecided = reviveWaiting = false;  // an offer still open after this is answered anew
            nextUiAction = now + 3.0;  // a rewarded ad takes a moment
        }
        return;
    }
    reviveOpen = false;

    if (!KTQ_GamePlayManager::GameStarted) {
        w.input.ReleaseAll();
        if (now < nextUiAction || now - sceneSince < 0.5) return;
        nextUiAction = now + 0.2;  // as in the menu: the search walks every object
        for (Button* b : Buttons(w))
            if (CallsAny(b, {"StartLevel"})) {
                ++startClicks;
                Click(w, eng::PathOf(*b->gameObject()), "start the level");
                nextUiAction = now + 1.0;
                return;
            }
        return;
    }
    Combat(w);
}

void Bot::Combat(World& w) {
    eng::InputState& in = w.input;
    double now = w.clock.unscaledTime;
    kit::ShooterWorld& shooter = w.Service<kit::ShooterWorld>();
    kit::PlayerCharacter* player = shooter.Player();
    eng::Transform* cam = shooter.MainCamera();
    in.SetButton("Fire1", false);
    in.SetAxis("Mouse X", 0);
    in.SetAxis("Mouse Y", 0);
    in.SetAxis("Horizontal", 0);
    in.SetAxis("Vertical", 0);
    if (!player || !cam || player->IsDead() || w.clock.timeScale <= 0) return;

    kit::Weapon* weapon = nullptr;
    if (kit::CameraRig* rig = shooter.MainRig())
        if (kit::WeaponSet* set = rig->weapons.Get()) weapon = set->CurrentWeapon();
    const eng::Transform* self = player->transform();
    while (self->parent()) self = self->parent();
    int mask = weapon ? weapon->hitMask : ~(1 << kit::kIgnoreRaycastLayer);
    Vector3 eye = cam->position();

    // Choose the target: keep a live one in sight, else the nearest live enemy in
    // sight, else the nearest live enemy (to walk to).
    auto* current = static_cast<kit::EnemyAgent*>(target.Get());
    if (current && (!Alive(current) || !current->gameObject()->activeInHierarchy())) current = nullptr;
    bool currentInSight = current && InSight(eye, BodyPoint(current), current, self, mask);
    if (!currentInSight) {
        kit::EnemyAgent* bestSeen = nullptr;
        kit::EnemyAgent* bestAny = nullptr;
        float dSeen = 1e30f, dAny = 1e30f;
        // The enemies are found anew a few times a second (a search walks every object).
        if (w.clock.frameCount - enemiesFound >= 10) {
            enemiesFound = w.clock.frameCount;
            enemies.clear();
            for (kit::EnemyAgent* a : w.FindObjectsOfType<kit::EnemyAgent>()) enemies.emplace_back(a);
        }
        for (const auto& ref : enemies) {
            kit::EnemyAgent* a = ref.Get();
            if (!a || !a->gameObject()->activeInHierarchy() || !Alive(a)) continue;
            float d = (a->transform()->position() - eye).Magnitude();
            if (d < dAny) dAny = d, bestAny = a;
            if (d < dSeen && InSight(eye, BodyPoint(a), a, self, mask)) dSeen = d, bestSeen = a;
        }
        kit::EnemyAgent* chosen = bestSeen ? bestSeen : (current ? current : bestAny);
        if (chosen != current) {
            target = chosen;
            targetSince = now;
            float draw = rng.Value();
            aimHead = draw < 0.15f + 0.5f * opt.skill;
        }
        current = chosen;
        currentInSight = bestSeen && chosen == bestSeen;
    }

    float frameDt = std::max(1e-4f, w.clock.unscaledDeltaTime > 0 ? w.clock.unscaledDeltaTime : 1.0f / 60);
    float maxTurn = (150.0f + 650.0f * opt.skill) * frameDt;
    float sensX = Sensitivity(cam, false), sensY = Sensitivity(cam, true);
    Vector3 aimDir = weapon ? weapon->transform()->forward() : cam->forward();
    float yawNow = YawOf(aimDir), pitchNow = PitchOf(aimDir);

    if (!current) {
        // Between waves: look around slowly.
        in.SetAxis("Mouse X", 40.0f * frameDt / sensX);
        in.SetAxis("Mouse Y", PitchOf(aimDir) / sensY * 0.1f);
        return;
    }

    kit::BodyPart* head = aimHead ? HeadOf(current) : nullptr;
    Vector3 point = head ? CenterOf(head->gameObject()) : BodyPoint(current);
    // Aim noise, larger for a weaker player, drawn anew twice a second.
    if (now >= targetSince && std::fmod(now, 0.5) < frameDt) {
        float a = rng.Range(-1.0f, 1.0f), b = rng.Range(-1.0f, 1.0f);
        aimJitterYaw = a * (1 - opt.skill) * 4.0f;
        aimJitterPitch = b * (1 - opt.skill) * 2.5f;
    }
    Vector3 toTarget = point - eye;
    float dist = toTarget.Magnitude();
    float yawWant = YawOf(toTarget) + aimJitterYaw, pitchWant = PitchOf(toTarget) + aimJitterPitch;
    if (!currentInSight) pitchWant = 0;  // walking: look ahead
    float errYaw = WrapAngle(yawWant - yawNow), errPitch = pitchWant - pitchNow;
    in.SetAxis("Mouse X", std::clamp(errYaw, -maxTurn, maxTurn) / sensX);
    in.SetAxis("Mouse Y", -std::clamp(errPitch, -maxTurn, maxTurn) / sensY);

    // Fire when the aim is on the target and the reaction time has passed.
    float radius = head ? 0.15f : 0.35f;
    float tolerance = std::max(0.6f, eng::fmath::Atan2(radius, std::max(dist, 0.5f)) * kRad2Deg);
    bool onTarget = std::fabs(WrapAngle(YawOf(toTarget) - yawNow)) < tolerance + std::fabs(aimJitterYaw) &&
                    std::fabs(PitchOf(toTarget) - pitchNow) < tolerance + std::fabs(aimJitterPitch);
    bool ready = now - targetSince >= 0.1 + (1 - opt.skill) * 0.5;
    if (currentInSight && onTarget && ready) {
        bool press = weapon && !weapon->automatic ? (++fireFrame % 2) == 0 : true;
        in.SetButton("Fire1", press);
    }
    if (weapon && !weapon->infiniteAmmo && weapon->bulletsLeft <= 0 && !weapon->reloading) in.TapKey("R");

    // Walk to the enemy when it is far or out of sight; back off when it is close;
    // side-step now and then.
    float forward = 0;
    if (!currentInSight) forward = std::fabs(errYaw) < 45 ? 1.0f : 0.2f;
    else if (dist > 22) forward = 0.6f;
    else if (dist < 4) forward = -0.6f;
    if (now >= strafeUntil) {
        float pick = rng.Value();
        strafe = pick < 0.33f ? -0.7f : (pick < 0.66f ? 0.0f : 0.7f);
        float len = rng.Range(1.0f, 3.0f);
        strafeUntil = now + len;
    }
    float side = currentInSight ? strafe : 0.0f;

    // Walking into a crate or a wall: once a second see whether the walk got
    // anywhere; when it did not, go round sideways for a moment.
    Vector3 at = player->transform()->position();
    if (now - walkCheckAt >= 1.0) {
        Vector3 moved = at - walkCheckPos;
        moved.y = 0;
        if (walkWanted && moved.Magnitude() < 0.3f && now >= detourUntil) {
            detourSide = rng.Value() < 0.5f ? -1.0f : 1.0f;
            detourUntil = now + rng.Range(1.0f, 2.0f);
        }
        walkCheckAt = now;
        walkCheckPos = at;
        walkWanted = false;
    }
    walkWanted = walkWanted || forward != 0 || side != 0;
    if (now < detourUntil) {
        side = detourSide;
        forward = forward < 0 ? -0.3f : 0.3f;
    }
    in.SetAxis("Vertical", forward);
    in.SetAxis("Horizontal", side);
}

}  // namespace ktq

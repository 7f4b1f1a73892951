// Test-only stand-ins for the game's data types, with the field names designers
// write (level definitions and waves, shop weapons, promoted games, and the
// components the validator's rules look at). Registered under the game's names
// so that fixtures load as they will once the game registers its own types.
// Depends on engine/World.h and engine/data/AssetRegistry.h.
#pragma once
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/World.h"
#include "engine/data/AssetRegistry.h"

namespace mirror {

using namespace eng;

// One entry of a level's wave list. It isn't registered under a type name, because it occurs only
// nested inside LevelInfo and is read through its own Describe.
struct WaveSetup {
    int TotalNumberOfEnemiesToSpawn = 0;
    int NumberOfActiveEnemiesAtTheTime = 0;
    int DelayBeforeSpawningStart = 0;
    int timeDelayBetweenSpawning = 0;
    // True on creation, so a wave that gives _EnemyHealth or _DamageOnPlayerPerShoot in its data
    // must also set this to false to mark them as its own values.
    bool UseDefaultValues = true;
    int _EnemyHealth = 100;
    int _DamageOnPlayerPerShoot = 1;
    std::vector<Ref<GameObject>> NPCSToSpawn;
    // Ties each JSON field name to the member that receives it. The strings are the data format,
    // so renaming a member is harmless while its string stays, but changing a string cuts off the
    // fixtures that use it. A new member needs a line here before data can set it.
    static void Describe(Fields<WaveSetup>& f) {
        f.Add("TotalNumberOfEnemiesToSpawn", &WaveSetup::TotalNumberOfEnemiesToSpawn);
        f.Add("NumberOfActiveEnemiesAtTheTime", &WaveSetup::NumberOfActiveEnemiesAtTheTime);
        f.Add("DelayBeforeSpawningStart", &WaveSetup::DelayBeforeSpawningStart);
        f.Add("timeDelayBetweenSpawning", &WaveSetup::timeDelayBetweenSpawning);
        f.Add("UseDefaultValues", &WaveSetup::UseDefaultValues);
        f.Add("_EnemyHealth", &WaveSetup::_EnemyHealth);
        f.Add("_DamageOnPlayerPerShoot", &WaveSetup::_DamageOnPlayerPerShoot);
        f.Add("NPCSToSpawn", &WaveSetup::NPCSToSpawn);
    }
};

// These starting values agree with the ones LevelDataTest checks on KTQ_LevelInfo. They have to
// move together, or a fixture that omits a field would load differently here than in the game.
struct LevelInfo {
    int EnemyHealth = 100;
    int AttackRange = 30;
    int ShootRange = 15;
    int DamageOnPlayerPerShoot = 1;
    int HeadShortsRequired = 0;
    int FinshInTimeRequired = 0;
    int WeaponSpawnPosibillity = 30;
    float WeaponStayTime = 4.0f;
    bool UseDefaultEnemies = false;
    std::vector<Ref<GameObject>> DefaultNPCSToSpawn;
    // The list holds waves by value, so they belong to the level asset; the enemies are held as
    // references to objects.
    std::vector<WaveSetup> WaveSetups;
    static void Describe(Fields<LevelInfo>& f) {
        f.Add("EnemyHealth", &LevelInfo::EnemyHealth);
        f.Add("AttackRange", &LevelInfo::AttackRange);
        f.Add("ShootRange", &LevelInfo::ShootRange);
        f.Add("DamageOnPlayerPerShoot", &LevelInfo::DamageOnPlayerPerShoot);
        f.Add("HeadShortsRequired", &LevelInfo::HeadShortsRequired);
        f.Add("FinshInTimeRequired", &LevelInfo::FinshInTimeRequired);
        f.Add("WeaponSpawnPosibillity", &LevelInfo::WeaponSpawnPosibillity);
        f.Add("WeaponStayTime", &LevelInfo::WeaponStayTime);
        f.Add("UseDefaultEnemies", &LevelInfo::UseDefaultEnemies);
        f.Add("DefaultNPCSToSpawn", &LevelInfo::DefaultNPCSToSpawn);
        f.Add("WaveSetups", &LevelInfo::WaveSetups);
    }
};

// Reached only through WeaponData's list, so it has a Describe but no registered name of its own.
struct Property {
    std::string propertyName;
    // MakValue is spelt the same way in the Describe string below, and data must use that
    // spelling. Nothing here keeps HavingValue between the two bounds.
    float MinValue = 0, MakValue = 0, HavingValue = 0;
    static void Describe(Fields<Property>& f) {
        f.Add("propertyName", &Property::propertyName);
        f.Add("MinValue", &Property::MinValue);
        f.Add("MakValue", &Property::MakValue);
        f.Add("HavingValue", &Property::HavingValue);
    }
};

// The shop's SelectableProperties asset.
struct WeaponData {
    std::string SelectableName;
    int SelectablePrice = 0;
    // Despite the singular name this is a list, so the data has to supply an array.
    std::vector<Property> SelectableProperty;
    static void Describe(Fields<WeaponData>& f) {
        f.Add("SelectableName", &WeaponData::SelectableName);
        f.Add("SelectablePrice", &WeaponData::SelectablePrice);
        f.Add("SelectableProperty", &WeaponData::SelectableProperty);
    }
};

struct GamesData {
    std::string GameName, BundleID;
    // Both pictures are held as asset paths, not as an AssetRef to one of the data types
    // registered below.
    AssetPath Icon, LandScape;
    static void Describe(Fields<GamesData>& f) {
        f.Add("GameName", &GamesData::GameName);
        f.Add("BundleID", &GamesData::BundleID);
        f.Add("Icon", &GamesData::Icon);
        f.Add("LandScape", &GamesData::LandScape);
    }
};

// The asset is an object with a single list field, so the games sit under gamesDatas and not at
// the top level of the data. GamesData needs no registration, as it appears only inside this list.
struct CrossPromotionData {
    std::vector<GamesData> gamesDatas;
    static void Describe(Fields<CrossPromotionData>& f) { f.Add("gamesDatas", &CrossPromotionData::gamesDatas); }
};

// ---- components

struct GamePlayManager : Component {
    Ref<GameObject> player;
    Ref<GameObject> PickAbleGun;
    // Separate from LevelInfo::EnemyHealth although the name and the 100 are the same; setting one
    // in the data leaves the other as it was.
    int EnemyHealth = 100;
    static void Describe(Fields<GamePlayManager>& f) {
        f.Add("player", &GamePlayManager::player);
        f.Add("PickAbleGun", &GamePlayManager::PickAbleGun);
        f.Add("EnemyHealth", &GamePlayManager::EnemyHealth);
    }
};

struct NPC_Spawning_System : Component {
    // A typed reference to a level asset, so the target has to be of the type registered as
    // KTQ_LevelInfo.
    AssetRef<LevelInfo> TestLevelInfo;
    static void Describe(Fields<NPC_Spawning_System>& f) {
        f.Add("TestLevelInfo", &NPC_Spawning_System::TestLevelInfo);
    }
};

struct PlayerSpawnPoints : Component {
    // There is no initial value here, so an omitted colour is whatever Color creates by default.
    Color GizmosColor;
    static void Describe(Fields<PlayerSpawnPoints>& f) { f.Add("GizmosColor", &PlayerSpawnPoints::GizmosColor); }
};

struct Spawnpoint : Component {
    Color GizmosColor;
    Ref<GameObject> DebugCube;
    static void Describe(Fields<Spawnpoint>& f) {
        f.Add("GizmosColor", &Spawnpoint::GizmosColor);
        f.Add("DebugCube", &Spawnpoint::DebugCube);
    }
};

// There is no Describe because the type declares no fields. It exists so that a fixture can name
// the component and rules can find it on an object.
struct WayPointRegistery : Component {};

struct WaypointGroup : Component {
    // Two separate lists: references to transforms in the scene, and plain coordinates. Nothing
    // here keeps them equal in length or in step with each other.
    std::vector<Ref<Transform>> wayPoints;
    std::vector<Vector3> positions;
    static void Describe(Fields<WaypointGroup>& f) {
        f.Add("wayPoints", &WaypointGroup::wayPoints);
        f.Add("positions", &WaypointGroup::positions);
    }
};

// Has no fields, but must be a type of its own and come before Selectable_Info, which holds
// references to it.
struct PropertyFill : Component {};

// Mirrors only the two designer fields of the game's container. It has no static instance and no
// Awake, so loading a fixture with it registers nothing in KTQ_DataContainerFromMenu::instance.
struct DataContainerFromMenu : Component {
    std::vector<AssetRef<LevelInfo>> kTQ_LevelInfos;
    int NumberOfScens = 2;
    static void Describe(Fields<DataContainerFromMenu>& f) {
        f.Add("kTQ_LevelInfos", &DataContainerFromMenu::kTQ_LevelInfos);
        f.Add("NumberOfScens", &DataContainerFromMenu::NumberOfScens);
    }
};

struct Selectable_Info : Component {
    // This list and the two after it are filled independently. The type accepts different lengths
    // and empty references, so a match between them has to be checked from outside.
    std::vector<Ref<GameObject>> Objects;
    std::vector<AssetRef<WeaponData>> SelectableProperties;
    std::vector<Ref<PropertyFill>> kTQ_PropertyFills;
    int NumberOfUnlockedGunsInTheBugining = 0;
    static void Describe(Fields<Selectable_Info>& f) {
        f.Add("Objects", &Selectable_Info::Objects);
        f.Add("SelectableProperties", &Selectable_Info::SelectableProperties);
        f.Add("kTQ_PropertyFills", &Selectable_Info::kTQ_PropertyFills);
        f.Add("NumberOfUnlockedGunsInTheBugining", &Selectable_Info::NumberOfUnlockedGunsInTheBugining);
    }
};

struct CustomWeaponPickUp : Component {
    std::vector<Ref<GameObject>> AllWeapons;
    Ref<GameObject> HealthBox;
    int healthToAdd = 0;
    // A path is stored here, while the weapons and the health box above are references to objects.
    AssetPath pickupSound;
    static void Describe(Fields<CustomWeaponPickUp>& f) {
        f.Add("AllWeapons", &CustomWeaponPickUp::AllWeapons);
        f.Add("HealthBox", &CustomWeaponPickUp::HealthBox);
        f.Add("healthToAdd", &CustomWeaponPickUp::healthToAdd);
        f.Add("pickupSound", &CustomWeaponPickUp::pickupSound);
    }
};

struct PlayerController : Component {
    // Each entry is a path of its own, so the data gives an array of paths, and an omitted field
    // leaves the list empty.
    std::vector<AssetPath> hurtsounds;
    static void Describe(Fields<PlayerController>& f) { f.Add("hurtsounds", &PlayerController::hurtsounds); }
};

struct CrossPromoUI : Component {
    // Points at the whole promotion asset, so the list of games is one step further in, at
    // gamesDatas.
    AssetRef<CrossPromotionData> _Data;
    static void Describe(Fields<CrossPromoUI>& f) { f.Add("_Data", &CrossPromoUI::_Data); }
};

// Call this before loading a fixture, since objects and assets are looked up by these names.
// Assets and components go into separate registries. The names follow no single rule: WeaponData
// is registered as SelectableProperties, and WaypointGroup and playercontroller carry no KTQ_
// prefix, so copy the string and don't derive it from the struct. A new mirror type needs its line
// here as well as its Describe.
inline void RegisterMirrorTypes() {
    AssetRegistry::Add<LevelInfo>("KTQ_LevelInfo");
    AssetRegistry::Add<WeaponData>("SelectableProperties");
    AssetRegistry::Add<CrossPromotionData>("KTQ_CrossPromotionData");
    ComponentRegistry::Add<GamePlayManager>("KTQ_GamePlayManager");
    ComponentRegistry::Add<NPC_Spawning_System>("KTQ_NPC_Spawning_System");
    ComponentRegistry::Add<PlayerSpawnPoints>("KTQ_PlayerSpawnPoints");
    ComponentRegistry::Add<Spawnpoint>("KTQ_Spawnpoint");
    ComponentRegistry::Add<WayPointRegistery>("KTQ_WayPointRegistery");
    ComponentRegistry::Add<WaypointGroup>("WaypointGroup");
    ComponentRegistry::Add<PropertyFill>("KTQ_PropertyFill");
    ComponentRegistry::Add<DataContainerFromMenu>("KTQ_DataContainerFromMenu");
    ComponentRegistry::Add<Selectable_Info>("KTQ_Selectable_Info");
    ComponentRegistry::Add<CustomWeaponPickUp>("KTQ_CustomWeaponPickUp");
    ComponentRegistry::Add<PlayerController>("playercontroller");
    ComponentRegistry::Add<CrossPromoUI>("KTQ_CrossPromoUI");
}

}  // namespace mirror

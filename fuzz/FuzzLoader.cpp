// libFuzzer target over the designer data loader: the input is read as a scene,
// a template, a data asset and a build list (each beside a few fixed files), and
// the validator's rules run over it. Any crash, leak or sanitizer report is a
// bug: bad data must only ever produce faults. Run by scripts/fuzz.sh.
// Depends on engine/data and tools/GameRules.h.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/data/AssetRegistry.h"
#include "engine/data/DataLoader.h"
#include "engine/data/Validator.h"
#include "tools/GameRules.h"

namespace {

using namespace eng;

// Nested by value in Level and Probe, so the same described struct is read both inside a data
// asset and inside a component, with a list of references of its own.
struct Wave {
    int Count = 0;
    bool UseDefaultValues = true;
    std::vector<Ref<GameObject>> NPCSToSpawn;
    static void Describe(Fields<Wave>& f) {
        f.Add("Count", &Wave::Count);
        f.Add("UseDefaultValues", &Wave::UseDefaultValues);
        f.Add("NPCSToSpawn", &Wave::NPCSToSpawn);
    }
};

// Reached two ways: through Probe's AssetRef fields and directly by the LoadAsset call at the end
// of each run.
struct Level {
    int EnemyHealth = 100;
    float WeaponStayTime = 4;
    std::vector<Wave> WaveSetups;
    std::vector<Ref<GameObject>> DefaultNPCSToSpawn;
    static void Describe(Fields<Level>& f) {
        f.Add("EnemyHealth", &Level::EnemyHealth);
        f.Add("WeaponStayTime", &Level::WeaponStayTime);
        f.Add("WaveSetups", &Level::WaveSetups);
        f.Add("DefaultNPCSToSpawn", &Level::DefaultNPCSToSpawn);
    }
};

enum class Mode { A, B };
// Returns the last enumerator, so a mode added after B has to be returned here instead.
constexpr Mode ReflectEnumLast(Mode) { return Mode::B; }

// Mixes scalars, an enum, math types, references, nested lists and an event in one component. A
// new kind of field needs both a member and its Add in Describe.
struct Probe : Component {
    int Int = 0;
    long long Big = 0;
    unsigned Small = 0;
    float Float = 0;
    bool Bool = false;
    Mode Enum = Mode::A;
    std::string Text;
    Vector2 V2;
    Vector3 V3;
    Quaternion Rot;
    Color Tint;
    AnimationCurve Curve;
    AssetPath Sprite;
    std::vector<AssetPath> Sounds;
    Ref<GameObject> Target;
    Ref<Probe> Peer;
    Ref<Transform> Point;
    std::vector<Ref<GameObject>> Targets;
    AssetRef<Level> LevelInfo;
    std::vector<AssetRef<Level>> Levels;
    std::vector<Wave> Waves;
    std::vector<std::vector<int>> Grid;
    Event OnClick;
    static void Describe(Fields<Probe>& f) {
        f.Add("Int", &Probe::Int).Add("Big", &Probe::Big).Add("Small", &Probe::Small);
        f.Add("Float", &Probe::Float).Add("Bool", &Probe::Bool).Add("Enum", &Probe::Enum);
        f.Add("Text", &Probe::Text).Add("V2", &Probe::V2).Add("V3", &Probe::V3).Add("Rot", &Probe::Rot);
        f.Add("Tint", &Probe::Tint).Add("Curve", &Probe::Curve).Add("Sprite", &Probe::Sprite);
        f.Add("Sounds", &Probe::Sounds).Add("Target", &Probe::Target).Add("Peer", &Probe::Peer);
        f.Add("Point", &Probe::Point).Add("Targets", &Probe::Targets).Add("LevelInfo", &Probe::LevelInfo);
        f.Add("Levels", &Probe::Levels).Add("Waves", &Probe::Waves).Add("Grid", &Probe::Grid);
        f.Add("OnClick", &Probe::OnClick);
        f.Method("Ping", &Probe::Ping);
    }
    // Gives event data a method to name; the empty body means a call changes no state.
    void Ping() {}
};

struct Plain : Component {};

// Both references point back into this file: "#root" is the object holding the Probe, and
// "#root/Probe" is that Probe itself.
const char* const kEnemy = R"({"id": "root", "name": "Enemy", "components": [
    {"type": "Probe", "Target": "#root", "Peer": "#root/Probe", "Int": 3}],
  "children": [{"id": "head", "name": "Head"}]})";
const char* const kLevel = R"({"type": "Level", "fields": {"EnemyHealth": 50,
    "WaveSetups": [{"Count": 2, "NPCSToSpawn": ["templates/enemy.json"]}]}})";
const char* const kScene = R"({"name": "Base", "objects": [{"id": "a", "components": [{"type": "Plain"}]}]})";

// The names registered here must match the "type" strings in the fixed files above.
void Setup() {
    Log::SetEcho(false);
    ComponentRegistry::Add<Probe>("Probe");
    ComponentRegistry::Add<Plain>("Plain");
    AssetRegistry::Add<Level>("Level");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The static initialiser runs Setup on the first input only; the comma expression supplies the
    // bool, as Setup returns nothing.
    static bool ready = (Setup(), true);
    (void)ready;
    // The size is passed because the input has no terminator and may contain zero bytes.
    std::string text(reinterpret_cast<const char*>(data), size);

    auto src = std::make_shared<MemorySource>();
    src->Put("templates/enemy.json", kEnemy);
    src->Put("data/level.json", kLevel);
    src->Put("scenes/base.json", kScene);
    src->Put("sprites/a.png", "");
    // The same text sits under four paths, so an input can also refer to itself, for example a
    // template naming templates/input.json.
    src->Put("scenes/input.json", text);
    src->Put("templates/input.json", text);
    src->Put("data/input.json", text);
    src->Put("build.json", text);
    {
        // Declared before the loader, which is built on it; the block ends both locals before
        // validation.
        World world;
        auto loader = std::make_shared<DataLoader>(world, src);
        InstallBuildList(world, loader);
        if (loader->LoadScene("scenes/input.json")) world.Step(0.02);
        // The instance joins whatever the input scene left in this world, and the step runs them
        // together.
        if (GameObject* t = loader->LoadTemplate("templates/input.json")) {
            world.Instantiate(t);
            world.Step(0.02);
        }
        loader->CheckAsset("data/input.json");
        loader->LoadAsset<Level>("data/input.json");
        // The build list comes from the input and may be empty, so index 0 is valid only after
        // this check.
        if (world.scenes.SceneCountInBuildSettings() > 0) world.scenes.LoadSceneNow(0);
    }
    ValidateAssets(src, ktq::GameRules());
    // One process runs many inputs, so messages would otherwise pile up between them.
    Log::Clear();
    return 0;
}

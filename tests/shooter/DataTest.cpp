// The kit's components from designer data: an enemy template whose death event is wired
// by data to an operation of another component (as the game wires its death handler), and
// a bad field reported with its place instead of loading.
#include "engine/data/DataLoader.h"
#include "tests/shooter/ShooterFixture.h"

using namespace shootertest;

namespace {

// Stands for the game's component that takes the kit's death event.
struct DeathCounter : eng::Component {
    int deaths = 0;
    void NPCDie() { ++deaths; }
    // The name given here is what the "method" entry in the template's onDeath list is matched
    // with, so the two strings must stay the same.
    static void Describe(eng::Fields<DeathCounter>& f) { f.Method("NPCDie", &DeathCounter::NPCDie); }
};

// The onDeath entry names a DeathCounter that comes later in the component list, and the head's
// "agent" points up to its parent, so references have to be resolved whatever the order of the
// objects they name.
const char* kEnemy = R"({
  "id": "enemy", "name": "Enemy", "layer": 13,
  "components": [
    {"type": "CharacterController", "center": [0, 1, 0], "radius": 0.4},
    {"type": "Damageable", "hitPoints": 50,
     "onDeath": [{"target": "#enemy", "component": "DeathCounter", "method": "NPCDie"}]},
    {"type": "EnemyAttack", "damage": 2, "attackInterval": 0.5},
    {"type": "EnemyAgent", "shootRange": 12, "attackRange": 25, "listenRange": 25},
    {"type": "DeathCounter"}
  ],
  "children": [
    {"name": "Head", "tag": "Flesh", "layer": 13, "position": [0, 1.7, 0],
     "components": [
       {"type": "SphereCollider", "radius": 0.2},
       {"type": "BodyPart", "damageMultiplier": 3, "headShotSound": "audio/headshot.wav", "agent": "#enemy"}
     ]}
  ]
})";

struct DataShooterTest : ShooterTest {
    std::shared_ptr<eng::MemorySource> files = std::make_shared<eng::MemorySource>();
    DataShooterTest() {
        // Registration comes before any load, because the loader is given component types only by
        // the names written in the JSON.
        eng::RegisterPhysicsComponents();
        kit::RegisterShooterComponents();
        eng::ComponentRegistry::Add<DeathCounter>("DeathCounter");
        // The template refers to this clip by path, so the memory source holds an entry for it as
        // well.
        files->Put("audio/headshot.wav", "RIFF");
        files->Put("templates/enemy.json", kEnemy);
    }
};

}  // namespace

TEST_F(DataShooterTest, TemplateFieldsLoadAndTheDeathEventReachesTheWiredOperation) {
    eng::DataLoader loader(world, files);
    eng::GameObject* tpl = loader.LoadTemplate("templates/enemy.json");
    // The message is guarded because a null result with an empty fault list would otherwise index
    // past its end.
    ASSERT_NE(tpl, nullptr) << (loader.Faults().empty() ? "" : loader.Faults()[0].message);
    Ground();
    eng::GameObject* e = world.Instantiate(tpl, {0, 0, 6}, eng::Quaternion::Identity());
    auto* agent = e->GetComponent<kit::EnemyAgent>();
    auto* attack = e->GetComponent<kit::EnemyAttack>();
    auto* head = e->transform()->Find("Head")->gameObject()->GetComponent<kit::BodyPart>();
    ASSERT_TRUE(agent && attack && head);
    EXPECT_FLOAT_EQ(agent->shootRange, 12);
    EXPECT_FLOAT_EQ(attack->attackInterval, 0.5f);
    EXPECT_EQ(head->agent.Get(), agent) << "the reference points into the copy, not the template";
    Frames(1);
    head->ApplyDamage(20, {0, 0, 1}, {0, 1.6f, 0}, true, false);  // 60 of 50
    // A second hit on a body already dead: deaths, head shots and sounds must all stay at 1. The
    // shot comes from about 6 units away, inside the 15 of the head-shot rule.
    head->ApplyDamage(20, {0, 0, 1}, {0, 1.6f, 0}, true, false);
    EXPECT_EQ(e->GetComponent<DeathCounter>()->deaths, 1);
    EXPECT_EQ(headShots, 1);
    EXPECT_EQ(SoundsOf("audio/headshot.wav"), 1);
}

TEST_F(DataShooterTest, BadFieldIsReportedWithItsPlace) {
    std::string bad = kEnemy;
    // 15 is the length of the text "hitPoints": 50 with its quotes. If that text changes in
    // kEnemy, find returns npos and replace throws, so the test cannot go on with an unbroken
    // template.
    bad.replace(bad.find("\"hitPoints\": 50"), 15, "\"hitPoints\": \"lots\"");
    files->Put("templates/bad.json", bad);
    eng::DataLoader loader(world, files);
    EXPECT_EQ(loader.LoadTemplate("templates/bad.json"), nullptr);
    ASSERT_FALSE(loader.Faults().empty());
    // File and pointer are joined so that the checks below can look for the file's path and the
    // field's name in one string.
    const std::string where = loader.Faults()[0].file + " " + loader.Faults()[0].pointer;
    EXPECT_NE(where.find("templates/bad.json"), std::string::npos) << where;
    EXPECT_NE(where.find("hitPoints"), std::string::npos) << where;
}

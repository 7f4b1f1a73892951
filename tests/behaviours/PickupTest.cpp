// The weapon and health pickup: what it offers over many seeded draws, where its stay time
// comes from and when it vanishes, what the player gets on entry, and what another
// collider's entry does.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>

#include "core/KTQ_Constants.h"
#include "app/RegisterGame.h"
#include "engine/Observe.h"
#include "engine/Random.h"
#include "engine/data/DataLoader.h"
#include "gameplay/KTQ_CustomWeaponPickUp.h"
#include "gameplay/KTQ_GamePlayManager.h"
#include "tests/behaviours/BehaviourFixture.h"

namespace {

// Places pickups in a small world with a player rig, runs frames, and checks the draw between
// health box and weapon, the stay time and what entering the trigger changes. A test usually makes
// a spawner first, whose level definition supplies the stay time when no container does, then gets
// a pickup of a known kind by seeding the random generator. Taking it is a matter of moving the
// pickup onto the player, or the player onto it, and running frames for the entry to be seen.
// Weapon numbers here are positions in the weapon set, while the equipped list holds the number
// minus one.
constexpr const char* kPickupClip = "audio/pickup.wav";

struct Pickup {
    // Reads as false once the object is gone, which is how the tests see a pickup vanish. The
    // plain pointers below give no such sign, so they may be used only while this one holds.
    eng::Ref<eng::GameObject> object;
    KTQ_CustomWeaponPickUp* pick = nullptr;
    std::vector<eng::GameObject*> models;
    eng::GameObject* box = nullptr;
};

struct PickupTest : behaviourtest::BehaviourTest {
    shootertest::PlayerRig rig;
    PickupTest() {
        Ground();
        rig = MakePlayer({0, 0, 0}, 5);
        Frames(1);
    }
    // The weapon is marked as held before it is selected. A failed ASSERT leaves only this helper,
    // so the calling test runs on with the failure recorded.
    void HoldInHand(int position) {
        rig.set->SetHeld(position, true);
        rig.set->StartSelectWeapon(position);
        ASSERT_EQ(rig.set->currentWeapon, position);
    }
    // Wires a complete pickup inside one batch. The model at index k of AllWeapons belongs to
    // weapon number k + 1. No frame is run here, so the caller decides when the draw happens.
    Pickup MakePickup(const eng::Vector3& pos) {
        Pickup p;
        world.BeginBatch();
        auto* go = world.CreateObject("Pickup");
        go->transform()->SetPosition(pos);
        auto* trigger = go->AddComponent<eng::SphereCollider>();
        trigger->isTrigger = true;
        trigger->radius = 1;
        p.pick = go->AddComponent<KTQ_CustomWeaponPickUp>();
        for (int k = 0; k < 5; ++k) {
            auto* model = world.CreateObject("Model" + std::to_string(k + 1), go->transform());
            p.pick->AllWeapons.push_back(model);
            p.models.push_back(model);
        }
        p.box = world.CreateObject("HealthBox", go->transform());
        // The box begins hidden and the five models shown, so a health box that appears, or four
        // models that go, is the pickup's own doing.
        p.box->SetActive(false);
        p.pick->HealthBox = p.box;
        p.pick->healthToAdd = 25;
        p.pick->pickupSound = {kPickupClip};
        world.EndBatch();
        p.object = go;
        return p;
    }
    // A pickup whose first draw makes it a health box (or a weapon): the generator is
    // seeded so that the start routine's first draw gives that kind.
    static void SeedFirstDraw(bool healthBox) {
        // Tries seeds 1, 2, 3 and so on with a generator of its own, leaving the shared one alone
        // until a seed fits.
        for (uint64_t seed = 1;; ++seed) {
            eng::Rng preview(seed);
            // Mirrors the pickup's own first draw: one value in five, 0, means a health box. If
            // the pickup drew differently, the check in MakePickupOfKind would fail.
            if ((preview.Range(0, 5) == 0) == healthBox) {
                eng::Random::InitState(seed);
                return;
            }
        }
    }
    // Nothing else may draw from the shared generator between the seeding and the pickup's start,
    // or the kind would no longer be the one asked for.
    Pickup MakePickupOfKind(bool healthBox, const eng::Vector3& pos) {
        SeedFirstDraw(healthBox);
        Pickup p = MakePickup(pos);
        Frames(8);  // start, 0.11 s for a weapon's choice
        EXPECT_EQ(p.pick->isHealthBox, healthBox);
        return p;
    }
};

TEST_F(PickupTest, AboutOneInFiveIsAHealthBoxAndNoneOffersTheWeaponInHand) {
    MakeSpawner(behaviourtest::LevelWithStayTime(30));
    HoldInHand(3);
    // A fixed seed gives the same 500 draws in every run, so the ranges checked below cannot fail
    // by chance.
    eng::Random::InitState(2024);
    std::vector<Pickup> pickups;
    // Three units apart with a trigger radius of 1 leaves a gap of 1 between neighbours, and the
    // whole row is far from the player, so none is entered.
    for (int i = 0; i < 500; ++i) pickups.push_back(MakePickup({100.0f + float(i) * 3, 0, 100}));
    Frames(8);
    int health = 0;
    std::map<int, int> offered;
    for (auto& p : pickups) {
        ASSERT_TRUE(p.object);
        if (p.pick->isHealthBox) {
            ++health;
            EXPECT_TRUE(p.box->activeSelf());
            continue;
        }
        ++offered[p.pick->WeaponNumber];
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(p.models[size_t(k)]->activeSelf(), k + 1 == p.pick->WeaponNumber) << "only the offered model shows";
    }
    // 500 draws at one in five give about 100 health boxes. The other 400 are shared by the four
    // weapons not in hand, again about 100 for each.
    EXPECT_NEAR(health, 100, 30);
    EXPECT_EQ(offered.count(3), 0u) << "the weapon in hand is never offered";
    for (int w : {1, 2, 4, 5}) EXPECT_NEAR(offered[w], 100, 30) << "weapon " << w;
}

TEST_F(PickupTest, StayTimeComesFromTheContainersLevelElseTheTestDefinition) {
    MakeSpawner(behaviourtest::LevelWithStayTime(9));
    EXPECT_FLOAT_EQ(KTQ_CustomWeaponPickUp::StayTime(), 9) << "no container: the test definition";
    MakeContainer({behaviourtest::LevelWithStayTime(2), behaviourtest::LevelWithStayTime(6)});
    // Levels count from 0, so 1 picks the second definition, with 6 s. Index 5 is past the end of
    // a list of two and falls back to the spawner's 9 s.
    KTQ_Constants::CurrentlySelectedLevel = 1;
    EXPECT_FLOAT_EQ(KTQ_CustomWeaponPickUp::StayTime(), 6);
    KTQ_Constants::CurrentlySelectedLevel = 5;  // no such definition: the scene's own, with a warning
    EXPECT_FLOAT_EQ(KTQ_CustomWeaponPickUp::StayTime(), 9);
    EXPECT_FALSE(LogTexts(eng::LogLevel::Warning).empty());
}

TEST_F(PickupTest, UntakenPickupVanishesAfterTheStayTime) {
    MakeSpawner(behaviourtest::LevelWithStayTime(KTQ_LevelInfo{}.WeaponStayTime));  // 4 s
    for (bool healthBox : {true, false}) {
        SCOPED_TRACE(healthBox ? "health box" : "weapon");
        // Taken before the pickup is made, because MakePickupOfKind already runs 8 frames that
        // count towards the wait.
        const double made = world.clock.time;
        Pickup p = MakePickupOfKind(healthBox, {20, 0, 20});
        // A weapon's wait begins after its 0.11 s choice.
        const double end = made + 4 + (healthBox ? 0 : 0.11);
        // Stops 0.03 s short of the end, at about 3.97 s for a health box and 4.08 s for a weapon,
        // so that a frame's rounding does not count as gone early. The three frames after the loop
        // cross the end.
        while (world.clock.time < end - 0.03) {
            ASSERT_TRUE(p.object) << "gone early at " << world.clock.time - made;
            Frames(1);
        }
        Frames(3);
        EXPECT_FALSE(p.object);
    }
}

TEST_F(PickupTest, KeyLDrawsAgainButThePickupGoesWhenTheFirstWaitEnds) {
    MakeSpawner(behaviourtest::LevelWithStayTime(4));
    const double made = world.clock.time;
    Pickup p = MakePickupOfKind(false, {20, 0, 20});
    Seconds(2);
    // The tap comes a little over 2 s in. The first wait ends near 4.11 s, while one begun by this
    // second draw would run past 6 s, so being gone by 4.2 s tells the two apart.
    world.input.TapKey("L");
    Seconds(1.5);
    ASSERT_TRUE(p.object);
    while (world.clock.time < made + 4.2) Frames(1);
    EXPECT_FALSE(p.object) << "the first stay-time wait ends it, not the second";
}

TEST_F(PickupTest, TakenWeaponIsInHandHeldAndEquippedForTheNextLevel) {
    MakeSpawner(behaviourtest::LevelWithStayTime(30));
    auto* container = MakeContainer({behaviourtest::LevelWithStayTime(30)});
    HoldInHand(1);
    Pickup p = MakePickupOfKind(false, {20, 0, 20});
    // Copied now, because the component goes with the pickup when it is taken.
    const int w = p.pick->WeaponNumber;
    ASSERT_GE(w, 2) << "position 1 is in hand";
    EXPECT_FALSE(rig.weapons[size_t(w)]->haveWeapon);
    // The pickup is brought to the player, so the rig stays where it was. Two frames let the
    // trigger entry be seen and handled.
    p.object->transform()->SetPosition(rig.object->transform()->position());
    Frames(2);
    EXPECT_FALSE(p.object);
    EXPECT_TRUE(rig.weapons[size_t(w)]->haveWeapon);
    EXPECT_EQ(rig.set->currentWeapon, w);
    // The list counts from 0: weapon 4 is kept as 3. The same shift applies to the selected object
    // checked at the end.
    EXPECT_EQ(container->ListofWeaponEquipted, std::vector<int>{w - 1});
    EXPECT_EQ(SoundsOf(kPickupClip), 1);
    // Played as a placed one-shot, at three quarters of full volume, fully spatial, at
    // its natural pitch, audible from 1 to 500 units.
    for (const eng::SoundEvent& s : world.Service<eng::AudioWorld>().Events()) {
        if (s.clip != kPickupClip) continue;
        EXPECT_EQ(s.kind, eng::SoundEvent::AtPoint);
        EXPECT_FLOAT_EQ(s.volume, 0.75f);
        EXPECT_FLOAT_EQ(s.spatialBlend, 1);
        EXPECT_FLOAT_EQ(s.pitch, 1);
        EXPECT_FLOAT_EQ(s.minDistance, 1);
        EXPECT_FLOAT_EQ(s.maxDistance, 500);
    }

    // The next-level action carries the weapon in hand over as the selected one.
    auto* manager = world.CreateObject("Manager")->AddComponent<KTQ_GamePlayManager>();
    manager->KeepCurrentlyweaponToNextLevel();
    EXPECT_EQ(KTQ_Constants::CurrenlySelectedObject, w - 1);
}

TEST_F(PickupTest, HealthBoxHealsBelowFullAndVanishesEitherWay) {
    MakeSpawner(behaviourtest::LevelWithStayTime(30));
    struct Case {
        float hitPoints, expected;
    };
    // 50 + 25 gives 75. At 100 nothing is added, not even up to 125, yet the box is used up all
    // the same.
    for (Case c : {Case{50, 75}, Case{100, 100}}) {
        SCOPED_TRACE(c.hitPoints);
        rig.character->hitPoints = c.hitPoints;
        Pickup p = MakePickupOfKind(true, {20, 0, 20});
        // Counted afresh for each case, since the sound of the first case may still be among the
        // recorded events.
        const int soundsBefore = SoundsOf(kPickupClip);
        p.object->transform()->SetPosition(rig.object->transform()->position());
        Frames(2);
        EXPECT_FALSE(p.object);
        EXPECT_FLOAT_EQ(rig.character->hitPoints, c.expected);
        EXPECT_EQ(SoundsOf(kPickupClip), soundsBefore + 1) << "a health box's sound plays at the pickup";
    }
}

TEST_F(PickupTest, ColliderOnAnotherLayerPlaysTheSoundAndLeavesThePickup) {
    MakeSpawner(behaviourtest::LevelWithStayTime(30));
    auto* container = MakeContainer({behaviourtest::LevelWithStayTime(30)});
    HoldInHand(1);
    Pickup p = MakePickupOfKind(false, {20, 0, 20});
    const int w = p.pick->WeaponNumber;
    world.BeginBatch();
    auto* stone = world.CreateObject("Stone");
    stone->transform()->SetPosition({20, 0.5f, 20});
    stone->AddComponent<eng::SphereCollider>()->radius = 0.2f;
    // Without gravity the stone stays half a unit above the pickup's centre, inside the trigger
    // radius of 1. The player is still at the origin, so the stone is the one that enters.
    stone->AddComponent<eng::Rigidbody>()->useGravity = false;
    world.EndBatch();
    Frames(3);
    EXPECT_TRUE(p.object);
    // The entry sound does not depend on who enters. The checks after it show that handing over
    // the weapon does.
    EXPECT_EQ(SoundsOf(kPickupClip), 1);
    EXPECT_EQ(rig.set->currentWeapon, 1);
    EXPECT_FALSE(rig.weapons[size_t(w)]->haveWeapon);
    EXPECT_TRUE(container->ListofWeaponEquipted.empty());
}

// The weapon is chosen 0.11 s after the pickup starts; a player already standing on it
// (an enemy killed at point-blank range) must not be handed the hands or an equipped -1,
// and the pickup stays to be taken once it shows a weapon.
TEST_F(PickupTest, PlayerOnThePickupBeforeItsWeaponIsChosenGetsNothingYet) {
    MakeSpawner(behaviourtest::LevelWithStayTime(30));
    auto* container = MakeContainer({behaviourtest::LevelWithStayTime(30)});
    HoldInHand(1);
    SeedFirstDraw(false);
    Pickup p = MakePickup(rig.object->transform()->position());
    // Two frames are enough for the entry but shorter than the 0.11 s choice, so WeaponNumber is
    // still 0. Taking it now would equip 0 - 1 = -1.
    Frames(2);
    ASSERT_EQ(p.pick->WeaponNumber, 0) << "still choosing";
    EXPECT_EQ(SoundsOf(kPickupClip), 1) << "the entry was seen";
    EXPECT_TRUE(p.object);
    EXPECT_EQ(rig.set->currentWeapon, 1);
    EXPECT_TRUE(container->ListofWeaponEquipted.empty());

    Frames(8);  // the weapon is shown; walking off and on again takes it
    const int w = p.pick->WeaponNumber;
    ASSERT_GE(w, 2);
    // Standing on the pickup does not take it, only a new entry does. So the player first goes
    // about 14 units off, well outside the trigger, and then comes back.
    rig.object->transform()->SetPosition({10, 0, 10});
    Frames(2);
    rig.object->transform()->SetPosition(p.object->transform()->position());
    Frames(2);
    EXPECT_FALSE(p.object);
    EXPECT_EQ(rig.set->currentWeapon, w);
    EXPECT_EQ(container->ListofWeaponEquipted, std::vector<int>{w - 1});
}

// The gameplay manager instantiates the pickup from its template: each copy shows a model
// of its own and leaves the template as authored.
TEST_F(PickupTest, CopiesOfTheTemplateShowTheirOwnModels) {
    // The template names its components by type, so the game's types must be registered before the
    // loader reads it.
    RegisterGameTypes();
    auto files = std::make_shared<eng::MemorySource>();
    files->Put("audio/pickup.wav", "RIFF");
    // The "#" names point to the ids of the children. Their order in AllWeapons fixes the weapon
    // numbers: "#w1" is weapon 1.
    files->Put("templates/pickup.json", R"({
      "id": "pickup", "name": "PickUp",
      "components": [{"type": "SphereCollider", "isTrigger": true, "radius": 1},
                     {"type": "KTQ_CustomWeaponPickUp", "HealthBox": "#health", "healthToAdd": 250,
                      "pickupSound": "audio/pickup.wav", "AllWeapons": ["#w1", "#w2", "#w3", "#w4", "#w5"]}],
      "children": [{"id": "health", "name": "HealthBox", "active": false}, {"id": "w1", "name": "W1"},
                   {"id": "w2", "name": "W2"}, {"id": "w3", "name": "W3"}, {"id": "w4", "name": "W4"},
                   {"id": "w5", "name": "W5"}]
    })");
    eng::DataLoader loader(world, files);
    eng::GameObject* tpl = loader.LoadTemplate("templates/pickup.json");
    ASSERT_NE(tpl, nullptr) << (loader.Faults().empty() ? "" : loader.Faults()[0].message);
    MakeSpawner(behaviourtest::LevelWithStayTime(30));
    HoldInHand(1);
    std::vector<KTQ_CustomWeaponPickUp*> copies;
    for (int i = 0; i < 2; ++i) {
        // Seeded again for each copy, and its 8 frames are run before the next seeding, so one
        // copy's draws cannot upset the kind of the other.
        SeedFirstDraw(false);
        eng::GameObject* copy = world.Instantiate(tpl, {10.0f * float(i + 1), 0, 0}, eng::Quaternion::Identity());
        copies.push_back(copy->GetComponent<KTQ_CustomWeaponPickUp>());
        ASSERT_NE(copies.back(), nullptr);
        EXPECT_EQ(copies.back()->healthToAdd, 250);
        Frames(8);
    }
    for (KTQ_CustomWeaponPickUp* pick : copies) {
        ASSERT_EQ(pick->AllWeapons.size(), 5u);
        ASSERT_GE(pick->WeaponNumber, 2);
        for (int k = 0; k < 5; ++k) {
            eng::GameObject* model = pick->AllWeapons[size_t(k)].Get();
            ASSERT_NE(model, nullptr);
            // Were the references still those of the template, the copies would show and hide the
            // template's models and overrule each other.
            EXPECT_EQ(model->transform()->parent(), pick->transform()) << "the copy's own model";
            EXPECT_EQ(model->activeSelf(), k + 1 == pick->WeaponNumber);
        }
        EXPECT_EQ(pick->myTransform.Get(), pick->transform());
    }
    for (int k = 1; k <= 5; ++k)
        EXPECT_TRUE(tpl->transform()->Find("W" + std::to_string(k))->gameObject()->activeSelf()) << "template untouched";
}

}  // namespace

// What a pickup tells a watcher of the world (the trace): placed with its kind
// and weapon, then taken or expired, once each.
TEST_F(PickupTest, TellsAWatcherWhenPlacedTakenAndExpired) {
    // A stay time of 4 s is short enough to wait out in the cases where the pickup is left.
    MakeSpawner(behaviourtest::LevelWithStayTime(4));
    std::vector<std::string> told;
    // The watcher writes to a local vector by reference. A missing field comes out as an empty
    // kind or -1, which makes the comparison fail visibly.
    world.Service<eng::Observers>().emit = [&](const char* type, nlohmann::json f) {
        told.push_back(std::string(type) + " " + f.value("kind", "") + " " + std::to_string(f.value("weapon", -1)));
    };
    struct Case {
        bool healthBox, taken;
    };
    for (const Case c : {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
        SCOPED_TRACE(std::string(c.healthBox ? "health box" : "weapon") + (c.taken ? ", taken" : ", left"));
        told.clear();
        rig.character->hitPoints = 50;  // a health box is taken below full health
        Pickup p = MakePickupOfKind(c.healthBox, {20, 0, 20});
        const int w = p.pick->WeaponNumber;
        const std::string what = std::string(c.healthBox ? "health " : "weapon ") + std::to_string(w);
        ASSERT_EQ(told, std::vector<std::string>{"pickupPlaced " + what});
        if (c.taken) p.object->transform()->SetPosition(rig.object->transform()->position());
        // The 4.2 s come on top of the 8 frames already run, which covers the weapon's 0.11 s
        // choice as well as the 4 s wait.
        Seconds(c.taken ? 0.1 : 4.2);
        EXPECT_FALSE(p.object);
        // Comparing the whole list also catches an event told twice, or a taken pickup that is
        // reported as expired too.
        EXPECT_EQ(told, (std::vector<std::string>{"pickupPlaced " + what, (c.taken ? "pickupTaken " : "pickupExpired ") + what}));
    }
    // The world outlives this test body but the vector does not, so the watcher is removed before
    // anything in teardown could call it.
    world.Service<eng::Observers>().emit = nullptr;
}

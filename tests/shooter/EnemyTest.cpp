// The enemy side: the death event raised once and the body removed later, patrol in a
// loop from the first waypoint, shooting only at a player the agent can see, chasing
// a player heard firing within the listening range.
#include "kits/shooter/AimPoint.h"
#include "tests/shooter/ShooterFixture.h"

using namespace shootertest;

TEST_F(ShooterTest, DeathEventRaisedOnceAndBodyRemovedAfterItsTime) {
    Ground();
    Enemy e = MakeEnemy("Grunt", {0, 0, 10});
    e.agent->SetEnabled(false);
    int deaths = 0;
    e.damage->onDeath.AddListener([&] { ++deaths; });
    Frames(2);
    e.damage->ApplyDamage(60, {0, 0, 1}, {0, 1, 0}, true, false);
    EXPECT_EQ(deaths, 0);
    e.damage->ApplyDamage(40, {0, 0, 1}, {0, 1, 0}, true, false);  // exactly 0
    EXPECT_EQ(deaths, 1);
    e.damage->ApplyDamage(40, {0, 0, 1}, {0, 1, 0}, true, false);
    e.head->ApplyDamage(40, {0, 0, 1}, {0, 1, 0}, false, false);
    EXPECT_EQ(deaths, 1) << "hits on the dead raise nothing";
    eng::Ref<eng::GameObject> body = e.object;
    Seconds(1);
    EXPECT_LT(body->transform()->up().y, 0.2f) << "the body has tipped over";
    Seconds(2.9);
    EXPECT_TRUE(body) << "still there before removeBodyAfter (4 s)";
    Seconds(0.2);
    EXPECT_FALSE(body) << "removed after removeBodyAfter";
}

TEST_F(ShooterTest, AgentPatrolsTheRouteInALoopFromTheFirstWaypoint) {
    Ground();
    auto* route = MakeRoute({{0, 0, 0}, {6, 0, 0}, {6, 0, 6}, {0, 0, 6}});
    Enemy e = MakeEnemy("Walker", {3, 0, 3}, route, 2);
    std::vector<int> visited;
    for (int i = 0; i < 1500 && visited.size() < 6; ++i) {
        Frames(1);
        if (visited.empty() || visited.back() != e.agent->currentWaypoint) visited.push_back(e.agent->currentWaypoint);
    }
    EXPECT_EQ(visited, (std::vector<int>{2, 3, 0, 1, 2, 3}));
    EXPECT_EQ(e.agent->mode, kit::EnemyAgent::Mode::Patrol);
    EXPECT_NEAR(e.object->transform()->position().y, 0, 0.1f) << "walks on the ground";
}

TEST_F(ShooterTest, AgentShootsAPlayerItSeesAndNotOneBehindAWall) {
    Ground();
    PlayerRig p = MakePlayer({0, 0, 0});
    Enemy seeing = MakeEnemy("Seeing", {-3, 0, 10});
    Enemy blind = MakeEnemy("Blind", {6, 0, 10});
    Box("Wall", {3, 1.5f, 5}, {2, 3, 0.5f});  // across the blind one's line to the player only
    for (Enemy* e : {&seeing, &blind}) {
        e->attack->damage = 5;
        e->agent->shootRange = 15;
        e->agent->attackRange = 30;
        e->agent->listenRange = 0;
    }
    Seconds(3);
    EXPECT_TRUE(seeing.agent->canSeePlayer);
    EXPECT_FALSE(blind.agent->canSeePlayer);
    int bySeeing = 0, byBlind = 0;
    for (auto& s : kit::Shooter().RecentShots()) {
        bySeeing += s.shooter == "Seeing";
        byBlind += s.shooter == "Blind";
    }
    EXPECT_GE(bySeeing, 2);
    EXPECT_EQ(byBlind, 0);
    EXPECT_LT(p.character->hitPoints, 100);
    EXPECT_GT(blind.agent->sightChecks, 0) << "it did look";
}

TEST_F(ShooterTest, AgentSensesAtAnIntervalNotEveryFrame) {
    Ground();
    MakePlayer({0, 0, 0});
    Enemy e = MakeEnemy("Watcher", {0, 0, 40});  // beyond the attack range: no ray at all
    e.agent->huntPlayer = false;
    Enemy near = MakeEnemy("Near", {4, 0, 25});
    near.agent->attackRange = 30;
    near.agent->shootRange = 0;
    Seconds(2);  // 100 frames
    EXPECT_EQ(e.agent->sightChecks, 0);
    EXPECT_GE(near.agent->sightChecks, 7);
    EXPECT_LE(near.agent->sightChecks, 9);  // every 0.25 s
}

TEST_F(ShooterTest, AgentChasesAPlayerHeardFiringWithinTheListeningRange) {
    Ground();
    PlayerRig p = MakePlayer({0, 0, 0});
    auto* route = MakeRoute({{-30, 0, 40}, {-30, 0, 44}});
    Enemy hears = MakeEnemy("Hears", {-30, 0, 20}, route);  // 36 away: beyond sight (30)
    Enemy deaf = MakeEnemy("Deaf", {30, 0, 20}, route);
    hears.agent->listenRange = 40;
    deaf.agent->listenRange = 20;
    Frames(2);
    world.input.SetKey("1", true);
    Frames(1);
    world.input.SetKey("1", false);
    Seconds(0.5);
    world.input.SetAxis("Mouse Y", 30);  // look up into the sky: a shot that hits nothing
    Frames(1);
    world.input.SetAxis("Mouse Y", 0);
    world.input.SetButton("Fire1", true);
    Frames(2);
    world.input.SetButton("Fire1", false);
    Seconds(1);
    EXPECT_EQ(hears.agent->mode, kit::EnemyAgent::Mode::Chase);
    EXPECT_EQ(deaf.agent->mode, kit::EnemyAgent::Mode::Patrol);
    (void)p;
}

TEST_F(ShooterTest, FollowFlagSendsTheAgentAfterThePlayer) {
    Ground();
    PlayerRig p = MakePlayer({0, 0, 0});
    auto* route = MakeRoute({{50, 0, 50}, {52, 0, 50}});
    Enemy e = MakeEnemy("Hunter", {50, 0, 50}, route);
    e.agent->shootRange = 0;
    Seconds(1);
    EXPECT_EQ(e.agent->mode, kit::EnemyAgent::Mode::Patrol);
    e.agent->huntPlayer = true;
    Seconds(5);
    EXPECT_EQ(e.agent->mode, kit::EnemyAgent::Mode::Chase);
    EXPECT_LT(eng::Vector3::Distance(e.object->transform()->position(), p.object->transform()->position()), 55);
}

// The chest enemies aim at is where the physics has the player's capsule: its
// centre turned and scaled with the player. A player turned a quarter round with
// its capsule set off to one side is still hit by a shot without spread (aiming at
// the unturned centre would pass beside the capsule).
TEST_F(ShooterTest, EnemiesAimAtTheCapsuleWhereThePhysicsPutsIt) {
    Ground();
    PlayerRig p = MakePlayer({0, 0, 0});
    auto* cc = p.object->GetComponent<eng::CharacterController>();
    cc->center = {0.8f, 1, 0};
    p.object->transform()->SetEulerAngles({0, 90, 0});
    p.object->transform()->SetLocalScale({1, 1.5f, 1});
    eng::Vector3 chest = kit::ChestPoint(*p.object);
    // Turned 90 degrees about Y: local +X points along world -Z; y scaled by 1.5.
    EXPECT_NEAR(chest.x, 0, 1e-4f);
    EXPECT_NEAR(chest.z, -0.8f, 1e-4f);
    EXPECT_NEAR(chest.y, 1.5f + 2 * 1.5f * 0.2f, 1e-4f);

    eng::GameObject* bare = world.CreateObject("NoCapsule");
    bare->transform()->SetPosition({2, 0, 3});
    eng::Vector3 b = kit::ChestPoint(*bare);
    EXPECT_NEAR(b.y, kit::kChestHeightWithoutCapsule, 1e-6f);

    Enemy e = MakeEnemy("Shooter", {0, 0, 12});
    Frames(1);
    float before = p.character->hitPoints;
    ASSERT_TRUE(e.attack->TryAttack(*p.character, e.agent->EyePosition()));
    ASSERT_FALSE(kit::Shooter().RecentShots().empty());
    const kit::ShotRecord& shot = kit::Shooter().RecentShots().back();
    EXPECT_TRUE(shot.hitCharacter) << "hit " << shot.hitObject;
    EXPECT_LT(p.character->hitPoints, before);
}

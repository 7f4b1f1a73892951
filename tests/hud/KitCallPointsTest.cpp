// The shooter kit driving the level interface through its call points, with the kit's
// real weapon, body part and player: cross-hair, auto-fire from the saved switch, the
// slow-motion head shot, the revive offer healing the rig's player, and the death.
#include <gtest/gtest.h>

#include "engine/physics/Physics.h"
#include "kits/shooter/BodyPart.h"
#include "kits/shooter/Damageable.h"
#include "tests/hud/HudTestSupport.h"

using hudtest::HudTest;

TEST_F(HudTest, TheKitsWeaponBodyPartAndPlayerReachTheInterface) {
    BuildLevel({.rig = true});
    auto* ground = Obj("Ground");
    ground->transform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<eng::BoxCollider>()->size = {400, 1, 400};
    auto* target = Obj("Target");
    target->tag = kit::kFleshTag;
    target->layer = kit::kEnemyLayer;
    target->transform()->SetPosition({0, 1, 10});
    target->AddComponent<eng::BoxCollider>()->size = {1, 2, 1};
    target->AddComponent<kit::Damageable>()->hitPoints = 1e9f;
    Seconds(0.3);  // the start-up routine restored the switch (on by default)
    weaponSet->StartSelectWeapon(1);
    Seconds(0.5);

    // Aim ray on a live target: red cross-hair, automatic fire while the switch is on.
    look->LookAt({0, 1, 10});
    Frames(2);
    EXPECT_EQ(cross->color, eng::Color(1, 0, 0, 1));
    EXPECT_TRUE(weapon->autoFire);
    Frames(10);
    EXPECT_GT(kit::Shooter().LastShotId(), 0u) << "the weapon fired by itself";
    ASSERT_TRUE(autoToggle->Click());  // switched off
    Frames(1);
    EXPECT_FALSE(weapon->autoFire);
    // Aim ray on the ground: green.
    look->LookAt({3, 0, 3});
    Frames(1);
    EXPECT_EQ(cross->color, eng::Color(0, 1, 0, 1));

    // A slow-motion head-shot kill counts.
    auto* grunt = Obj("Grunt");
    grunt->transform()->SetPosition({0, 0, 5});
    grunt->AddComponent<kit::Damageable>()->hitPoints = 5;
    auto* headObj = world.CreateObject("Grunt Head", grunt->transform());
    headObj->transform()->SetLocalPosition({0, 1.7f, 0});
    auto* head = headObj->AddComponent<kit::BodyPart>();
    head->headShotSound = {"audio/headshot.wav"};
    head->slowMotionChance = 1;
    head->slowMotionTime = 0.1f;
    head->ApplyDamage(10, {0, 0, 1}, {0, 1.6f, 0}, true, false);
    EXPECT_EQ(gui->HeadShortCount, 1);
    EXPECT_EQ(headShort->text, "1/3");
    Seconds(0.5);

    // The revive offer heals the player the main camera's control names.
    player->hitPoints = 20;
    player->ApplyDamage(5);
    ASSERT_TRUE(Visible("RevivePannel"));
    ASSERT_EQ(KTQ_GUI_Manager::KitPlayer(), player);
    gui->RewadedWatchedSuccessfully();
    EXPECT_FLOAT_EQ(player->hitPoints, 65);

    // Its death fails the level.
    player->ApplyDamage(100);
    Seconds(1.1);
    EXPECT_TRUE(Visible("LevelFailedFinal"));
}

// The head shot that kills the last enemy is reported before the kill, so the clearance's
// head-shot bonus pays for it.
TEST_F(HudTest, AHeadShotOnTheLastKillIsPaidInTheBonus) {
    BuildLevel({.levels = {hudtest::Definition(90, 1, {1})}});
    StartSpawner();
    Seconds(0.3);
    StartLevel();
    auto* grunt = Obj("Grunt");
    grunt->transform()->SetPosition({0, 0, 5});
    auto* body = grunt->AddComponent<kit::Damageable>();
    body->hitPoints = 5;
    body->onDeath.AddListener([this] { gui->Enemykilled(); });
    auto* headObj = world.CreateObject("Grunt Head", grunt->transform());
    auto* head = headObj->AddComponent<kit::BodyPart>();
    head->headShotSound = {"audio/headshot.wav"};
    head->slowMotionChance = 1;
    head->ApplyDamage(10, {0, 0, 1}, {0, 1.6f, 0}, true, false);
    EXPECT_FALSE(KTQ_GamePlayManager::GameStarted) << "the kill cleared the level";
    EXPECT_EQ(bonusText->text, "10 x 1");
    EXPECT_EQ(Coins(), 300 + 160);
}

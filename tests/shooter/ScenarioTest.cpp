// A whole fight driven only by scripted input (mouse axes, "Fire1", digit keys): a
// player with two weapons kills three patrolling enemies with head shots and body shots
// (one of them by auto-shoot), then a fourth enemy kills the player, who stands still.
// Every call point of the kit is seen. The same play run twice gives the same trace.
#include <sstream>

#include "tests/shooter/ShooterFixture.h"

using namespace shootertest;

namespace {

struct Fight : ShooterTest {
    void TestBody() override {}

    PlayerRig p;
    std::vector<Enemy> enemies;
    std::vector<int> deaths;
    int autoShootReads = 0;

    void Build() {
        Ground();
        p = MakePlayer({0, 0, 0});
        p.character->reviveOffer = true;
        kit::Weapon* rifle = p.weapons[1];
        rifle->damage = 25;
        rifle->fireRate = 0.15f;
        kit::Weapon* pistol = p.weapons[2];
        pistol->damage = 40;
        pistol->fireRate = 0.3f;
        pistol->automatic = false;
        p.set->SetHeld(2, true);  // what the game does for an equipped weapon
        auto* route = MakeRoute({{-5, 0, 10}, {5, 0, 10}, {5, 0, 14}, {-5, 0, 14}});
        for (int i = 0; i < 3; ++i) {
            Enemy e = MakeEnemy(std::string(1, char('A' + i)), route->Point(i), route, i);
            e.attack->damage = 1;
            deaths.push_back(0);
            e.damage->onDeath.AddListener([this, i] { ++deaths[size_t(i)]; });
            enemies.push_back(e);
        }
        auto& hooks = kit::Shooter().hooks;
        hooks.autoShootEnabled = [this] {
            ++autoShootReads;
            return autoShoot;
        };
    }

    // Turns towards `target` and, once on it, fires (holding "Fire1", or tapping it for a
    // semi-automatic weapon; nothing when auto-shoot does the firing) until `done`.
    bool Engage(const std::function<eng::Vector3()>& target, const std::function<bool()>& done, bool semi,
                bool byAutoShoot, double maxSeconds = 15) {
        bool pressed = false;
        for (int i = 0; i < int(maxSeconds / 0.02) && !done(); ++i) {
            float err = AimAt(world, *p.look, target());
            bool fire = !byAutoShoot && err < 0.3f;
            if (semi) fire = fire && !pressed;
            world.input.SetButton("Fire1", fire);
            pressed = fire;
            Frames(1);
        }
        world.input.SetButton("Fire1", false);
        world.input.SetAxis("Mouse X", 0);
        world.input.SetAxis("Mouse Y", 0);
        return done();
    }

    void SelectByKey(const std::string& key) {
        world.input.TapKey(key);
        Seconds(0.4);
    }

    std::string Play() {
        Build();
        Frames(2);
        // Look at the ground first: the aim ray meets something that is not a target.
        for (int i = 0; i < 10; ++i) {
            AimAt(world, *p.look, {0, 0, 3});
            Frames(1);
        }
        SelectByKey("1");
        auto head = [this](int i) { return [this, i] { return enemies[size_t(i)].head->transform()->position(); }; };
        auto torso = [this](int i) { return [this, i] { return enemies[size_t(i)].torso->transform()->position(); }; };
        auto dead = [this](int i) { return [this, i] { return deaths[size_t(i)] > 0; }; };
        EXPECT_TRUE(Engage(head(0), dead(0), false, false)) << "rifle, head shots on A";
        SelectByKey("2");
        EXPECT_TRUE(Engage(torso(1), dead(1), true, false)) << "pistol, body shots on B";
        autoShoot = true;
        EXPECT_TRUE(Engage(head(2), dead(2), true, true)) << "pistol by auto-shoot, head shot on C";
        autoShoot = false;

        // A fresh enemy against a player who does nothing.
        Seconds(1);
        Enemy killer = MakeEnemy("D", {0, 0, 8});
        killer.attack->damage = 20;
        killer.attack->attackInterval = 0.5f;
        for (int i = 0; i < 1000 && !p.character->IsDead(); ++i) Frames(1);

        std::ostringstream trace;
        for (auto& s : kit::Shooter().RecentShots())
            trace << s.id << ' ' << s.shooter << ' ' << s.hitObject << ' ' << s.time << '\n';
        trace << p.character->hitPoints << ' ' << p.object->transform()->position().x << '\n';
        return trace.str();
    }
};

}  // namespace

TEST(ShooterScenario, PlayerKillsThreeEnemiesThenIsKilledAndEveryCallPointIsSeen) {
    Fight f;
    f.Play();
    EXPECT_EQ(f.deaths, (std::vector<int>{1, 1, 1})) << "each death event once";
    EXPECT_EQ(f.headShots, 2);
    EXPECT_EQ(f.headShotParts, (std::vector<std::string>{"A Head", "C Head"}));
    EXPECT_EQ(f.SoundsOf(kHeadShotClip), 2);
    EXPECT_GT(f.detected, 0);
    EXPECT_GT(f.undetected, 0);
    EXPECT_GT(f.autoShootReads, 0);
    EXPECT_TRUE(f.p.character->IsDead());
    EXPECT_GE(f.reviveOffers, 1);
    for (float hp : f.hitPointsAtOffer) EXPECT_LT(hp, 30);
    EXPECT_EQ(f.levelFailures, 1);
    int playerHits = 0, enemyHitsOnPlayer = 0;
    for (auto& s : kit::Shooter().RecentShots()) {
        playerHits += s.byPlayer && s.hitCharacter;
        enemyHitsOnPlayer += !s.byPlayer && s.hitObject == "Player";
    }
    EXPECT_GE(playerHits, 1);
    EXPECT_GE(enemyHitsOnPlayer, 1);
}

TEST(ShooterScenario, SamePlayGivesTheSameTrace) {
    std::string first, second;
    {
        Fight f;
        first = f.Play();
    }
    {
        Fight f;
        second = f.Play();
    }
    EXPECT_EQ(first, second);
    EXPECT_FALSE(first.empty());
}

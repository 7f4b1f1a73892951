// The head-shot rule of body parts: a killing player shot from less than 15 units, not
// an explosion, on a part with a head-shot sound; sound at 0.6, slow motion for the
// part's time, the game's call point with the part; at most once per part.
#include "tests/shooter/ShooterFixture.h"

#include "engine/Time.h"

using namespace shootertest;

namespace {

// Checks when a hit on a body part counts as a head shot, and what follows from it. A table of
// cases varies one condition at a time through a shared test body, and separate tests cover
// repeated hits, the slow-motion timer and explosions. Results are read from the fixture's
// head-shot counter, the sounds played and the global time scale. The enemies' agents are switched
// off so that they don't act during a test.
struct HeadCase {
    const char* what;
    float distance;
    bool explosion, byPlayer, lethal, onHead;
    bool headShot;
};

class HeadShotRule : public ShooterTest, public ::testing::WithParamInterface<HeadCase> {};

}  // namespace

TEST_P(HeadShotRule, Table) {
    const HeadCase c = GetParam();
    Ground();
    Enemy e = MakeEnemy("Grunt", {0, 0, 20});
    e.agent->SetEnabled(false);
    Frames(1);
    kit::BodyPart* part = c.onHead ? e.head : e.torso;
    eng::Vector3 at = part->transform()->position();
    // The hit does 10 damage: it brings 10 hit points to zero, while 1000 leaves the enemy alive.
    e.damage->hitPoints = c.lethal ? 10 : 1000;
    // The shot's origin is set back from the part against its +Z direction, so the distance to the
    // part is exactly the one in the table.
    part->ApplyDamage(10, {0, 0, 1}, at - eng::Vector3(0, 0, c.distance), c.byPlayer, c.explosion);
    EXPECT_EQ(headShots, c.headShot ? 1 : 0) << c.what;
    EXPECT_EQ(SoundsOf(kHeadShotClip), c.headShot ? 1 : 0) << c.what;
    EXPECT_EQ(kit::Shooter().SlowMotionActive(), c.headShot) << c.what;
    // The part list is read only when a head shot is expected; at(0) would throw on an empty one.
    if (c.headShot) {
        EXPECT_EQ(headShotParts.at(0), "Grunt Head");
        float volume = 0;
        SoundsOf(kHeadShotClip, &volume);
        EXPECT_FLOAT_EQ(volume, 0.6f);
    }
}

// The first row meets every condition and the later ones change one each. The pair 14.9 and 15
// fixes the limit as strictly less than 15.
INSTANTIATE_TEST_SUITE_P(Table, HeadShotRule,
                         ::testing::Values(HeadCase{"close kill", 5, false, true, true, true, true},
                                           HeadCase{"14.9 units", 14.9f, false, true, true, true, true},
                                           HeadCase{"15 units", 15, false, true, true, true, false},
                                           HeadCase{"explosion", 5, true, true, true, true, false},
                                           HeadCase{"not the player", 5, false, false, true, true, false},
                                           HeadCase{"not a kill", 5, false, true, false, true, false},
                                           HeadCase{"no head-shot sound", 5, false, true, true, false, false}));

TEST_F(ShooterTest, HeadShotAtMostOncePerPartWhateverTheRoll) {
    Ground();
    Enemy a = MakeEnemy("A", {0, 0, 5});
    Enemy b = MakeEnemy("B", {3, 0, 5});
    a.agent->SetEnabled(false);
    b.agent->SetEnabled(false);
    a.head->slowMotionChance = 0;  // the roll fails: sound, no slow motion, no call
    Frames(1);
    // About 5 units from A and 5.8 from B, so both are close enough.
    eng::Vector3 from(0, 1.6f, 0);
    a.damage->hitPoints = 5;
    a.head->ApplyDamage(10, {0, 0, 1}, from, true, false);
    a.head->ApplyDamage(10, {0, 0, 1}, from, true, false);
    EXPECT_EQ(SoundsOf(kHeadShotClip), 1);
    EXPECT_EQ(headShots, 0);
    EXPECT_FALSE(kit::Shooter().SlowMotionActive());
    b.damage->hitPoints = 5;
    b.head->ApplyDamage(10, {0, 0, 1}, from, true, false);
    b.head->ApplyDamage(10, {0, 0, 1}, from, true, false);
    // The count runs over the whole test: one sound from A and one from B, with the repeated hits
    // adding none.
    EXPECT_EQ(SoundsOf(kHeadShotClip), 2);
    EXPECT_EQ(headShots, 1);
}

TEST_F(ShooterTest, SlowMotionLowersTheTimeScaleForItsTimeThenRestoresIt) {
    Ground();
    Enemy e = MakeEnemy("Grunt", {0, 0, 5});
    e.agent->SetEnabled(false);
    e.head->slowMotionTime = 0.5f;
    Frames(1);
    e.damage->hitPoints = 1;
    e.head->ApplyDamage(10, {0, 0, 1}, {0, 1.6f, 0}, true, false);
    EXPECT_LT(eng::Time::TimeScale(), 1);
    // Counted in real time, not scaled time: 0.48 s stops just short of the 0.5 s end, and the
    // next 0.04 s passes it.
    Seconds(0.48);
    EXPECT_LT(eng::Time::TimeScale(), 1) << "0.48 real seconds in";
    Seconds(0.04);
    EXPECT_FLOAT_EQ(eng::Time::TimeScale(), 1) << "restored after 0.5 real seconds";
}

TEST_F(ShooterTest, SlowMotionLeavesAPauseThatCameMeanwhile) {
    kit::Shooter().StartSlowMotion(0.2f);
    Frames(2);
    eng::Time::SetTimeScale(0);  // the revive offer pauses
    // The 0.2 s run out during the pause. The timer must still end at time scale 0, but without
    // setting the scale back to 1, which would undo the pause.
    Seconds(0.5);
    EXPECT_FLOAT_EQ(eng::Time::TimeScale(), 0);
    EXPECT_FALSE(kit::Shooter().SlowMotionActive());
}

TEST_F(ShooterTest, ExplosionHurtsButNeverCountsAsAHeadShot) {
    Ground();
    Enemy e = MakeEnemy("Grunt", {0, 0, 5});
    e.agent->SetEnabled(false);
    Frames(1);
    e.damage->hitPoints = 10;
    // The blast is half a unit from the enemy at head height, and the count is 1 although the
    // enemy has both a head and a torso part.
    EXPECT_EQ(kit::Explode({0, 1.7f, 4.5f}, 3, 100, true), 1);
    EXPECT_TRUE(e.damage->dead);
    EXPECT_EQ(headShots, 0);
    EXPECT_EQ(SoundsOf(kHeadShotClip), 0);
}

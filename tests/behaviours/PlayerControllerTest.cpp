// The alternative player controller on the engine's character capsule and the weapon-rig
// kit: fall damage, health text and pain flash, the jump interval, the head-room check,
// running only forward, input switched off, ladders, hurt sounds and death.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/RegisterGame.h"
#include "engine/animator/Animator.h"
#include "engine/data/DataLoader.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "gameplay/playercontroller.h"
#include "kits/weaponrig/WeaponRig.h"
#include "tests/behaviours/BehaviourFixture.h"

namespace {

// The controller's mask is built from this bit alone (1 << 8 = 256), and the ceiling box is put on
// the same layer. The player sits on layer 11, outside the mask, so its own capsule cannot count
// as an obstacle overhead.
constexpr int kCeilingLayer = 8;

// The pointers own nothing and are overwritten by each MakeController call. Once a test destroys
// the player, those into the rig must not be read until the next call. The canvas has no parent,
// so it outlives the player.
struct ControllerTest : behaviourtest::BehaviourTest {
    eng::GameObject* player = nullptr;
    playercontroller* pc = nullptr;
    eng::CharacterController* cc = nullptr;
    eng::GameObject* camera = nullptr;
    kit::CameraLook* look = nullptr;
    kit::BodyTurn* turn = nullptr;
    kit::WeaponInventory* inventory = nullptr;
    eng::AudioSource* moveSrc = nullptr;
    eng::AudioSource* src2 = nullptr;
    eng::Text* text = nullptr;
    eng::Image* flash = nullptr;
    eng::Animator* weaponAnim = nullptr;

    ControllerTest() { Ground(); }

    // The player standing at `pos` (y = 0 is on the ground), facing +Z, camera at eye height.
    void MakeController(const eng::Vector3& pos) {
        // Objects, components and references are all put in place before EndBatch, so the rig is
        // complete when the batch closes. Keep new wiring inside the batch.
        world.BeginBatch();
        player = world.CreateObject("Player");
        player->layer = 11;
        player->transform()->SetPosition(pos);
        cc = player->AddComponent<eng::CharacterController>();
        // Centre 1 minus half of height 2 is 0, so the capsule's foot is at the object's own
        // position and y = 0 stands on the ground.
        cc->center = {0, 1, 0};
        cc->height = 2;
        cc->radius = 0.4f;
        turn = player->AddComponent<kit::BodyTurn>();
        inventory = player->AddComponent<kit::WeaponInventory>();
        camera = world.CreateObject("Main Camera", player->transform());
        camera->tag = "MainCamera";
        camera->transform()->SetLocalPosition({0, 1.75f, 0});
        look = camera->AddComponent<kit::CameraLook>();
        auto* weapons = world.CreateObject("WeaponRoot", camera->transform());
        weaponAnim = weapons->AddComponent<eng::Animator>();
        auto* s1 = world.CreateObject("Steps", player->transform());
        moveSrc = s1->AddComponent<eng::AudioSource>();
        auto* s2 = world.CreateObject("Voice", player->transform());
        src2 = s2->AddComponent<eng::AudioSource>();
        auto* ui = world.CreateObject("Canvas");
        text = world.CreateObject("Health", ui->transform())->AddComponent<eng::Text>();
        flash = world.CreateObject("Pain", ui->transform())->AddComponent<eng::Image>();
        pc = player->AddComponent<playercontroller>();
        // One transform serves as both view camera and recoil camera, so the CameraLook on it
        // receives the recoil that the hurt test reads.
        pc->mycamera = camera->transform();
        pc->recoilCamera = camera->transform();
        pc->weaponroot = weapons->transform();
        pc->healthtext = text;
        pc->painflashtexture = flash;
        pc->myAudioSource = moveSrc;
        pc->myAudioSource2 = src2;
        pc->jumpclip = {"audio/jump.wav", 0.3f};
        pc->landclip = {"audio/land.wav", 0.3f};
        pc->walkloop = {"audio/walk.wav"};
        pc->runloop = {"audio/run.wav"};
        pc->mask = 1 << kCeilingLayer;
        world.EndBatch();
    }
    // Counts over the whole event log, which keeps growing through a test, so a caller that wants
    // one frame's sounds compares the count before and after it. The source id is matched too,
    // because the jump clip plays on two sources.
    int OneShots(eng::AudioSource* src, const std::string& clip) {
        int n = 0;
        for (auto& e : world.Service<eng::AudioWorld>().Events())
            if (e.kind == eng::SoundEvent::OneShot && e.source == src->Id() && e.clip == clip) ++n;
        return n;
    }
    // Holds the button for one frame and releases it for another, so the next call is seen as a
    // new press. Each call toggles the posture at most once and costs two frames.
    void PressCrouch() {
        world.input.SetButton("Crouch", true);
        Frames(1);
        world.input.SetButton("Crouch", false);
        Frames(1);
    }
};

// Landing after 2.75 + 0.25 = 3 s costs 3 x 10 x 2 = 60 points, while 1.75 + 0.25 = 2 s costs
// nothing, so a fall of 2 s is still free.
TEST_F(ControllerTest, HardLandingDealsAirTimeTimesFallDamageTwice) {
    struct Case {
        float airBefore, expectedDamage;
    };
    // Frames of 0.25 s: the landing frame adds one more 0.25 s of air time first.
    for (Case c : {Case{2.75f, 60}, Case{1.75f, 0}}) {
        SCOPED_TRACE(c.airBefore + 0.25f);
        // Just above the ground: the capsule starts in the air and lands within the single step
        // below, so no further air time is added to the value set by hand.
        MakeController({0, 0.05f, 0});
        // Regeneration would otherwise add health in the same step and blur the damage.
        pc->regen = 0;
        pc->falldamage = 10;
        pc->airTime = c.airBefore;
        world.Step(0.25);
        ASSERT_TRUE(cc->isGrounded());
        EXPECT_FLOAT_EQ(pc->hitpoints, 1000 - c.expectedDamage);
        // The next case builds its player on the same spot, so this one has to go first.
        world.DestroyImmediate(player);
    }
}

TEST_F(ControllerTest, HealthTextRoundsHalvesToEvenAndPainFlashUsesTheFixedDivisor) {
    struct Case {
        float hitpoints;
        const char* text;
    };
    MakeController({0, 0, 0});
    pc->regen = 0;
    // 985 of 1000 is 98.5 percent and shows 98, while 995 is 99.5 and shows 100. Rounding halves
    // upwards would give 99 for the first, so these two values together pin the rule.
    for (Case c : {Case{985, "98"}, Case{995, "100"}, Case{1000, "100"}, Case{500, "50"}}) {
        SCOPED_TRACE(c.hitpoints);
        pc->hitpoints = c.hitpoints;
        // Gives the overlay time to settle to within 0.001 of its target. With regen at 0 the
        // health stays put meanwhile.
        Seconds(5);
        EXPECT_EQ(text->text, c.text);
        EXPECT_NEAR(flash->color.a, 1 - c.hitpoints / 1000, 1e-3f);
    }
    // Health is still 500 from the last case. Measured against the new maximum the overlay would
    // be 1 - 500 / 500 = 0, whereas the fixed 1000 keeps it at 0.5.
    pc->maxhitpoints = 500;  // the overlay still reads against 1000
    Seconds(5);
    EXPECT_NEAR(flash->color.a, 0.5f, 1e-3f);
}

TEST_F(ControllerTest, RegenerationRunsBelowTheMaximumWithoutClamp) {
    MakeController({0, 0, 0});
    // One point below the maximum still earns a full frame of regeneration: 999 + 2 = 1001, not
    // 1000. The second frame starts above the maximum and adds nothing.
    pc->hitpoints = 999;
    Frames(1);  // +100 x 0.02
    EXPECT_FLOAT_EQ(pc->hitpoints, 1001);
    Frames(1);
    EXPECT_FLOAT_EQ(pc->hitpoints, 1001);
}

// The capsule reports grounded only after its first move, so the very first frame counts
// as airborne too: the first jump waits the interval after it as well (and never comes
// before 1.2 s).
TEST_F(ControllerTest, HeldJumpWaitsTheIntervalAfterTheLastAirborneFrame) {
    MakeController({0, 0, 0});
    // Held for the whole test, so the second jump also shows that no new press is needed.
    world.input.SetButton("Jump", true);
    std::vector<double> jumps, lastAirborneBefore;
    double lastAirborne = -1;
    // The cap of 300 frames, 6 s of game time, makes a controller that never jumps fail at the
    // size check instead of looping for ever.
    for (int i = 0; i < 300 && jumps.size() < 2; ++i) {
        const int before = OneShots(moveSrc, "audio/jump.wav");
        // Read before the frame, because the controller acts on the state its previous move left.
        // The take-off frame therefore counts as grounded although it ends in the air.
        const bool wasAirborne = !cc->isGrounded();
        Frames(1);
        if (wasAirborne) {
            lastAirborne = world.clock.time;
            EXPECT_NEAR(pc->nextjump, lastAirborne + 1.5, 1e-4) << "each airborne frame pushes the next jump";
        } else if (OneShots(moveSrc, "audio/jump.wav") > before) {
            jumps.push_back(world.clock.time);
            // Kept per jump, since the airborne frames after take-off overwrite lastAirborne.
            lastAirborneBefore.push_back(lastAirborne);
            EXPECT_TRUE(weaponAnim->GetBool("jump"));
        } else {
            EXPECT_FALSE(weaponAnim->GetBool("jump")) << "a grounded frame without a jump clears it";
        }
    }
    // Must stop the test on failure, as the lines below index both jumps.
    ASSERT_EQ(jumps.size(), 2u);
    EXPECT_GT(jumps[0], 1.2);
    EXPECT_GT(lastAirborneBefore[1], jumps[0]) << "the first jump left the ground";
    for (size_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        // The first frame whose time is strictly past the last airborne frame + 1.5 s.
        EXPECT_GT(jumps[k], lastAirborneBefore[k] + 1.5);
        // Frames are 0.02 s long, so the first one past the limit is at most that late; 0.03
        // leaves a little for rounding.
        EXPECT_LT(jumps[k], lastAirborneBefore[k] + 1.5 + 0.03);
    }
    // A take-off speed of 2 against gravity 20 keeps the player up for about 0.2 s, so the jumps
    // lie about 1.7 s apart. Counting from the previous jump would give about 1.5 and fail here.
    EXPECT_GT(jumps[1] - jumps[0], 1.5 + 0.1) << "counted from the landing, not from the previous jump";
    // The take-off plays the jump clip on the second source too.
    EXPECT_EQ(OneShots(src2, "audio/jump.wav"), 2);
}

TEST_F(ControllerTest, CrouchNeedsHeadRoomBothWays) {
    struct Case {
        bool ceiling, startCrouched, expectCrouched;
    };
    // Without a ceiling the press flips the posture; under one it leaves the posture as it was,
    // even when the player is standing and wants to go down.
    for (Case c : {Case{false, false, true}, Case{false, true, false}, Case{true, false, false}, Case{true, true, true}}) {
        SCOPED_TRACE(testing::Message() << "ceiling " << c.ceiling << " crouched " << c.startCrouched);
        eng::GameObject* ceiling = nullptr;
        // The gap of 2.1 lets the standing capsule, 2 high, fit without touching, so only the
        // head-room check can refuse the press.
        if (c.ceiling) ceiling = Box("Ceiling", {0, 2.6f, 0}, {4, 1, 4}, "Untagged", kCeilingLayer);  // bottom at 2.1
        MakeController({0, 0, 0});
        // Sets the starting posture directly, since a press under the ceiling would be refused.
        // The three frames that follow let the capsule settle before the real press.
        pc->crouching = c.startCrouched;
        Frames(3);
        PressCrouch();
        EXPECT_EQ(pc->crouching, c.expectCrouched);
        EXPECT_FLOAT_EQ(cc->height, c.expectCrouched ? 1 : 2);
        // The centre drops with the height: 0.5 - 1 / 2 = 0, so the foot stays on the ground in
        // both postures.
        EXPECT_FLOAT_EQ(cc->center.y, c.expectCrouched ? 0.5f : 1);
        Seconds(2);
        EXPECT_NEAR(camera->transform()->localPosition().y, c.expectCrouched ? 0.9f : 1.75f, 1e-3f)
            << "the camera eases to the posture's height";
        world.DestroyImmediate(player);
        if (ceiling) world.DestroyImmediate(ceiling);
    }
}

TEST_F(ControllerTest, RunsOnlyForwardAndNeverWhileCrouching) {
    struct Case {
        float h, v;
        bool crouched, expectRunning;
    };
    // The run button is held in all four cases, so only the axes and the posture decide. Backward
    // and sideways movement keep the walking speed of 4, and crouching forward gives 1.
    for (Case c : {Case{0, 1, false, true}, Case{0, -1, false, false}, Case{1, 0, false, false},
                   Case{0, 1, true, false}}) {
        SCOPED_TRACE(testing::Message() << "h " << c.h << " v " << c.v << " crouched " << c.crouched);
        MakeController({0, 0, 0});
        pc->crouching = c.crouched;
        world.input.SetAxis("Horizontal", c.h);
        world.input.SetAxis("Vertical", c.v);
        world.input.SetButton("Fire2", true);
        Frames(20);
        EXPECT_EQ(pc->running, c.expectRunning);
        EXPECT_FLOAT_EQ(pc->speed, c.expectRunning ? 8 : (c.crouched ? 1 : 4));
        world.DestroyImmediate(player);
    }
}

TEST_F(ControllerTest, MovementLoopFollowsTheGaitAndPausesAtRest) {
    MakeController({0, 0, 0});
    struct Step {
        float v;
        bool fire2;
        const char* clip;
        bool playing;
    };
    // The steps run in order on one player, so each tests the change from the step before. The
    // third returns to walking before the stop, which is why the paused source still holds the
    // walk clip.
    for (Step st : {Step{1, false, "audio/walk.wav", true}, Step{1, true, "audio/run.wav", true},
                    Step{1, false, "audio/walk.wav", true}, Step{0, false, "audio/walk.wav", false}}) {
        SCOPED_TRACE(testing::Message() << "v " << st.v << " fire2 " << st.fire2);
        world.input.SetAxis("Vertical", st.v);
        world.input.SetButton("Fire2", st.fire2);
        Frames(10);
        EXPECT_EQ(moveSrc->clip.path, st.clip);
        EXPECT_EQ(moveSrc->isPlaying(), st.playing);
        if (st.playing) {
            EXPECT_TRUE(moveSrc->loop);
        }
    }
}

TEST_F(ControllerTest, WithoutInputResponseItStillFallsAndJumpsButNeverMovesAcross) {
    // A drop of 1 under gravity 20 takes about 0.32 s, so the half second below is enough to land.
    MakeController({0, 1, 0});
    pc->respondstoInput = false;
    world.input.SetAxis("Vertical", 1);
    Seconds(0.5);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(player->transform()->position().y, 0, 0.05f);
    world.input.SetButton("Jump", true);
    // The fall pushed the next jump to 1.5 s after landing; a jump of speed 2 against
    // gravity 20 rises 0.1.
    float highest = 0;
    // Two seconds of frames, from 0.5 s to 2.5 s. The jump falls due about 1.5 s after the
    // landing, near 1.8 s, so both rise and descent lie inside.
    for (int i = 0; i < 100; ++i) {
        Frames(1);
        highest = std::max(highest, player->transform()->position().y);
        ASSERT_FLOAT_EQ(player->transform()->position().x, 0);
        ASSERT_FLOAT_EQ(player->transform()->position().z, 0);
    }
    // Above the 0.05 allowed for resting height, so standing still cannot pass, and below the
    // ideal 0.1, which leaves room for the frame steps.
    EXPECT_GT(highest, 0.07f);
}

// A ladder volume keeps the ladder point level with the player on the ladder's line (here
// 0.5 in front): the controller climbs along the axis and is pulled onto the line.
TEST_F(ControllerTest, LadderPullsUpTheClimbAxisAndDrivesTheRig) {
    MakeController({0, 0.5f, 0});
    pc->climbladder = true;
    pc->climbdirection = {0, 1, 0};
    pc->ladderforward = {0, 0, -1};
    auto followLadder = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            // Renewed before each frame at the player's own height, so the pull has only a
            // horizontal part and cannot add to or hold back the climb measured below.
            pc->ladderposition = {0, player->transform()->position().y, 0.5f};
            Frames(1);
        }
    };
    world.input.SetAxis("Vertical", 1);
    followLadder(1);
    EXPECT_TRUE(inventory->hideWeapons);
    EXPECT_TRUE(turn->climbing);
    EXPECT_EQ(turn->ladderForward, eng::Vector3(0, 0, -1));
    // Taken after the first ladder frame, so only the following 25 frames count: 25 x 0.02 s x 2 =
    // 1 unit.
    const float y0 = player->transform()->position().y;
    followLadder(25);  // 0.5 s at climbspeed 2
    EXPECT_NEAR(player->transform()->position().y - y0, 1.0f, 0.05f);
    EXPECT_NEAR(player->transform()->position().z, 0.5f, 0.05f) << "pulled onto the ladder";
    // The player is well off the ground by now, yet time on a ladder does not count as air time.
    EXPECT_FLOAT_EQ(pc->airTime, 0);

    // Without the climb input the pull alone holds the player at the ladder point.
    world.input.SetAxis("Vertical", 0);
    // Set once and then left alone, unlike in followLadder, so it is a fixed anchor. In the 0.2 s
    // that follow, a free fall would drop about 0.4, well outside the 0.1 allowed.
    pc->ladderposition = player->transform()->position();
    const eng::Vector3 held = player->transform()->position();
    Frames(10);
    EXPECT_LT(eng::Vector3::Distance(player->transform()->position(), held), 0.1f);

    pc->climbladder = false;
    Frames(1);
    EXPECT_FALSE(inventory->hideWeapons);
    EXPECT_FALSE(turn->climbing);
}

TEST_F(ControllerTest, HurtSoundNeverRepeatsAndDamageLandsWithFewClips) {
    MakeController({0, 0, 0});
    Frames(2);
    pc->hurtsounds = {{"audio/h0.wav", 0.1f}, {"audio/h1.wav", 0.1f}, {"audio/h2.wav", 0.1f}};
    std::string last = "audio/h0.wav";  // slot 0 counts as the last one played
    // Among three clips a free random choice would get through 20 hits without a repeat only about
    // once in 3,000 runs, so a missing exclusion hardly slips by.
    for (int i = 0; i < 20; ++i) {
        pc->Damage(3);
        EXPECT_NE(src2->clip.path, last);
        EXPECT_EQ(pc->hurtsounds[0].path, src2->clip.path) << "slot 0 keeps the clip just played";
        EXPECT_GE(src2->pitch, 0.9f);
        EXPECT_LE(src2->pitch, 1.0f);
        last = src2->clip.path;
    }
    // 20 hits of 3 points. No frame runs between them, so regeneration cannot give any of it back.
    EXPECT_FLOAT_EQ(pc->hitpoints, 1000 - 60);
    // Clears what the 20 hits left behind, so the next value comes from one hit alone: 6 / 3 = 2.
    look->recoil = 0;
    pc->Damage(6);
    EXPECT_FLOAT_EQ(look->recoil, 2) << "dorecoil with damage / 3";

    struct Case {
        std::vector<eng::AudioClip> clips;
        const char* played;
    };
    for (const Case& c : {Case{{}, ""}, Case{{{"audio/only.wav", 0.1f}}, "audio/only.wav"}}) {
        SCOPED_TRACE(c.clips.size());
        // Removes the clip of the previous hit, so what is read below was set by this hit or not
        // at all.
        src2->clip = {};
        pc->hurtsounds = c.clips;
        // Health carries over from the hits above, so each case measures its own loss.
        const float before = pc->hitpoints;
        pc->Damage(10);
        EXPECT_FLOAT_EQ(pc->hitpoints, before - 10);
        EXPECT_EQ(src2->clip.path, c.played) << "a single clip plays every time";
    }
}

TEST_F(ControllerTest, DeathLeavesACorpseInThePlayersPlace) {
    // Serves as the model for the copy and is itself an object in the world, so the count below
    // has to skip it by pointer; the copy bears the same name.
    auto* corpse = world.CreateObject("Corpse");
    MakeController({3, 0, 4});
    pc->Deadplayer = corpse;
    Frames(2);
    pc->Damage(2000);
    // A Ref tests false once its object is destroyed, which the raw pointer cannot tell. From the
    // next frame on, the fixture's pointers into the player are dead.
    eng::Ref<eng::GameObject> alive = player;
    Frames(1);
    EXPECT_FALSE(alive);
    int corpses = 0;
    for (auto* o : world.AllObjects())
        if (o->name == "Corpse" && o != corpse) {
            ++corpses;
            EXPECT_NEAR(eng::Vector3::Distance(o->transform()->position(), {3, 0, 4}), 0, 0.05f);
        }
    EXPECT_EQ(corpses, 1);
}

// The player rig as a scene writes it: settings load by their names, the rest keeps the
// constructor defaults, and wake-up takes the animators and rig components it names.
TEST_F(ControllerTest, PlayerFromSceneDataWakesWithItsParts) {
    // The scene data names its components by text, so the types have to be registered before the
    // loader meets them.
    RegisterGameTypes();
    auto files = std::make_shared<eng::MemorySource>();
    for (const char* clip : {"audio/h1.wav", "audio/h2.wav"}) files->Put(clip, "RIFF");
    // A value such as "#weapons" points to the object with that id in the same template. No
    // animator is named: the controller has to find its two through weaponroot and head.
    files->Put("templates/player.json", R"({
      "id": "player", "name": "Player", "layer": 11,
      "components": [{"type": "CharacterController", "center": [0, 1, 0], "height": 2, "radius": 0.4},
                     {"type": "BodyTurn"}, {"type": "WeaponInventory"},
                     {"type": "playercontroller", "falldamage": 5, "runspeed": 9, "weaponroot": "#weapons",
                      "head": "#head", "recoilCamera": "#camera", "mycamera": "#camera",
                      "hurtsounds": ["audio/h1.wav", "audio/h2.wav"]}],
      "children": [{"id": "camera", "name": "Main Camera", "tag": "MainCamera", "position": [0, 1.75, 0],
                    "components": [{"type": "CameraLook"}],
                    "children": [{"id": "weapons", "name": "Weapons", "components": [{"type": "Animator"}]}]},
                   {"id": "head", "name": "Head", "components": [{"type": "Animator"}]}]
    })");
    eng::DataLoader loader(world, files);
    eng::GameObject* tpl = loader.LoadTemplate("templates/player.json");
    ASSERT_NE(tpl, nullptr) << (loader.Faults().empty() ? "" : loader.Faults()[0].message);
    // The checks below are made on this copy, and the component references are compared with those
    // of p, so a reference still pointing into the template fails.
    eng::GameObject* p = world.Instantiate(tpl, {0, 0, 0}, eng::Quaternion::Identity());
    auto* loaded = p->GetComponent<playercontroller>();
    ASSERT_NE(loaded, nullptr);
    EXPECT_FLOAT_EQ(loaded->falldamage, 5);
    EXPECT_FLOAT_EQ(loaded->runspeed, 9);
    EXPECT_FLOAT_EQ(loaded->jumpHeight, 2);
    // Has to be read before any frame runs, because an airborne frame moves the next jump on.
    EXPECT_FLOAT_EQ(loaded->nextjump, 1.2f);
    EXPECT_EQ(loaded->hurtsounds.size(), 2u);
    EXPECT_NE(loaded->reference.Get(), nullptr);
    EXPECT_EQ(loaded->controller.Get(), p->GetComponent<eng::CharacterController>());
    EXPECT_EQ(loaded->rotatescript.Get(), p->GetComponent<kit::BodyTurn>());
    EXPECT_EQ(loaded->inventory.Get(), p->GetComponent<kit::WeaponInventory>());
    ASSERT_NE(loaded->weaponanimator.Get(), nullptr);
    ASSERT_NE(loaded->headanimator.Get(), nullptr);
    EXPECT_NE(loaded->weaponanimator.Get(), loaded->headanimator.Get());
    // The capsule reports grounded only after it has moved, so the animator flags need some frames
    // first.
    Frames(30);
    EXPECT_TRUE(loaded->weaponanimator->GetBool("grounded"));
    EXPECT_TRUE(loaded->headanimator->GetBool("grounded"));
    loaded->Damage(30);
    // 30 / 3 = 10, which reaches the camera only if recoilCamera was resolved to the copy's own
    // camera.
    EXPECT_FLOAT_EQ(p->transform()->Find("Main Camera")->gameObject()->GetComponent<kit::CameraLook>()->recoil, 10);
}

}  // namespace

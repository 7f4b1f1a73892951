// Headless audio (recorded sounds, playing state, listener volume per world),
// animator parameters (damping, types, triggers), the fly-through's stop hook,
// radar markers, and the registration of every type of this layer.
#include <gtest/gtest.h>

#include "engine/animator/Animator.h"
#include "engine/Time.h"
#include "engine/audio/Audio.h"
#include "kits/flythrough/FlyThrough.h"
#include "kits/radar/RadarMarker.h"
#include "kits/sensors/RegisterPhysicsAndKits.h"
#include "tests/engine/WorldFixture.h"

using namespace eng;

namespace {

// The tests build objects in the fixture's world, set component fields, step the clock with Frames
// and compare what was recorded or moved with worked-out numbers. A frame is 0.02 s, so frame
// counts stand for times and are picked just before and just at a limit; another step length would
// break them. Sounds are read back from the log of Audio::Current(), warnings from Log, and
// callbacks from counters filled by ClipEnd or by listeners. The fly-through tests share a
// prepared camera, path and listeners, while the others set up what they need themselves.
struct MediaTest : enginetest::WorldTest {};

TEST_F(MediaTest, SoundsAreRecordedWithTheirParameters) {
    GameObject* go = world.CreateObject("gun");
    go->transform()->SetPosition({1, 2, 3});
    auto* src = go->AddComponent<AudioSource>();
    src->volume = 0.5f;
    src->pitch = 2;
    src->spatialBlend = 1;
    src->clip = {"sounds/shot.ogg", 1.0f};
    // Three frames pass before the first sound so that the recorded frame number can be told from
    // a default of 0.
    Frames(3);
    src->Play();
    // The one-shot's scale multiplies the source's volume: 0.5 * 0.5 gives the 0.25 expected
    // below. It is logged under the same source as the Play before it.
    src->PlayOneShot({"sounds/shell.ogg", 0.2f}, 0.5f);
    Audio::PlayClipAtPoint({"sounds/pickup.ogg"}, {5, 0, 5}, 0.75f, 1, 1, 1, 500);
    // Leaves out everything after the position, so the checks on started[3] pin the default
    // arguments.
    Audio::PlayClipAtPoint({"sounds/boom.ogg"}, {0, 0, 9});
    auto started = Audio::Current().Started();
    ASSERT_EQ(started.size(), 4u);
    EXPECT_EQ(started[0].kind, SoundEvent::Play);
    EXPECT_EQ(started[0].clip, "sounds/shot.ogg");
    EXPECT_EQ(started[0].position, Vector3(1, 2, 3));
    EXPECT_EQ(started[0].volume, 0.5f);
    EXPECT_EQ(started[0].pitch, 2);
    EXPECT_EQ(started[0].frame, 3);
    EXPECT_EQ(started[0].sourceName, "gun");
    EXPECT_EQ(started[1].clip, "sounds/shell.ogg");
    EXPECT_EQ(started[1].volume, 0.25f);
    EXPECT_EQ(started[1].source, started[0].source);
    EXPECT_EQ(started[2].kind, SoundEvent::AtPoint);
    EXPECT_EQ(started[2].position, Vector3(5, 0, 5));
    EXPECT_EQ(started[2].volume, 0.75f);
    EXPECT_EQ(started[2].maxDistance, 500);
    EXPECT_EQ(started[3].spatialBlend, 1);  // play-at-point is positional by default
    EXPECT_EQ(started[3].volume, 1);
    // Reading Started() above took nothing out of the log, so Drain still returns all four events.
    // Drain empties the log, which is why it comes last.
    EXPECT_EQ(Audio::Current().Drain().size(), 4u);
    EXPECT_TRUE(Audio::Current().Events().empty());
}

TEST_F(MediaTest, PlayingLastsTheClipOverThePitchUnlessLooping) {
    GameObject* go = world.CreateObject("feet");
    auto* src = go->AddComponent<AudioSource>();
    src->clip = {"sounds/step.ogg", 0.2f};
    src->pitch = 2;  // 0.1 s
    src->Play();
    Frames(4);  // 0.08 s
    EXPECT_TRUE(src->isPlaying());
    Frames(1);  // 0.10 s
    EXPECT_FALSE(src->isPlaying());
    src->loop = true;
    src->Play();
    // One second is ten times the 0.1 s clip, so only the loop flag can keep the source playing
    // here.
    Frames(50);
    EXPECT_TRUE(src->isPlaying());
    src->Pause();
    EXPECT_FALSE(src->isPlaying());
    src->UnPause();
    EXPECT_TRUE(src->isPlaying());
    src->Stop();
    EXPECT_FALSE(src->isPlaying());
    // A one-shot counts as playing while it lasts, also on a stopped source; time scale 0 does not stop it.
    world.clock.timeScale = 0;
    // The source's pitch is still 2, so the 0.3 s clip lasts 0.15 s: it plays at 7 frames (0.14 s)
    // and is over at 8 (0.16 s). With the time scale at 0 this has to be measured in unscaled
    // time.
    src->PlayOneShot({"sounds/hurt.ogg", 0.3f});
    Frames(7);
    EXPECT_TRUE(src->isPlaying());
    Frames(1);
    EXPECT_FALSE(src->isPlaying());
    int stops = 0;
    // Only the explicit Stop() logs a Stop event. The clip that ran out, the Pause and the
    // one-shot that ended add none, so the count is 1.
    for (auto& e : Audio::Current().Events()) stops += e.kind == SoundEvent::Stop;
    EXPECT_EQ(stops, 1);
}

TEST_F(MediaTest, PlayOnAwakeAndListenerVolumePerWorld) {
    GameObject* go = world.CreateObject("music");
    // The object is made inactive before the source is added, so clip and loop can be filled in
    // before activation starts the sound. On an active object the source could wake with no clip
    // set.
    go->SetActive(false);
    auto* src = go->AddComponent<AudioSource>();
    src->clip = {"music/theme.ogg"};
    src->loop = true;
    EXPECT_TRUE(Audio::Current().Events().empty());
    go->SetActive(true);
    EXPECT_TRUE(src->isPlaying());
    ASSERT_EQ(Audio::Current().Started().size(), 1u);
    EXPECT_TRUE(Audio::Current().Started()[0].loop);

    AudioListener::SetVolume(0);
    EXPECT_EQ(AudioListener::Volume(), 0);
    {
        // The second world starts at full volume although the first was just set to 0, which shows
        // that the volume belongs to the current world.
        World other;
        other.MakeCurrent();
        EXPECT_EQ(AudioListener::Volume(), 1);
        AudioListener::SetVolume(3);
        EXPECT_EQ(AudioListener::Volume(), 1);  // clamped
    }
    // The inner world is destroyed at the end of its block, so the fixture's world must be made
    // current again before anything reads per-world state.
    world.MakeCurrent();
    EXPECT_EQ(AudioListener::Volume(), 0);
}

TEST_F(MediaTest, AnimatorDampingConvergesWithoutOvershoot) {
    auto* anim = world.CreateObject("rig")->AddComponent<Animator>();
    float prev = 0;
    // 200 calls of 0.1 s make 20 s, ten times the damping time of 2, which is enough to come
    // within 0.01 of the target. The two bounds inside the loop together require a rise that
    // neither falls back nor passes 4.
    for (int i = 0; i < 200; ++i) {
        anim->SetFloat("speed", 4, 2, 0.1f);
        float v = anim->GetFloat("speed");
        EXPECT_GE(v, prev);
        EXPECT_LE(v, 4.0f);
        prev = v;
        if (i == 19) {
            EXPECT_LT(v, 3.9f) << "still on its way after two damping times";
        }
    }
    EXPECT_NEAR(anim->GetFloat("speed"), 4, 1e-2f);
    anim->SetFloat("speed", 1, 0, 0.1f);  // no damping: at once
    EXPECT_EQ(anim->GetFloat("speed"), 1);
    anim->SetFloat("speed", 1, 2, 0);  // no time: no change
    EXPECT_EQ(anim->GetFloat("speed"), 1);
}

TEST_F(MediaTest, AnimatorParameterTypesAndTriggers) {
    auto* anim = world.CreateObject("plant")->AddComponent<Animator>();
    anim->SetBool("Attack", true);
    anim->SetInteger("Phase", 3);
    EXPECT_TRUE(anim->GetBool("Attack"));
    EXPECT_EQ(anim->GetInteger("Phase"), 3);
    // Reading an unknown name gives false and adds no parameter; the count of 3 further down
    // (Attack, Phase, jump) depends on that.
    EXPECT_FALSE(anim->GetBool("Unknown"));
    anim->SetFloat("Attack", 2);  // wrong type: refused
    EXPECT_TRUE(Log::Contains("Animator: parameter \"Attack\" on plant is a bool, not a float", LogLevel::Warning));
    EXPECT_TRUE(anim->GetBool("Attack"));
    anim->SetTrigger("jump");
    // GetTrigger only looks and leaves the trigger set. ConsumeTrigger clears it, so the second
    // call answers false.
    EXPECT_TRUE(anim->GetTrigger("jump"));
    EXPECT_TRUE(anim->ConsumeTrigger("jump"));
    EXPECT_FALSE(anim->ConsumeTrigger("jump"));
    ASSERT_EQ(anim->Parameters().size(), 3u);
    EXPECT_EQ(anim->Parameters()[0].name, "Attack");
}

namespace {
// Takes a clip's end message the way the plant's attack flag does.
struct ClipEnd : Component {
    int ends = 0;
    // Stays at -1 until Clear runs; Count leaves it alone, so it is compared only in the cases
    // that use Clear.
    double lastAt = -1;
    void Clear() {
        ++ends;
        lastAt = Time::GameTime();
        // Lowering the flag inside the end message is what keeps the clip from playing again.
        if (auto* a = GetComponent<Animator>()) a->SetBool("Attack", false);
    }
    void Count() { ++ends; }
    // The animator knows its end message only as a string, so the names given here must match the
    // ones used in endMessage.
    static void Describe(Fields<ClipEnd>& f) {
        f.Method("Clear", &ClipEnd::Clear);
        f.Method("Count", &ClipEnd::Count);
    }
};
}  // namespace

// A clip plays while its flag is true for its length of game time (scaled by the
// animator's speed), then calls its end message on the object; a message that leaves the
// flag set plays the clip again; a flag cleared mid-clip cuts it without the message.
TEST_F(MediaTest, AnimatorClipEndCallsItsMessageOnTheObject) {
    // A flagFor of 9 lies beyond the 2.1 s run, so the test itself does not lower the flag in
    // those rows. With Count the ends fall at about 0.5, 1.0, 1.5 and 2.0 s, which makes 4.
    struct Case {
        const char* message;
        float speed;
        double flagFor;   // seconds the test keeps the flag (the message may clear it first)
        int ends;         // messages taken within 2.1 s
    } cases[] = {
        {"Clear", 1, 9, 1},    // one bite, then the flag is down
        {"Clear", 2, 9, 1},    // the same, in half the time
        {"Count", 1, 9, 4},    // the flag stays: a clip each 0.5 s
        {"Clear", 1, 0.3, 0},  // cut short at 0.3 s: no end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.message) + " at speed " + std::to_string(c.speed));
        GameObject* go = world.CreateObject("plant");
        auto* anim = go->AddComponent<Animator>();
        anim->speed = c.speed;
        anim->clips.push_back({.name = "Bite", .parameter = "Attack", .length = 0.5f, .endMessage = c.message});
        auto* end = go->AddComponent<ClipEnd>();
        // Game time runs on from case to case, so times are measured from here.
        const double start = Time::GameTime();
        anim->SetBool("Attack", true);
        // The small 1e-9 absorbs rounding in the summed frame times, which could otherwise add a
        // frame or lower the flag one frame late.
        while (Time::GameTime() - start < 2.1 - 1e-9) {
            Frames(1);
            if (Time::GameTime() - start >= c.flagFor - 1e-9) anim->SetBool("Attack", false);
        }
        EXPECT_EQ(end->ends, c.ends);
        if (std::string(c.message) == "Clear" && c.ends == 1) {
            // An end is noticed only on a frame, so the tolerance is just over one frame. At speed
            // 2 the clip lasts 0.25 s, which is 12.5 frames, and the message can come at 0.26 s.
            EXPECT_NEAR(end->lastAt - start, 0.5 / c.speed, 0.021);
        }
        // Removes the object at once so that its animator does not keep running during the next
        // case.
        world.DestroyImmediate(go);
    }
    // This object has no ClipEnd, so when the 0.1 s clip runs out nothing takes the message. The
    // animator must warn, naming the object, the clip and the message.
    GameObject* lone = world.CreateObject("lone");
    auto* anim = lone->AddComponent<Animator>();
    anim->clips.push_back({.name = "Bite", .parameter = "Attack", .length = 0.1f, .endMessage = "Clear"});
    anim->SetBool("Attack", true);
    Frames(20);
    EXPECT_TRUE(Log::Contains("Animator on 'lone': clip \"Bite\" ends with 'Clear', which no component of the object takes",
                              LogLevel::Warning));
}

struct FlyThroughTest : enginetest::WorldTest {
    kit::FlyThrough* fly = nullptr;
    GameObject* cam = nullptr;
    std::vector<std::pair<kit::FlyThrough*, GameObject*>> stops;
    int hubStops = 0;
    void SetUp() override {
        cam = world.CreateObject("cutscene camera");
        GameObject* rig = world.CreateObject("flythrough");
        fly = rig->AddComponent<kit::FlyThrough>();
        fly->target = cam;
        // Two legs of equal length, 10 along x and then 10 along z, so half the duration ends
        // exactly at the corner. Straight legs are needed for that, hence smooth is off.
        fly->pathPoints = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}};
        fly->smooth = false;
        fly->duration = 1;
        // Makes a stop write the "Stopping flythrough" line that the tests count.
        fly->debugDisplay = true;
        fly->OnStopped.AddListener([this](kit::FlyThrough* f, GameObject* moved) { stops.push_back({f, moved}); });
        // The hub belongs to the world and hears the stops of its fly-throughs, so each stop
        // should show up both here and in the component's own event.
        kit::FlyThroughHub::Of(world).OnAnyStopped.AddListener([this](kit::FlyThrough*, GameObject*) { ++hubStops; });
    }
};

TEST_F(FlyThroughTest, StopHookFiresOnceAtTheEndOfThePath) {
    // This frame only starts the flight at time 0. The end therefore comes after 50 more frames
    // (25 + 24 + 1), not 49.
    Frames(1);  // plays from its start on the first frame
    EXPECT_TRUE(fly->isPlaying());
    EXPECT_EQ(cam->transform()->position(), Vector3(0, 0, 0));
    Frames(25);  // 0.5 s: halfway, at the corner
    EXPECT_NEAR((cam->transform()->position() - Vector3(10, 0, 0)).Magnitude(), 0, 1e-3f);
    EXPECT_TRUE(stops.empty());
    Frames(24);  // 0.98 s
    EXPECT_TRUE(stops.empty());
    Frames(1);  // 1.0 s: at the end
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].first, fly);
    EXPECT_EQ(stops[0].second, cam);
    EXPECT_EQ(hubStops, 1);
    EXPECT_EQ(Log::Count("Stopping flythrough"), 1);
    EXPECT_EQ(cam->transform()->position(), Vector3(10, 0, 10));
    // At the end the camera still looks along the last leg, which runs in +z.
    EXPECT_NEAR(Vector3::Angle(cam->transform()->forward(), Vector3::Forward()), 0, 0.5f);
    Frames(10);
    fly->Stop();  // already stopped: nothing more
    EXPECT_EQ(stops.size(), 1u);
}

TEST_F(FlyThroughTest, StopWhileRunningReportsOnceAndEmptyPathStopsAtOnce) {
    Frames(10);
    fly->Stop();
    fly->Stop();
    EXPECT_EQ(stops.size(), 1u);
    EXPECT_EQ(hubStops, 1);
    // With the display off, the second stop still reaches the listeners but logs nothing, so the
    // log count below stays at 1.
    fly->debugDisplay = false;
    fly->pathPoints.clear();
    // No frame runs between this call and the check: with an empty path the stop is reported
    // inside Play itself.
    fly->Play();
    EXPECT_EQ(stops.size(), 2u);
    EXPECT_EQ(Log::Count("Stopping flythrough"), 1);
}

TEST_F(MediaTest, RadarLeavesHiddenMarkersOut) {
    GameObject* player = world.CreateObject("player");
    player->transform()->SetEulerAngles({0, 90, 0});  // facing +x
    GameObject* a = world.CreateObject("a");
    a->transform()->SetPosition({10, 0, 0});
    auto* ma = a->AddComponent<kit::RadarMarker>();
    GameObject* b = world.CreateObject("b");
    b->transform()->SetPosition({0, 0, 50});
    b->AddComponent<kit::RadarMarker>();
    // Marker b is 50 away, outside the range of 30. Marker a lies 10 along the player's forward
    // axis, so in the player's frame its offset is (0, 10), with y pointing ahead.
    auto blips = kit::Radar::Blips(world, player->transform(), 30);
    ASSERT_EQ(blips.size(), 1u);
    EXPECT_EQ(blips[0].marker, ma);
    EXPECT_NEAR(blips[0].offset.y, 10, 1e-4f);  // straight ahead
    EXPECT_NEAR(blips[0].offset.x, 0, 1e-4f);
    ma->hideInRadar = true;
    EXPECT_TRUE(kit::Radar::Blips(world, player->transform(), 30).empty());
    // With no viewer and a range of 0, marker b still shows although it is 50 from the origin; the
    // hidden one stays out. Markers, in contrast, lists both.
    EXPECT_EQ(kit::Radar::Blips(world, nullptr, 0).size(), 1u);
    EXPECT_EQ(kit::Radar::Markers(world).size(), 2u);
}

TEST_F(MediaTest, EveryTypeIsRegisteredByName) {
    // Must run before the lookups, which find types by name in the registry.
    kit::RegisterPhysicsAndKitsComponents();
    for (const char* name : {"SphereCollider", "BoxCollider", "CapsuleCollider", "CharacterController", "Rigidbody",
                             "Rigidbody2D", "AudioSource", "AudioListener", "Animator", "RangeSensor", "RadarMarker",
                             "FlyThrough"}) {
        const ComponentType* t = ComponentRegistry::Find(name);
        ASSERT_NE(t, nullptr) << name;
        ASSERT_NE(t->create, nullptr) << name;
        // Each type gets an object of its own, so it has to work without the other components
        // beside it.
        GameObject* go = world.CreateObject(name);
        EXPECT_NE(go->AddComponent(*t), nullptr) << name;
    }
    // Runs all these components with their default fields, for example a fly-through with no
    // target or path set by the test.
    Frames(2);
}

}  // namespace

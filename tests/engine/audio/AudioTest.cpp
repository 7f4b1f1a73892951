// Headless audio: recorded sounds with their parameters, the playing state over a
// clip's length and pitch, play-on-awake and the listener volume per world.
#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "tests/engine/WorldFixture.h"

using namespace eng;

namespace {

// Each test plays sounds through a source or at a point, then reads the recorded events or asks
// the source whether it is still playing. Time moves only through Frames, 0.02 s a step, so the
// end of a clip falls on a known frame. The listener volume belongs to the world last made
// current, so a test that switches worlds must switch back before it reads the first one's value.
struct AudioTest : enginetest::WorldTest {};

TEST_F(AudioTest, SoundsAreRecordedWithTheirParameters) {
    GameObject* go = world.CreateObject("gun");
    go->transform()->SetPosition({1, 2, 3});
    auto* src = go->AddComponent<AudioSource>();
    src->volume = 0.5f;
    src->pitch = 2;
    src->spatialBlend = 1;
    src->clip = {"sounds/shot.ogg", 1.0f};
    // Step first, so that the recorded frame is 3 and not just a zero default.
    Frames(3);
    src->Play();
    // The one-shot's volume multiplies the source's: 0.5 * 0.5 gives the 0.25 expected below.
    src->PlayOneShot({"sounds/shell.ogg", 0.2f}, 0.5f);
    Audio::PlayClipAtPoint({"sounds/pickup.ogg"}, {5, 0, 5}, 0.75f, 1, 1, 1, 500);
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
    // Drain hands over the recorded events and empties the list.
    EXPECT_EQ(Audio::Current().Drain().size(), 4u);
    EXPECT_TRUE(Audio::Current().Events().empty());
}

TEST_F(AudioTest, PlayingLastsTheClipOverThePitchUnlessLooping) {
    GameObject* go = world.CreateObject("feet");
    auto* src = go->AddComponent<AudioSource>();
    src->clip = {"sounds/step.ogg", 0.2f};
    src->pitch = 2;  // 0.1 s
    src->Play();
    Frames(4);  // 0.08 s
    EXPECT_TRUE(src->isPlaying());
    // The end is exclusive: at exactly 0.2 / 2 = 0.1 s the clip no longer counts as playing.
    Frames(1);  // 0.10 s
    EXPECT_FALSE(src->isPlaying());
    src->loop = true;
    src->Play();
    // 50 frames are 1 s, ten times the length of one pass.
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
    // The source's pitch of 2 applies here too: 0.3 / 2 = 0.15 s, so it still plays after 7 frames
    // (0.14 s) and has ended after 8 (0.16 s).
    src->PlayOneShot({"sounds/hurt.ogg", 0.3f});
    Frames(7);
    EXPECT_TRUE(src->isPlaying());
    Frames(1);
    EXPECT_FALSE(src->isPlaying());
    int stops = 0;
    // Only the explicit Stop() is recorded as a stop; pausing and clips that run out add none.
    for (auto& e : Audio::Current().Events()) stops += e.kind == SoundEvent::Stop;
    EXPECT_EQ(stops, 1);
}

TEST_F(AudioTest, PlayOnAwakeAndListenerVolumePerWorld) {
    GameObject* go = world.CreateObject("music");
    // Deactivate before adding the source, so that play-on-awake waits until the clip and loop are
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
        World other;
        other.MakeCurrent();
        // A new world starts at full volume, untouched by the 0 set in the first.
        EXPECT_EQ(AudioListener::Volume(), 1);
        AudioListener::SetVolume(3);
        EXPECT_EQ(AudioListener::Volume(), 1);  // clamped
    }
    world.MakeCurrent();
    EXPECT_EQ(AudioListener::Volume(), 0);
}

}  // namespace

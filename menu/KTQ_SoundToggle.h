// The menu's sound switch: keeps "SOUND" in the save store, shows the on or off
// picture, sets the listener's global volume and clicks on each toggle.
// Depends on the engine (UI, audio) and kits/save.
#pragma once
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/audio/Audio.h"
#include "engine/ui/Image.h"

class KTQ_SoundToggle : public eng::Component {
public:
    eng::Ref<eng::Image> On_Sound;
    eng::Ref<eng::Image> Off_Sound;
    eng::AudioClip CLP;

    // Seeds "SOUND" = true where absent, then applies it.
    void Awake() override;
    void ToggleSound();
    void SetSoundUI();

    static void Describe(eng::Fields<KTQ_SoundToggle>& f) {
        f.Add("On_Sound", &KTQ_SoundToggle::On_Sound);
        f.Add("Off_Sound", &KTQ_SoundToggle::Off_Sound);
        f.Add("CLP", &KTQ_SoundToggle::CLP);
        f.Method("ToggleSound", &KTQ_SoundToggle::ToggleSound);
        f.Method("SetSoundUI", &KTQ_SoundToggle::SetSoundUI);
    }
};

// Sound switch; see KTQ_SoundToggle.h.
#include "menu/KTQ_SoundToggle.h"

#include "core/KTQ_SaveKeys.h"
#include "kits/save/SaveStore.h"

namespace {
constexpr const char* kSound = KTQ_SaveKeys::Sound.name;
}

void KTQ_SoundToggle::Awake() {
    auto& store = kit::SaveStore::Current();
    // An existing value is left alone, so a player who turned sound off finds it still off at the
    // next start.
    if (!store.HasKey(kSound)) store.SaveBool(kSound, true);
    SetSoundUI();
}

void KTQ_SoundToggle::SetSoundUI() {
    bool on = kit::SaveStore::Current().LoadBool(kSound);
    if (eng::Image* image = On_Sound.Get()) image->SetEnabled(on);
    if (eng::Image* image = Off_Sound.Get()) image->SetEnabled(!on);
    eng::AudioListener::SetVolume(on ? 1.0f : 0.0f);
}

void KTQ_SoundToggle::ToggleSound() {
    auto& store = kit::SaveStore::Current();
    // Saved before SetSoundUI, which reads the store again: with true stored, false is written,
    // the off picture shows and the volume becomes 0.
    store.SaveBool(kSound, !store.LoadBool(kSound));
    SetSoundUI();
    // After the volume: turning sound on is heard, turning it off is not.
    if (eng::AudioSource* source = GetComponent<eng::AudioSource>()) source->PlayOneShot(CLP);
}

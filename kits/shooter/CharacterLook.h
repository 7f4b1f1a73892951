// How the front end draws a character (an enemy): which procedural rig it builds
// (a jointed soldier, the bulkier heavy soldier, the plant creature), the colours
// of its parts and the set of procedural animations that move it. Designer data on
// the character's root object; the game logic never reads it. The rig's parts are
// placed on the character's body-part colliders (see CharacterView.h), so what the
// player sees is what a shot hits. Depends on the engine (components, Reflect).
#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Reflect.h"

namespace kit {

class CharacterLook : public eng::Component {
public:
    // Rigs and animation sets the page knows how to build (the validator checks them).
    static constexpr const char* kRigs[] = {"soldier", "heavy", "plant"};
    static constexpr const char* kAnimationSets[] = {"infantry", "plant"};

    std::string rig = "soldier";
    std::string animationSet = "infantry";
    // Soldier: uniform, vest, helmet, visor; heavy: armour, plates, helmet, stripes;
    // plant: stalk, jaws, teeth, pods.
    eng::Color primary = eng::Color(0.29f, 0.33f, 0.13f, 1);
    eng::Color secondary = eng::Color(0.63f, 0.54f, 0.35f, 1);
    eng::Color tertiary = eng::Color(0.18f, 0.2f, 0.14f, 1);
    eng::Color accent = eng::Color(1, 0.29f, 0.24f, 1);
    float stride = 0.7f;  // metres per step of the walk cycle

    // Inline: the validator's rules use them in programs that do not link the kits.
    static bool KnownRig(const std::string& name) {
        for (const char* r : kRigs)
            if (name == r) return true;
        return false;
    }
    static bool KnownAnimationSet(const std::string& name) {
        for (const char* a : kAnimationSets)
            if (name == a) return true;
        return false;
    }

    static void Describe(eng::Fields<CharacterLook>& f) {
        f.Add("rig", &CharacterLook::rig);
        f.Add("animationSet", &CharacterLook::animationSet);
        f.Add("primary", &CharacterLook::primary);
        f.Add("secondary", &CharacterLook::secondary);
        f.Add("tertiary", &CharacterLook::tertiary);
        f.Add("accent", &CharacterLook::accent);
        f.Add("stride", &CharacterLook::stride);
    }
};

// A weapon shown as the page's own model (the shop's showcase, a pickup, the gun in
// hand) instead of the object's plain meshes: `model` names one of the shop's
// silhouettes. Designer data; the game logic never reads it.
class ModelLook : public eng::Component {
public:
    static constexpr const char* kModels[] = {"pistol", "smg", "rifle", "shotgun", "sniper"};
    std::string model = "rifle";
    float scale = 1;  // the model's size against the hand-held one

    static bool KnownModel(const std::string& name) {
        for (const char* m : kModels)
            if (name == m) return true;
        return false;
    }

    static void Describe(eng::Fields<ModelLook>& f) {
        f.Add("model", &ModelLook::model);
        f.Add("scale", &ModelLook::scale);
    }
};

}  // namespace kit

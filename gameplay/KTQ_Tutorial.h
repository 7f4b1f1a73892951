// The first level's tutorial prompts: shown only while level index 0 is played. Holding
// the jump for LongjumpWait seconds hides the long-jump prompt for good; releasing earlier
// keeps it. JumpStart/JumpEnd are bound to the jump button's press and release in the scene.
// Depends on the engine core and core/KTQ_Constants.
#pragma once
#include "engine/GameObject.h"
#include "engine/Reflect.h"
#include "engine/Routine.h"

class KTQ_Tutorial : public eng::Component {
public:
    // Prompt objects the scene shows; the component itself only hides longJump.
    eng::Ref<eng::GameObject> Throw, Forward, Backward, jump, longJump;
    float LongjumpWait = 0;  // seconds the jump must be held

    // Deactivates the tutorial's own object in every level but index 0.
    void Start() override;
    // On an active tutorial: starts one more "jumping" routine.
    void JumpStart();
    // On an active tutorial: stops every routine started as "jumping".
    void JumpEnd();
    // Waits LongjumpWait seconds, then deactivates longJump.
    eng::Routine jumping();

    static void Describe(eng::Fields<KTQ_Tutorial>& f) {
        f.Add("Throw", &KTQ_Tutorial::Throw);
        f.Add("Forward", &KTQ_Tutorial::Forward);
        f.Add("Backward", &KTQ_Tutorial::Backward);
        f.Add("jump", &KTQ_Tutorial::jump);
        f.Add("longJump", &KTQ_Tutorial::longJump);
        f.Add("LongjumpWait", &KTQ_Tutorial::LongjumpWait);
        f.Method("JumpStart", &KTQ_Tutorial::JumpStart);
        f.Method("JumpEnd", &KTQ_Tutorial::JumpEnd);
    }
};

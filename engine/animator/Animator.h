// Animator parameters: named bool, float, int and trigger values that game code
// sets and the front end reads to choose and blend animations (there is no state
// machine here: the front end maps parameters to clips). Float parameters can be
// damped towards a target over calls, as common engines' SetFloat with a damp
// time does (a critically damped spring, Mathf::SmoothDamp). Clips named in the data
// are timed here on game time so that the end of one can call an operation of the
// object (an animation event), as an attack that clears its own flag when it is over.
// Depends on the engine core, Time and Math.
#pragma once
#include <string>
#include <vector>

#include "engine/GameObject.h"

namespace eng {

// A timed clip. It plays while the bool parameter `parameter` is true, `length`
// seconds of game time at speed 1 (the animator's speed scales it). When it reaches its
// end it calls the operation `endMessage` (declared with Fields::Method, taking no
// argument) on every component of the animator's own object that declares it; a clip
// whose parameter is still true then plays again from its start, raising the message at
// each end. The parameter going false cuts the clip short without the message.
struct AnimatorClip {
    std::string name;
    std::string parameter;
    float length = 1;
    std::string endMessage;
    // state
    bool playing = false;
    float time = 0;  // seconds into the clip
    bool warned = false;  // "no receiver" logged once

    static void Describe(Fields<AnimatorClip>& f) {
        f.Add("name", &AnimatorClip::name);
        f.Add("parameter", &AnimatorClip::parameter);
        f.Add("length", &AnimatorClip::length);
        f.Add("endMessage", &AnimatorClip::endMessage);
    }
};

class Animator : public Component {
public:
    enum class Type { Float, Int, Bool, Trigger };
    struct Parameter {
        std::string name;
        Type type = Type::Float;
        float f = 0;
        int i = 0;
        bool b = false;  // bool value, or trigger set
        float dampVelocity = 0;
    };

    std::string controller;  // designer's name of the animation set (read by the front end)
    float speed = 1;
    std::vector<AnimatorClip> clips;

    // A parameter is made by its first set; setting one under another type is
    // refused with a warning. Reading an unknown parameter gives 0 / false.
    void SetFloat(const std::string& name, float value);
    // Moves the parameter towards `value` by one step of deltaTime of a critically
    // damped spring with smoothing time dampTime (Mathf::SmoothDamp; the spring's
    // speed is kept per parameter); dampTime <= 0 sets it at once.
    void SetFloat(const std::string& name, float value, float dampTime, float deltaTime);
    float GetFloat(const std::string& name) const;
    void SetInteger(const std::string& name, int value);
    int GetInteger(const std::string& name) const;
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    // Triggers stay set until ResetTrigger or until the front end consumes them.
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool GetTrigger(const std::string& name) const;
    bool ConsumeTrigger(const std::string& name);
    // Named state to play (front end); counts the requests so a repeat is seen.
    void Play(const std::string& state);
    const std::string& CurrentState() const { return state; }
    int PlayCount() const { return plays; }

    bool HasParameter(const std::string& name) const { return Find(name) != nullptr; }
    // The clip named `name` while it plays, else none.
    const AnimatorClip* PlayingClip(const std::string& name) const;

    // Advances the clips by this frame's game time (nothing at time scale 0).
    void Update() override;
    const std::vector<Parameter>& Parameters() const { return params; }

    static void Describe(Fields<Animator>& f) {
        f.Add("controller", &Animator::controller);
        f.Add("speed", &Animator::speed);
        f.Add("clips", &Animator::clips);
        f.Method("SetTrigger", &Animator::SetTrigger);
        f.Method("Play", &Animator::Play);
    }

private:
    const Parameter* Find(const std::string& name) const;
    Parameter* Get(const std::string& name, Type type);
    void SendEndMessage(AnimatorClip& clip);
    std::vector<Parameter> params;  // in order of first set
    std::string state;
    int plays = 0;
};

// Registers "Animator".
void RegisterAnimatorComponents();

}  // namespace eng

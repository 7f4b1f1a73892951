// Animator parameters: named bool, float, int and trigger values that game code
// sets and the front end reads to choose and blend animations (there is no state
// machine here: the front end maps parameters to clips). Float parameters can be
// damped towards a target over calls, as common engines' SetFloat with a damp
// time does (a critically damped spring, Mathf::SmoothDamp). Depends on the
// engine core and Math.
#pragma once
#include <string>
#include <vector>

#include "engine/GameObject.h"

namespace eng {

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
    const std::vector<Parameter>& Parameters() const { return params; }

    static void Describe(Fields<Animator>& f) {
        f.Add("controller", &Animator::controller);
        f.Add("speed", &Animator::speed);
        f.Method("SetTrigger", &Animator::SetTrigger);
        f.Method("Play", &Animator::Play);
    }

private:
    const Parameter* Find(const std::string& name) const;
    Parameter* Get(const std::string& name, Type type);
    std::vector<Parameter> params;  // in order of first set
    std::string state;
    int plays = 0;
};

// Registers "Animator".
void RegisterAnimatorComponents();

}  // namespace eng

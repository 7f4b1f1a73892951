// Carries the identifier of a tween of the tween library for scene data to read;
// it has no behaviour of its own. Depends on the engine (components).
#pragma once
#include <string>

#include "engine/GameObject.h"

class KTQ_PlayTweens : public eng::Component {
public:
    std::string TweenID;

    static void Describe(eng::Fields<KTQ_PlayTweens>& f) { f.Add("TweenID", &KTQ_PlayTweens::TweenID); }
};

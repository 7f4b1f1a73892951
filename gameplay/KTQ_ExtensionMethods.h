// Pushes for physics bodies with a random force, for scene effects (debris, thrown props).
// Free operations that take the body first; nothing else in the game calls them.
// Depends on engine/physics and engine/Random.
#pragma once
#include "engine/Math.h"
#include "engine/physics/Physics.h"

struct KTQ_ExtensionMethods {
    KTQ_ExtensionMethods() = delete;  // operations only

    // Makes `rb` non-kinematic and applies a force drawn uniformly in [min.x, max.x] x
    // [min.y, max.y] (bounds included; x drawn first) with `forceMode2D`. A null body is ignored.
    static void AddRandom2Dforce(eng::Rigidbody2D* rb, const eng::Vector2& min, const eng::Vector2& max,
                                 eng::ForceMode2D forceMode2D);
    // The same for a 3D body, drawn in the order x, y, z.
    static void AddRandom3Dforce(eng::Rigidbody* rb, const eng::Vector3& min, const eng::Vector3& max,
                                 eng::ForceMode forceMode);
};

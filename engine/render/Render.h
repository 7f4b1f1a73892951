// What the front end draws: simple shapes with a colour on objects, the camera that
// looks at them and the lights. The engine itself draws nothing; the browser reads
// these through a snapshot each frame, headless runs ignore them.
// Depends on the engine core (components, Reflect for designer fields).
#pragma once
#include <string>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Reflect.h"

namespace eng {

// A shape drawn at its object's transform, scaled by `size` and then by the world
// scale. shape: "Box", "Sphere", "Capsule", "Cylinder", "Plane"; the front end draws
// an unknown shape as a box.
class MeshRenderer : public Component {
public:
    std::string shape = "Box";
    Vector3 size = Vector3(1, 1, 1);
    Color color = Color(0.8f, 0.8f, 0.8f, 1);
    bool castShadows = true;
    // Emissive glow (muzzle flash, lamps); 0 for a plain surface.
    float emission = 0;

    static void Describe(Fields<MeshRenderer>& f) {
        f.Add("shape", &MeshRenderer::shape);
        f.Add("size", &MeshRenderer::size);
        f.Add("color", &MeshRenderer::color);
        f.Add("castShadows", &MeshRenderer::castShadows);
        f.Add("emission", &MeshRenderer::emission);
    }
};

// A flat picture (a 2D background, a sign) on its object: the sprite stretched over
// a rectangle of `size` world units at scale 1, centred on the object in its local
// XY plane and seen from both sides. The engine does not read image files, so the
// rectangle is the designer's (the sprite's bounds: its pixels over its pixels per
// unit); the colour tints the picture.
class SpriteRenderer : public Component {
public:
    AssetPath sprite;
    Vector2 size = Vector2(1, 1);
    Color color = Color(1, 1, 1, 1);

    static void Describe(Fields<SpriteRenderer>& f) {
        f.Add("sprite", &SpriteRenderer::sprite);
        f.Add("size", &SpriteRenderer::size);
        f.Add("color", &SpriteRenderer::color);
    }
};

// A view into the world. The front end draws from the camera tagged "MainCamera",
// else from the first active camera (MainCamera() below). An orthographic camera
// sees `orthographicSize` world units from the centre of the view to its top edge,
// whatever the distance; a perspective one sees `fieldOfView` degrees top to bottom.
class Camera : public Component {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClip = 0.1f;
    float farClip = 500;
    Color background = Color(0.45f, 0.6f, 0.8f, 1);
    bool orthographic = false;
    float orthographicSize = 5;

    static void Describe(Fields<Camera>& f) {
        f.Add("fieldOfView", &Camera::fieldOfView);
        f.Add("nearClip", &Camera::nearClip);
        f.Add("farClip", &Camera::farClip);
        f.Add("background", &Camera::background);
        f.Add("orthographic", &Camera::orthographic);
        f.Add("orthographicSize", &Camera::orthographicSize);
    }
};

class World;
// The camera the front end draws from: the enabled one tagged "MainCamera", else
// the first enabled one; nullptr without any.
Camera* MainCamera(World& world);

// A light. kind: "Directional" (along the object's forward), "Point", "Spot", "Ambient".
class Light : public Component {
public:
    std::string kind = "Point";
    Color color = Color(1, 1, 1, 1);
    float intensity = 1;
    float range = 10;
    float spotAngle = 30;

    static void Describe(Fields<Light>& f) {
        f.Add("kind", &Light::kind);
        f.Add("color", &Light::color);
        f.Add("intensity", &Light::intensity);
        f.Add("range", &Light::range);
        f.Add("spotAngle", &Light::spotAngle);
    }
};

void RegisterRenderComponents();

}  // namespace eng

// See FrameNumbers.h.
#include "app/FrameNumbers.h"

#include <iterator>
#include <string>

#include "engine/World.h"
#include "engine/audio/Audio.h"
#include "kits/shooter/PlayerCharacter.h"
#include "kits/shooter/ShooterWorld.h"

namespace ktq {

// Describes the frame's array of doubles as JSON and, in PackFrameNumbers, fills that array. Both
// take their offsets from FrameNumbersLayout, so moving a constant moves the written value and its
// description together, while a new field needs a line in each function. The description rests on
// constants alone and needs no world.
nlohmann::json FrameNumbersLayoutJson() {
    using L = FrameNumbersLayout;
    using C = L::Character;
    using M = L::Model;
    using G = L::Light;
    using Mode = kit::CharacterPose::Mode;
    nlohmann::json modes = nlohmann::json::array();
    // The position in this list is the code the page looks up, while the records store
    // int(c.mode), so the order here has to follow the numeric values of Mode.
    for (Mode m : {Mode::Patrol, Mode::Chase, Mode::Attack, Mode::Idle}) modes.push_back(kit::CharacterModeName(m));
    return {{"time", L::time},
            {"timeScale", L::timeScale},
            {"meshCount", L::meshCount},
            {"cameraFound", L::cameraFound},
            {"cameraPosition", L::cameraPosition},
            {"cameraRotation", L::cameraRotation},
            {"cameraFov", L::cameraFov},
            {"cameraNear", L::cameraNear},
            {"cameraFar", L::cameraFar},
            {"cameraBackground", L::cameraBackground},
            {"cameraOrthographic", L::cameraOrthographic},
            {"cameraOrthographicSize", L::cameraOrthographicSize},
            {"listenerVolume", L::listenerVolume},
            {"listenerPaused", L::listenerPaused},
            {"listenerFound", L::listenerFound},
            {"listenerPosition", L::listenerPosition},
            {"listenerForward", L::listenerForward},
            {"characterTime", L::characterTime},
            {"characterCount", L::characterCount},
            {"modelCount", L::modelCount},
            {"lightCount", L::lightCount},
            {"playerFound", L::playerFound},
            {"playerPosition", L::playerPosition},
            {"header", L::header},
            {"character",
             {{"id", C::id},
              {"position", C::position},
              {"rotation", C::rotation},
              {"speed", C::speed},
              {"mode", C::mode},
              {"sees", C::sees},
              {"attack", C::attack},
              {"fired", C::fired},
              {"hp", C::hp},
              {"dead", C::dead},
              {"stride", C::stride}}},
            {"model",
             {{"id", M::id},
              {"position", M::position},
              {"rotation", M::rotation},
              {"scale", M::scale},
              {"stride", M::stride}}},
            {"light",
             {{"id", G::id},
              {"kind", G::kind},
              {"position", G::position},
              {"direction", G::direction},
              {"color", G::color},
              {"intensity", G::intensity},
              {"range", G::range},
              {"spotAngle", G::spotAngle},
              {"stride", G::stride}}},
            {"modes", modes},
            {"lightKinds", kLightKinds}};
}

namespace {

// The Put overloads write without a bounds check: the layout has to leave three slots after the
// offset for a vector and four for a quaternion or a colour.
void Put(double* at, const eng::Vector3& v) {
    at[0] = v.x;
    at[1] = v.y;
    at[2] = v.z;
}
void Put(double* at, const eng::Quaternion& q) {
    at[0] = q.x;
    at[1] = q.y;
    at[2] = q.z;
    at[3] = q.w;
}
void Put(double* at, const eng::Color& c) {
    at[0] = c.r;
    at[1] = c.g;
    at[2] = c.b;
    at[3] = c.a;
}

// Compares the text, case included, and returns the index: "Spot" gives 2, and an unlisted name
// gives 1.
int LightKindCode(const std::string& kind) {
    for (int i = 0; i < int(std::size(kLightKinds)); ++i)
        if (kind == kLightKinds[i]) return i;
    return 1;  // Point
}

}  // namespace

void PackFrameNumbers(eng::World& world, const eng::RenderFrame& render,
                      const std::vector<kit::CharacterPose>& characters, const std::vector<kit::ModelPose>& models,
                      std::vector<double>& out) {
    using L = FrameNumbersLayout;
    using C = L::Character;
    using M = L::Model;
    using G = L::Light;
    const std::vector<eng::RenderLight>& lights = render.lights;
    // Besides sizing the array, assign zeroes every slot, so nothing of the previous frame
    // survives in fields skipped below. With 2 characters, 1 model and 3 lights the size is 37 + 2
    // * 15 + 1 * 9 + 3 * 15 = 121.
    out.assign(L::header + characters.size() * C::stride + models.size() * M::stride + lights.size() * G::stride, 0.0);
    // Taken only after assign, which may move the storage; out must not be resized while h or at
    // is in use.
    double* h = out.data();
    h[L::time] = world.clock.unscaledTime;
    h[L::timeScale] = world.clock.timeScale;
    h[L::meshCount] = double(render.meshes.size());
    const eng::RenderCamera& cam = render.camera;
    h[L::cameraFound] = cam.found;
    Put(h + L::cameraPosition, cam.position);
    Put(h + L::cameraRotation, cam.rotation);
    h[L::cameraFov] = cam.fieldOfView;
    h[L::cameraNear] = cam.nearClip;
    h[L::cameraFar] = cam.farClip;
    Put(h + L::cameraBackground, cam.background);
    h[L::cameraOrthographic] = cam.orthographic;
    h[L::cameraOrthographicSize] = cam.orthographicSize;
    eng::AudioWorld& audio = world.Service<eng::AudioWorld>();
    h[L::listenerVolume] = audio.listenerVolume;
    h[L::listenerPaused] = audio.listenerPaused;
    // Without a listener the found flag and the pose stay at the zeros from assign. A zero
    // position is also a valid place, so a reader has to test the flag first.
    if (eng::AudioListener* l = eng::AudioListener::Find(world)) {
        h[L::listenerFound] = 1;
        Put(h + L::listenerPosition, l->transform()->position());
        Put(h + L::listenerForward, l->transform()->forward());
    }
    // The poses go with the scaled clock, whereas the time slot above holds the unscaled one; the
    // two drift apart whenever timeScale is not 1.
    h[L::characterTime] = world.clock.time;
    h[L::characterCount] = double(characters.size());
    h[L::modelCount] = double(models.size());
    h[L::lightCount] = double(lights.size());
    if (kit::PlayerCharacter* p = world.Service<kit::ShooterWorld>().Player()) {
        h[L::playerFound] = 1;
        Put(h + L::playerPosition, p->transform()->position());
    }
    // One cursor runs through all three loops, so their order is part of the layout: characters,
    // models, lights. With 2 characters and 1 model, the model starts at 37 + 30 = 67 and the
    // lights at 67 + 9 = 76.
    double* at = h + L::header;
    for (const kit::CharacterPose& c : characters) {
        at[C::id] = c.id;
        Put(at + C::position, c.position);
        Put(at + C::rotation, c.rotation);
        at[C::speed] = c.speed;
        at[C::mode] = int(c.mode);
        at[C::sees] = c.sees;
        at[C::attack] = c.attack;
        at[C::fired] = c.fired;
        at[C::hp] = c.hp;
        at[C::dead] = c.dead;
        // Steps by the stride, not by the last field written, so a field added to the record needs
        // a larger stride or it overlaps the next record.
        at += C::stride;
    }
    for (const kit::ModelPose& m : models) {
        at[M::id] = m.id;
        Put(at + M::position, m.position);
        Put(at + M::rotation, m.rotation);
        at[M::scale] = m.scale;
        at += M::stride;
    }
    for (const eng::RenderLight& l : lights) {
        at[G::id] = l.id;
        // The kind travels as a number because the array holds doubles only; the page turns it
        // back into a name through lightKinds.
        at[G::kind] = LightKindCode(l.kind);
        Put(at + G::position, l.position);
        Put(at + G::direction, l.direction);
        Put(at + G::color, l.color);
        at[G::intensity] = l.intensity;
        at[G::range] = l.range;
        at[G::spotAngle] = l.spotAngle;
        at += G::stride;
    }
}

}  // namespace ktq

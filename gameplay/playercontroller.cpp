// See playercontroller.h.
#include "gameplay/playercontroller.h"

#include <string>

#include "engine/Input.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/World.h"

namespace {

// Sets the looping clip of a movement source. Giving a playing source another clip stops
// it first (as engines do when the clip is swapped), so the caller's "not playing: start"
// step starts the new loop.
void SetClip(eng::AudioSource& src, const eng::AudioClip& clip) {
    // Update calls this every moving frame; returning on an unchanged clip lets the loop run on
    // instead of restarting.
    if (src.clip == clip) return;
    if (src.isPlaying()) src.Stop();
    src.clip = clip;
}

void StartLoopIfSilent(eng::AudioSource& src) {
    if (src.isPlaying() || src.clip.empty()) return;
    src.loop = true;
    src.Play();
}

// Scenes may leave clips empty: an empty clip plays nothing (and warns about nothing).
void OneShot(eng::AudioSource* src, const eng::AudioClip& clip) {
    if (src && !clip.empty()) src->PlayOneShot(clip);
}

void PlayHurt(eng::AudioSource& src, const eng::AudioClip& clip, float pitchDraw) {
    src.clip = clip;
    // The draw moves the pitch between 0.9 and 1.0: a draw of 0.5 gives 0.95.
    src.pitch = 0.9f + 0.1f * pitchDraw;
    if (!clip.empty()) src.Play();
}

}  // namespace

// Exposes tunables, scene references and the ladder inputs by name, and makes Damage and
// crouchcheck callable by name. Working state such as speed, crouching and airTime is left out, so
// it starts from the header's defaults.
void playercontroller::Describe(eng::Fields<playercontroller>& f) {
    using P = playercontroller;
    f.Add("respondstoInput", &P::respondstoInput);
    f.Add("mycamera", &P::mycamera);
    f.Add("jumpHeight", &P::jumpHeight);
    f.Add("jumpinterval", &P::jumpinterval);
    f.Add("nextjump", &P::nextjump);
    f.Add("maxhitpoints", &P::maxhitpoints);
    f.Add("hitpoints", &P::hitpoints);
    f.Add("regen", &P::regen);
    f.Add("healthtext", &P::healthtext);
    f.Add("hurtsounds", &P::hurtsounds);
    f.Add("painflashtexture", &P::painflashtexture);
    f.Add("alpha", &P::alpha);
    f.Add("recoilCamera", &P::recoilCamera);
    f.Add("gravity", &P::gravity);
    f.Add("rotatespeed", &P::rotatespeed);
    f.Add("normalspeed", &P::normalspeed);
    f.Add("runspeed", &P::runspeed);
    f.Add("crouchspeed", &P::crouchspeed);
    f.Add("crouchHeight", &P::crouchHeight);
    f.Add("normalHeight", &P::normalHeight);
    f.Add("camerahighposition", &P::camerahighposition);
    f.Add("cameralowposition", &P::cameralowposition);
    f.Add("dampTime", &P::dampTime);
    f.Add("moveAmount", &P::moveAmount);
    f.Add("smoothSpeed", &P::smoothSpeed);
    f.Add("movespeed", &P::movespeed);
    f.Add("climbladder", &P::climbladder);
    f.Add("ladderRotation", &P::ladderRotation);
    f.Add("ladderposition", &P::ladderposition);
    f.Add("ladderforward", &P::ladderforward);
    f.Add("climbdirection", &P::climbdirection);
    f.Add("climbspeed", &P::climbspeed);
    f.Add("myAudioSource", &P::myAudioSource);
    f.Add("myAudioSource2", &P::myAudioSource2);
    f.Add("walkloop", &P::walkloop);
    f.Add("runloop", &P::runloop);
    f.Add("crouchloop", &P::crouchloop);
    f.Add("climbloop", &P::climbloop);
    f.Add("jumpclip", &P::jumpclip);
    f.Add("landclip", &P::landclip);
    f.Add("hideselectedweapon", &P::hideselectedweapon);
    f.Add("falldamage", &P::falldamage);
    f.Add("falltreshold", &P::falltreshold);
    f.Add("Deadplayer", &P::Deadplayer);
    f.Add("weaponroot", &P::weaponroot);
    f.Add("head", &P::head);
    f.Add("mask", &P::mask);
    f.Method("Damage", &P::Damage);
    f.Method("crouchcheck", &P::crouchcheck);
}

void playercontroller::Awake() {
    // A separate transform holds the heading so that Update can take a level forward vector from
    // it without turning the camera or the player.
    reference = gameObject()->world().CreateObject("New Game Object")->transform();
    weaponanimator = weaponroot ? weaponroot->GetComponent<eng::Animator>() : nullptr;
    headanimator = head ? head->GetComponent<eng::Animator>() : nullptr;
    controller = GetComponent<eng::CharacterController>();
    rotatescript = GetComponent<kit::BodyTurn>();
    inventory = GetComponent<kit::WeaponInventory>();
}

void playercontroller::Start() {
    // Must be set before the first Update, which divides by speed to decide whether the player is
    // moving; the field's default is 0.
    speed = normalspeed;
    if (eng::Image* flash = painflashtexture.Get()) flash->color.a = 0;  // a cross-fade of no duration
    cameranextposition = camerahighposition;
}

eng::Transform* playercontroller::MainCamera() const {
    eng::GameObject* cam = gameObject()->world().FindWithTag("MainCamera");
    return cam ? cam->transform() : nullptr;
}

std::string playercontroller::HealthText(float hitpoints) {
    return std::to_string(eng::Mathf::RoundToInt(hitpoints / 10));
}

void playercontroller::Update() {
    eng::CharacterController* cc = controller.Get();
    if (!cc) return;  // the player object carries the capsule; without it there is nothing to move
    const float dt = eng::Time::DeltaTime();
    const float now = float(eng::Time::GameTime());
    eng::AudioSource* moveSrc = myAudioSource.Get();
    eng::AudioSource* src2 = myAudioSource2.Get();
    auto forAnimators = [this](auto fn) {
        if (eng::Animator* a = weaponanimator.Get()) fn(*a);
        if (eng::Animator* a = headanimator.Get()) fn(*a);
    };

    // 1. Heading: the camera's yaw only.
    if (eng::Transform* ref = reference.Get()) {
        // Dropping the pitch keeps the heading level, so looking down does not push the walk into
        // the floor. Without a camera the reference keeps its last rotation.
        if (eng::Transform* cam = mycamera.Get()) ref->SetRotation(eng::Quaternion::Euler(0, cam->eulerAngles().y, 0));
        forward = ref->forward();
    }
    // Forward turned a quarter turn about the vertical: (0, 0, 1) gives (1, 0, 0).
    right = eng::Vector3(forward.z, 0, -forward.x);

    // 2-3. Raw input and the capsule's velocity in the player's axes.
    const float h = eng::Input::GetAxis("Horizontal");
    const float v = eng::Input::GetAxis("Vertical");
    // Read before this frame's Move, so it reflects motion already made; the movement sounds, the
    // run test and the animators below all use this one reading.
    localvelocity = transform()->InverseTransformDirection(cc->velocity());
    const bool grounded = cc->isGrounded();

    // canclimb is refreshed only on the ground, from the crouch state before any jump. A player
    // who jumps out of a crouch therefore cannot take a ladder until a grounded frame finds them
    // standing.
    if (climbladder && !grounded && canclimb) {
        // 4. Ladder mode.
        if (kit::WeaponInventory* inv = inventory.Get()) inv->hideWeapons = true;
        crouching = false;
        // Time on the ladder does not count as falling: letting go starts the fall time from 0.
        airTime = 0;
        if (moveSrc) {
            // Moving means at least a tenth of speed, which this branch leaves as ground mode last
            // set it: 0.4 units per second at speed 4.
            if (localvelocity.Magnitude() / speed >= 0.1f) {
                SetClip(*moveSrc, climbloop);
                StartLoopIfSilent(*moveSrc);
            } else {
                moveSrc->Stop();
            }
        }
        const eng::Vector3 d = ladderposition - transform()->position();
        // Within 0.05 units the pull is dropped, so the player does not jitter back and forth
        // across the ladder position.
        addVector = d.Magnitude() > 0.05f ? d.Normalized() : eng::Vector3::Zero();
        if (kit::BodyTurn* turn = rotatescript.Get()) {
            turn->climbing = true;
            turn->ladderForward = ladderforward;
        }
        // The pull is added after the climb input is normalized, so neither weakens the other.
        // When both point the same way the length is 2, which at climbspeed 2 gives 4 units per
        // second.
        targetDirection = (climbdirection * v).Normalized() + addVector;
        // Replaces the vertical speed too, so earlier fall speed is gone; after the ladder,
        // gravity continues from this value.
        moveDirection = targetDirection * climbspeed;
    } else {
        // 5. Ground mode.
        if (kit::WeaponInventory* inv = inventory.Get()) inv->hideWeapons = false;
        if (kit::BodyTurn* turn = rotatescript.Get()) turn->climbing = false;
        // Normalizing keeps diagonals from being faster: both axes at 1 give length 1, not 1.41.
        // It also means that a half-pushed stick walks at full speed.
        targetDirection = (forward * v + right * h).Normalized();
        targetVelocity = targetDirection;
        if (grounded) {
            airTime = 0;
            // Toggled before the height is chosen, so capsule, permissions and camera target
            // follow in the same frame.
            if (eng::Input::GetButtonDown("Crouch")) crouchcheck();
            const float H = crouching ? crouchHeight : normalHeight;
            // A centre at half the height keeps the capsule's foot at the object's origin in both
            // postures: height 2 has its centre at 1, height 1 at 0.5.
            cc->center = eng::Vector3(0, H * 0.5f, 0);
            cc->height = H;
            canrun = canrun2 = canclimb = !crouching;
            cameranextposition = crouching ? cameralowposition : camerahighposition;
            // The button is tested as held, so holding it jumps again after each wait. Airborne
            // frames keep pushing nextjump on, so the wait runs from landing: last airborne at
            // 10.0 s, the next jump comes after 11.5 s.
            if (eng::Input::GetButton("Jump") && now > nextjump) {
                moveDirection.y = jumpHeight;
                nextjump = now + jumpinterval;
                OneShot(moveSrc, jumpclip);
                forAnimators([](eng::Animator& a) { a.SetBool("jump", true); });
                // A jump also stands the player up if there is head room; capsule height and
                // camera target follow on the next grounded frame.
                if (crouching) crouchcheck();
            } else {
                forAnimators([](eng::Animator& a) { a.SetBool("jump", false); });
            }
            if (moveSrc) {
                // `speed` is still the one chosen in the previous frame here.
                if (localvelocity.Magnitude() / speed >= 0.1f) {
                    // Exact comparison works because speed is assigned straight from these fields
                    // further down.
                    if (speed == runspeed) {
                        if (moveSrc->clip == walkloop || moveSrc->clip == crouchloop) SetClip(*moveSrc, runloop);
                    } else if (speed == crouchspeed) {
                        if (moveSrc->clip == walkloop || moveSrc->clip == runloop) SetClip(*moveSrc, crouchloop);
                    } else {
                        SetClip(*moveSrc, walkloop);
                    }
                    StartLoopIfSilent(*moveSrc);
                } else {
                    moveSrc->Pause();
                }
            }
        } else {
            airTime += dt;
            // Vertical speed builds up across frames: with gravity 20, a jump speed of 2 is used
            // up after 0.1 s.
            moveDirection.y -= gravity * dt;
            nextjump = now + jumpinterval;
            if (moveSrc) moveSrc->Pause();
        }
        // Needs real forward motion, not just the button, so standing still, strafing or backing
        // away does not run.
        running = eng::Input::GetButton("Fire2") && canrun && canrun2 && localvelocity.z > 0.5f;
        speed = running ? runspeed : (crouching ? crouchspeed : normalspeed);
        if (respondstoInput) {
            // speed was chosen just above, so a change of gait moves the capsule this frame, while
            // its sound follows in the next. Only x and z are written, because y carries the jump
            // and gravity between frames.
            targetVelocity *= speed;
            moveDirection.x = targetVelocity.x;
            moveDirection.z = targetVelocity.z;
        } else {
            moveDirection.x = 0;
            moveDirection.z = 0;
        }
    }

    // 6. Death: the corpse takes the player's place (the rest of the frame still runs).
    if (hitpoints <= 0) {
        if (eng::GameObject* corpse = Deadplayer.Get())
            gameObject()->world().Instantiate(corpse, transform()->position(), transform()->rotation());
        gameObject()->world().Destroy(gameObject());
    }

    // 7-9. Camera height and the animators.
    eng::Transform* cam = MainCamera();
    const eng::Vector3 camLocal = cam ? cam->localPosition() : eng::Vector3();
    // Covers a share of the remaining way each frame: at 0.02 s that is 8 percent, so crouching
    // from 1.75 towards 0.9 first drops to 1.682.
    cameranewpositionY = eng::Mathf::Lerp(camLocal.y, cameranextposition, dt * 4);
    const bool groundedNow = cc->isGrounded();
    const float speedParam = localvelocity.Magnitude();
    const float damp = dampTime;
    forAnimators([groundedNow, speedParam, damp](eng::Animator& a) {
        a.SetBool("grounded", groundedNow);
        a.SetFloat("speed", speedParam, damp, 0.1f);
    });
    cameranewposition = eng::Vector3(camLocal.x, cameranewpositionY, camLocal.z);
    if (cam) cam->SetLocalPosition(cameranewposition);

    // 10-12. The move and the ground transitions after it.
    cc->Move(moveDirection * dt);
    const bool groundedAfter = cc->isGrounded();
    // Compares the state after this move with that after the previous one, so walking off an edge
    // also plays the take-off sound, not only a jump.
    if (prevGrounded && !groundedAfter) {
        OneShot(src2, jumpclip);
    } else if (!prevGrounded && groundedAfter) {
        // airTime still holds the whole fall, since it is cleared only in the next frame. With
        // falldamage 10, a fall of 2.5 s costs 50 points.
        if (airTime > falltreshold) Damage(airTime * falldamage * 2);
        if ((!moveSrc || !moveSrc->isPlaying()) && now > nextcheck) OneShot(src2, landclip);
        // Pushed on by every landing, even a silent one, so landings less than 0.8 s apart stay
        // quiet.
        nextcheck = now + 0.8f;
    }
    prevGrounded = groundedAfter;

    // 13-15. Regeneration (unclamped), health text, pain flash.
    if (hitpoints < maxhitpoints) hitpoints += regen * dt;
    if (eng::Text* text = healthtext.Get()) text->text = HealthText(hitpoints);
    if (eng::Image* flash = painflashtexture.Get()) {
        // A cross-fade to the target over 0.5 s that is started anew each frame: its first
        // step is taken at once, so each frame covers dt / 0.5 of the remaining way.
        const float target = 1 - hitpoints / 1000;
        flash->color.a += (target - flash->color.a) * eng::Mathf::Clamp01(dt / 0.5f);
    }
}

void playercontroller::crouchcheck() {
    eng::RaycastHit hit;
    // The ray starts at the capsule's foot, so 2.2 covers the default standing height of 2 plus a
    // small margin. The same test guards crouching down and standing up.
    if (!eng::Physics::Raycast(transform()->position(), eng::Vector3::Up(), hit, 2.2f, mask)) crouching = !crouching;
}

void playercontroller::Damage(float damage) {
    eng::GameObject* recoilTarget = recoilCamera ? recoilCamera->gameObject() : nullptr;
    kit::SendMessage(recoilTarget, "dorecoil", damage / 3);
    eng::AudioSource* moveSrc = myAudioSource.Get();
    eng::AudioSource* src2 = myAudioSource2.Get();
    // The hurt sound gives way to a playing movement loop, and is skipped if hit points were
    // already below zero before this hit.
    if ((!moveSrc || !moveSrc->isPlaying()) && hitpoints >= 0 && src2) {
        const int n = int(hurtsounds.size());
        if (n >= 2) {
            // Slot 0, the last clip played, is left out of the draw, and the swap below puts the
            // new one there. With A, B, C and a draw of 2, C plays and the list becomes C, B, A.
            const int i = eng::Random::Range(1, n);
            // Must be a copy, because the swap overwrites slot i before this clip is stored in
            // slot 0.
            const eng::AudioClip played = hurtsounds[size_t(i)];
            const float r = eng::Random::Value();
            PlayHurt(*src2, played, r);
            hurtsounds[size_t(i)] = hurtsounds[0];
            hurtsounds[0] = played;
        } else if (n == 1) {
            // A single hurt sound cannot avoid repeating itself: it plays every time.
            const float r = eng::Random::Value();
            PlayHurt(*src2, hurtsounds[0], r);
        }
    }
    // Not clamped at zero; Update handles death when it next finds the value at or below zero.
    hitpoints -= damage;
}

// See PageFrame.h.
#include "app/PageFrame.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/FrameNumbers.h"
#include "app/GameSession.h"
#include "core/KTQ_Constants.h"
#include "core/KTQ_DataContainerFromMenu.h"
#include "engine/Fingerprint.h"
#include "engine/World.h"
#include "engine/audio/Audio.h"
#include "engine/ui/ImmediateGui.h"
#include "kits/android/AndroidBridge.h"
#include "kits/screens/UiSnapshot.h"
#include "kits/shooter/CharacterView.h"
#include "kits/shooter/CameraRig.h"
#include "kits/shooter/PlayerCharacter.h"
#include "kits/shooter/ShooterKit.h"
#include "kits/shooter/ShooterWorld.h"
#include "kits/shooter/Weapon.h"
#include "kits/shooter/WeaponSet.h"

namespace ktq {

namespace {

// Braces holding bare numbers give a JSON array, [x, y, z]; nlohmann makes an object only when
// each element is a pair starting with a string.
nlohmann::json Vec(const eng::Vector3& v) { return {v.x, v.y, v.z}; }

// The switch has no default, so a compiler with that warning on can point out an enumerator added
// later; a value outside the list falls through to "play". The two name functions below work the
// same way.
const char* SoundKindName(eng::SoundEvent::Kind k) {
    switch (k) {
        case eng::SoundEvent::Play: return "play";
        case eng::SoundEvent::OneShot: return "oneshot";
        case eng::SoundEvent::AtPoint: return "point";
        case eng::SoundEvent::Stop: return "stop";
        case eng::SoundEvent::Pause: return "pause";
        case eng::SoundEvent::UnPause: return "unpause";
    }
    return "play";
}

const char* AnchorName(kit::AdAnchor a) {
    switch (a) {
        case kit::AdAnchor::Top: return "Top";
        case kit::AdAnchor::Bottom: return "Bottom";
        case kit::AdAnchor::TopLeft: return "TopLeft";
        case kit::AdAnchor::TopRight: return "TopRight";
        case kit::AdAnchor::BottomLeft: return "BottomLeft";
        case kit::AdAnchor::BottomRight: return "BottomRight";
        case kit::AdAnchor::Center: return "Center";
    }
    return "Center";
}

const char* AdKindName(kit::AdKind k) {
    switch (k) {
        case kit::AdKind::Banner: return "banner";
        case kit::AdKind::Interstitial: return "interstitial";
        case kit::AdKind::Rewarded: return "rewarded";
    }
    return "banner";
}

}  // namespace

// Asks for the shots after the newest id and then erases the "shots" key, since shots travel in
// their own section. The position goes too: with it in, a walking player would make this section
// differ from the last one sent in frame after frame.
nlohmann::json ShooterSection(FrameContext& f) {
    kit::ShooterWorld& kitWorld = f.world.Service<kit::ShooterWorld>();
    nlohmann::json shooter = kit::ShooterStateJson(f.world, kitWorld.LastShotId());
    shooter.erase("shots");
    if (auto p = shooter.find("player"); p != shooter.end()) p->erase("position");
    return shooter;
}

// The order matters: the JSON is built from the old id first, and only then does the id move on.
// f.lastShotId refers to PageFrame's own member, so the new value lasts into the next frame, and a
// second call in the same frame would find no new shots.
nlohmann::json ShotsSection(FrameContext& f) {
    nlohmann::json shots = kit::ShotsJson(f.world, f.lastShotId);
    f.lastShotId = f.world.Service<kit::ShooterWorld>().LastShotId();
    return shots;
}

nlohmann::json SoundsSection(FrameContext& f) {
    // The first push_back turns the null into an array. Left null, it counts as empty() in
    // PageFrame::Write, which then leaves the section out.
    nlohmann::json out;  // an array once one is in; most frames have none
    for (const eng::SoundEvent& e : f.world.Service<eng::AudioWorld>().Drain()) {
        out.push_back({{"kind", SoundKindName(e.kind)},
                       {"clip", e.clip},
                       {"source", e.source},
                       {"volume", e.volume},
                       {"pitch", e.pitch},
                       {"loop", e.loop},
                       {"spatialBlend", e.spatialBlend},
                       {"position", Vec(e.position)}});
    }
    return out;
}

nlohmann::json ToastsSection(FrameContext&) {
    nlohmann::json out;  // an array once one is in; most frames have none
    for (const kit::ToastRequest& t : kit::AndroidBridge::Current().TakeToasts())
        out.push_back({{"text", t.text}, {"long", t.duration == kit::ToastDuration::Long}});
    return out;
}

nlohmann::json SceneSection(FrameContext& f) {
    const eng::SceneInfo& scene = f.world.scenes.GetActiveScene();
    return {{"name", scene.name}, {"buildIndex", scene.buildIndex}};
}

nlohmann::json RenderSection(FrameContext& f) { return eng::SpritesJson(f.render); }

nlohmann::json UiSection(FrameContext& f) { return kit::UiSnapshot(f.world, f.canvas); }

nlohmann::json GuiSection(FrameContext& f) { return eng::ImmediateGuiSnapshot(f.world); }

nlohmann::json AdsSection(FrameContext& f) {
    // Starts as an array, not null, so that closing the last ad sends []. In a WhenChanged
    // section, leaving it out would tell the page that the old ads still stand.
    nlohmann::json out = nlohmann::json::array();
    for (const kit::AdView& v : f.session.ads().Snapshot())
        out.push_back({{"id", v.id},
                       {"kind", AdKindName(v.kind)},
                       {"unit", v.adUnitId},
                       {"width", v.size.width},
                       {"height", v.size.height},
                       {"anchor", AnchorName(v.anchor)},
                       {"title", v.title},
                       {"rewardEarned", v.rewardEarned}});
    return out;
}

// Must cover the same fields as AdsSection. A field written there but not added here could change
// without the section being rebuilt, and the page would keep the old value.
uint64_t AdsFingerprint(FrameContext& f) {
    eng::Fingerprint h;
    for (const kit::AdView& v : f.session.ads().Snapshot()) {
        h.Add(v.id).Add(int(v.kind)).Add(v.adUnitId).Add(v.size.width).Add(v.size.height);
        h.Add(int(v.anchor)).Add(v.title).Add(v.rewardEarned);
    }
    return h.value();
}

nlohmann::json CharacterBodiesSection(FrameContext& f) { return kit::CharacterBodiesJson(f.world); }
nlohmann::json ModelLooksSection(FrameContext& f) { return kit::ModelLooksJson(f.world); }
nlohmann::json CampaignSection(FrameContext&) {
    KTQ_DataContainerFromMenu* c = KTQ_DataContainerFromMenu::instance.Get();
    return {{"level", KTQ_Constants::CurrentlySelectedLevel}, {"levels", c ? c->kTQ_LevelInfos.size() : 0}};
}

// Reports what happened since the previous call by comparing the world with `track`, then moves
// `track` on. Each call therefore uses up its hits and damage: the caller has to pass them along
// or they are lost. `track` has its own shot id, apart from FrameContext::lastShotId, so the shots
// section running first takes nothing away from this one.
nlohmann::json PlayerSection(FrameContext& f, PlayerTrack& track) {
    kit::ShooterWorld& kitWorld = f.world.Service<kit::ShooterWorld>();
    kit::PlayerCharacter* p = kitWorld.Player();
    nlohmann::json hits = nlohmann::json::array();
    nlohmann::json damage = nlohmann::json::array();
    // Where the view looks, for the bearing of a hit taken.
    eng::Transform* eye = kitWorld.MainCamera();
    // Works in the horizontal plane only, with angles measured from +Z towards +X. A camera facing
    // +Z has look = 0 and a shooter out along +X has to = 90, so the bearing is 90, to the right.
    // When either vector is shorter than about 0.001 on that plane (a source straight overhead, a
    // camera looking straight down) there is no direction to measure and the answer is null.
    auto bearingOf = [&](const eng::Vector3& from) -> nlohmann::json {
        if (!eye) return nullptr;
        eng::Vector3 fwd = eye->forward(), d = from - eye->position();
        if (d.x * d.x + d.z * d.z < 1e-6f || fwd.x * fwd.x + fwd.z * fwd.z < 1e-6f) return nullptr;
        float look = std::atan2(fwd.x, fwd.z) * eng::Mathf::Rad2Deg;
        float to = std::atan2(d.x, d.z) * eng::Mathf::Rad2Deg;
        return eng::Mathf::DeltaAngle(look, to);
    };
    // Sums the damage explained by recorded shots, so that the health check further down reports
    // only the rest. With 100 health last time, one shot of 20 and 70 health now, 70 is below 100
    // - 20, and a second entry of 10 with a null bearing is added.
    float shotDamage = 0;
    for (const kit::ShotRecord& s : kitWorld.RecentShots()) {
        if (s.id <= track.lastShotId) continue;
        // One kind per shot, the strongest first: a head shot that kills is reported as "kill",
        // not "head". Shots that hit no character add nothing to either list.
        if (s.byPlayer && s.hitCharacter)
            hits.push_back({{"kind", s.killed ? "kill" : s.headShot ? "head" : "body"}});
        else if (!s.byPlayer && s.hitCharacter) {
            damage.push_back({{"amount", s.damage}, {"bearing", bearingOf(s.origin)}});
            shotDamage += s.damage;
        }
    }
    // Moved on before the check for a player, so shots recorded while there is none are dropped
    // instead of turning up once a player appears.
    track.lastShotId = kitWorld.LastShotId();
    if (!p) {
        // Back to "no player seen yet": otherwise a new player starting with less health than the
        // old one had would be shown as hurt.
        track.lastHealth = -1;
        track.reloadWeapon = nullptr;
        return nullptr;
    }
    // Health lost to something other than a recorded shot (a bite, a blast) still
    // shows as a hit, from nowhere in particular.
    if (track.lastHealth >= 0 && p->hitPoints < track.lastHealth - shotDamage - 1e-3f)
        damage.push_back({{"amount", track.lastHealth - shotDamage - p->hitPoints}, {"bearing", nullptr}});
    // Stored only after the comparison above, which needs the old value. A gain in health is
    // stored as well, so the next loss is measured from the new level.
    track.lastHealth = p->hitPoints;
    nlohmann::json weapon = nullptr;
    kit::CameraRig* rig = kitWorld.MainRig();
    // The comma operator runs Resolve() before `weapons` is read. A missing rig, set or current
    // weapon leaves `weapon` null, while the rest of the player is still reported.
    kit::WeaponSet* set = rig ? (rig->Resolve(), rig->weapons.Get()) : nullptr;
    if (kit::Weapon* in = set ? set->CurrentWeapon() : nullptr) {
        double now = f.world.clock.time;
        // The start of a reload is the clock time at which this function first sees it, and a
        // change of weapon in mid-reload starts the timing again. Clearing the pointer when no
        // reload runs lets the next reload of the same weapon count as a new one.
        if (!in->reloading) track.reloadWeapon = nullptr;
        else if (track.reloadWeapon != in) {
            track.reloadWeapon = in;
            track.reloadStart = now;
        }
        // A reload of 2 seconds first seen at 10.0 gives 0.25 at 10.5. The check on reloadTime
        // avoids a division by zero, and the clamp holds the value at 1 if the reload outlasts its
        // time.
        double progress = in->reloading && in->reloadTime > 0
                              ? std::clamp((now - track.reloadStart) / in->reloadTime, 0.0, 1.0)
                              : 0.0;
        weapon = {{"name", in->weaponName.empty() ? in->gameObject()->name : in->weaponName},
                  {"unarmed", in->unarmed},
                  {"magazine", in->bulletsLeft},
                  {"magazineSize", in->bulletsPerClip},
                  {"reserve", in->ammo},
                  {"infinite", in->infiniteAmmo},
                  {"reloading", in->reloading},
                  {"reloadProgress", progress},
                  {"switching", set->switching},
                  {"next", set->NextHeld()}};
    }
    return {{"health", p->hitPoints},
            {"maxHealth", p->maximumHitPoints},
            {"dead", p->IsDead()},
            {"weapon", weapon},
            {"hits", hits},
            {"damage", damage}};
}

// Reads the world the way PlayerSection does, and a value added there belongs here too. It may
// move more often than the JSON: a missed shot raises the last shot id and causes a rebuild, but
// Write then finds the result equal to the last one and leaves it out.
uint64_t PlayerFingerprint(FrameContext& f) {
    eng::Fingerprint h;
    kit::ShooterWorld& kitWorld = f.world.Service<kit::ShooterWorld>();
    h.Add(kitWorld.LastShotId());  // new shots: hits to report
    kit::PlayerCharacter* p = kitWorld.Player();
    if (!p) return h.Add(false).value();
    h.Add(true).Add(p->hitPoints).Add(p->maximumHitPoints).Add(p->IsDead());
    kit::CameraRig* rig = kitWorld.MainRig();
    kit::WeaponSet* set = rig ? (rig->Resolve(), rig->weapons.Get()) : nullptr;
    if (kit::Weapon* in = set ? set->CurrentWeapon() : nullptr) {
        h.Add(in->weaponName.empty() ? in->gameObject()->name : in->weaponName).Add(in->unarmed);
        h.Add(in->bulletsLeft).Add(in->bulletsPerClip).Add(in->ammo).Add(in->infiniteAmmo).Add(set->switching);
        h.Add(set->NextHeld());
        // A reload's progress moves with the clock.
        h.Add(in->reloading).Add(in->reloadTime).Add(in->reloading ? f.world.clock.time : 0.0);
    } else {
        // Stands for "no weapon in hand" in place of the weapon's values.
        h.Add(uint64_t(0));
    }
    return h.value();
}

std::vector<FrameSection> StandardFrameSections() {
    using S = SectionSend;
    // Held by shared_ptr because the row's function outlives this call and std::function may copy
    // it; all copies then work on one track.
    auto track = std::make_shared<PlayerTrack>();
    // The player's hits and hurts of the frame, taken out of the player section
    // (which then changes only with the player's state) into one of their own.
    auto hits = std::make_shared<nlohmann::json>();
    // Rows run in this order within one Write, and "playerHits" must stay after "player", which
    // fills the `hits` it sends.
    return {
        {"shooter", S::WhenChanged, ShooterSection,
         [](FrameContext& f) { return kit::ShooterStateFingerprint(f.world); }},
        {"shots", S::Events, ShotsSection},
        // Built only when what it reads moved (PlayerFingerprint), so the track of
        // the health and the reload seen last moves with it.
        {"player", S::WhenChanged,
         [track, hits](FrameContext& f) {
             nlohmann::json player = PlayerSection(f, *track);
             *hits = nullptr;
             if (player.is_object()) {
                 if (!player["hits"].empty() || !player["damage"].empty())
                     *hits = {{"hits", player["hits"]}, {"damage", player["damage"]}};
                 // Left in, these lists would stay with the page: once the fingerprint settles the
                 // section is not rebuilt, so nothing would replace them with empty ones.
                 player.erase("hits");
                 player.erase("damage");
             }
             return player;
         },
         PlayerFingerprint},
        {"playerHits", S::Events,
         [hits](FrameContext&) {
             // Takes the value and leaves null behind. The player row does not run in frames where
             // its fingerprint stands still, so without the reset the same hits would be sent
             // again.
             nlohmann::json out = std::move(*hits);
             *hits = nullptr;
             return out;
         }},
        {"sounds", S::Events, SoundsSection},
        {"toasts", S::Events, ToastsSection},
        {"scene", S::WhenChanged, SceneSection,
         [](FrameContext& f) {
             const eng::SceneInfo& scene = f.world.scenes.GetActiveScene();
             return eng::Fingerprint().Add(scene.name).Add(scene.buildIndex).value();
         }},
        {"render", S::WhenChanged, RenderSection, [](FrameContext& f) { return eng::SpritesFingerprint(f.render); }},
        {"ui", S::Changes,
         [ui = std::make_shared<kit::UiChanges>()](FrameContext& f) { return ui->Next(f.world, f.canvas, f.full); }},
        {"gui", S::WhenChanged, GuiSection, [](FrameContext& f) { return eng::ImmediateGuiFingerprint(f.world); }},
        {"ads", S::WhenChanged, AdsSection, AdsFingerprint},
        // The enemies' bodies drawn as animated rigs (they change as enemies come and go).
        {"characterBodies", S::WhenChanged, CharacterBodiesSection,
         [](FrameContext& f) { return kit::CharacterBodiesFingerprint(f.world, f.characters); }},
        {"modelLooks", S::WhenChanged, ModelLooksSection,
         [](FrameContext& f) { return kit::ModelLooksFingerprint(f.world, f.models); }},
        {"campaign", S::WhenChanged, CampaignSection,
         [](FrameContext&) {
             // Reads the same two values as CampaignSection, with 0 levels while the container is
             // missing.
             KTQ_DataContainerFromMenu* c = KTQ_DataContainerFromMenu::instance.Get();
             return eng::Fingerprint()
                 .Add(KTQ_Constants::CurrentlySelectedLevel)
                 .Add(uint64_t(c ? c->kTQ_LevelInfos.size() : 0))
                 .value();
         }},
    };
}

// Takes over the string's buffer and cuts the content back to the opening brace.
FrameJsonText::FrameJsonText(std::string room) : text_(std::move(room)) { text_.assign(1, '{'); }

void FrameJsonText::Add(const std::string& key, const nlohmann::json& value) {
    // More than the opening brace means that a member is already in, so a comma is due.
    if (text_.size() > 1) text_ += ',';
    // Dumped with the default strict handler, which throws on invalid UTF-8: section names must be
    // valid, and only values get replacement characters.
    text_ += nlohmann::json(key).dump();
    text_ += ':';
    text_ += value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string FrameJsonText::Finish() {
    text_ += '}';
    // A member is not moved from implicitly on return, so std::move is what avoids a copy. The
    // object is spent afterwards.
    return std::move(text_);
}

PageFrame::PageFrame() : sections_(StandardFrameSections()) {
    last_.resize(sections_.size());
    lastFingerprint_.resize(sections_.size());
    sent_.resize(sections_.size());
}

void PageFrame::SetCanvas(double width, double height) {
    // NaN already fails the >= tests; isfinite is there for infinity. A rejected size leaves the
    // previous canvas in place.
    if (width >= 1 && height >= 1 && std::isfinite(width) && std::isfinite(height))
        canvas_ = {float(width), float(height)};
}

// The four vectors share one index and must grow together. With `sent_` false, the new section
// goes out in full at the next Write.
void PageFrame::AddSection(FrameSection section) {
    sections_.push_back(std::move(section));
    last_.emplace_back();
    lastFingerprint_.push_back(0);
    sent_.push_back(false);
}

const std::string& PageFrame::Write(GameSession& session) {
    eng::World& w = session.world();
    // Comes before the snapshots, so that what they and the sections read is already fitted to the
    // canvas. The steps after it also build on each other: packing needs the render snapshot, and
    // the numbers need the poses.
    fit_.Fit(w, canvas_);
    eng::RenderFrame& render = render_;
    eng::TakeRenderSnapshot(w, render);
    eng::PackRenderMeshes(render, meshes_);
    kit::ViewPoses(w, characters_, models_);
    PackFrameNumbers(w, render, characters_, models_, numbers_);
    FrameContext context{session, w, render, characters_, models_, canvas_, lastShotId_};
    // The text buffer goes round: moved into `out` here and back into `text_` at the end, which is
    // why the reference returned earlier is no longer valid after a new call.
    FrameJsonText out(std::move(text_));
    for (size_t i = 0; i < sections_.size(); ++i) {
        const FrameSection& section = sections_[i];
        if (section.send == SectionSend::Changes) {
            // Asks for the whole only until the section has been called once, and is set back
            // right after so that later rows do not see it.
            context.full = !sent_[i];
            nlohmann::json value = section.make(context);
            context.full = false;
            sent_[i] = true;
            if (!value.is_null()) out.Add(section.name, value);
            continue;
        }
        if (section.send != SectionSend::WhenChanged) {
            nlohmann::json value = section.make(context);
            // empty() is true for null, [] and {}, but not for false, 0 or an empty string, so an
            // Events section answering one of those would be sent.
            if (section.send == SectionSend::Always || !value.empty()) out.Add(section.name, value);
            continue;
        }
        if (section.fingerprint) {
            uint64_t print = section.fingerprint(context);
            // An equal fingerprint alone is not enough: after SendAllNext the old fingerprints
            // remain, and `sent_` being false is what forces the rebuild.
            if (sent_[i] && print == lastFingerprint_[i]) continue;
            lastFingerprint_[i] = print;
        }
        nlohmann::json value = section.make(context);
        // `sent_` tells "never sent" from "sent as null", since `last_` starts as null: a first
        // frame without a player still sends "player": null.
        if (sent_[i] && last_[i] == value) continue;
        out.Add(section.name, value);
        last_[i] = std::move(value);
        sent_[i] = true;
    }
    text_ = out.Finish();
    return text_;
}

std::vector<std::string> PageFrame::EventSections() const {
    std::vector<std::string> out;
    for (const FrameSection& s : sections_)
        if (s.send == SectionSend::Events) out.push_back(s.name);
    return out;
}

// Affects WhenChanged and Changes sections. Shot ids and the player track stay as they are, so
// past events are not repeated.
void PageFrame::SendAllNext() {
    for (nlohmann::json& l : last_) l = nullptr;
    sent_.assign(sent_.size(), false);
}

}  // namespace ktq

// Exports of the test build of the browser module only (dist-test/ktq.js, built
// with KTQ_WEB_TEST): the player bot of the tools plays from the current screen,
// a hit can be landed on the player, the live enemies can be listed, and each
// frame carries a "bot" section. The product module (dist/ktq.js) has none of
// them. The page's test hook (window.ktq in app.js) reaches these when present.
//
// Every export answering text hands back a buffer of its own, valid until the next
// call of the same export.
// Depends on web/src/Module.h, tools/Bot and the shooter kit.
#include <emscripten/emscripten.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/World.h"
#include "kits/shooter/BodyPart.h"
#include "kits/shooter/CameraRig.h"
#include "kits/shooter/Damageable.h"
#include "kits/shooter/EnemyAgent.h"
#include "kits/shooter/PlayerCharacter.h"
#include "kits/shooter/ShooterWorld.h"
#include "kits/shooter/WeaponSet.h"
#include "tools/Bot.h"
#include "web/src/Module.h"

namespace {

std::unique_ptr<ktq::Bot> bot;
// "" while the bot plays (or never played), else "done" or "failed: <why>"; the
// notes of the last bot run.
std::string botOutcome;
std::string botNotes;

void StepBot(eng::World& w) {
    if (!bot || bot->Step(w) == ktq::Bot::State::Playing) return;
    botOutcome = bot->state() == ktq::Bot::State::Done ? "done" : "failed: " + bot->failure();
    botNotes.clear();
    for (const std::string& n : bot->notes()) botNotes += n + "\n";
    eng::Log::Info("bot: " + botOutcome);
    bot.reset();
    w.input.ReleaseAll();
}

const bool installed = [] {
    ktqweb::ModuleHooks& hooks = ktqweb::Hooks();
    hooks.beforeStep = StepBot;
    hooks.booted = [] {
        ktqweb::Frame().AddSection({"bot", ktq::SectionSend::WhenChanged, [](ktq::FrameContext&) {
                                        return nlohmann::json{{"playing", bool(bot)}, {"outcome", botOutcome}};
                                    }});
    };
    return true;
}();

}  // namespace

extern "C" {

// The player bot takes over (on = 1) from the current screen until it has cleared
// `levels` levels (it stops at the cleared screen), or lets go (on = 0).
EMSCRIPTEN_KEEPALIVE int ktq_bot(int on, int levels) {
    if (!on) {
        bot.reset();
        ktqweb::Feed({ktq::ReplayOp::ReleaseAll});
        return 1;
    }
    ktq::BotOptions o;
    o.levels = levels > 0 ? levels : 1;
    bot = std::make_unique<ktq::Bot>(o);
    ktqweb::StopRecording("the built-in bot plays; its input is not recorded");
    botOutcome.clear();
    botNotes.clear();
    return 1;
}

// The bot's notes so far, one a line (empty without a bot).
EMSCRIPTEN_KEEPALIVE const char* ktq_bot_notes() {
    static std::string text;
    text = botNotes;
    if (bot) {
        text.clear();
        for (const std::string& n : bot->notes()) text += n + "\n";
    }
    return text.c_str();
}

// Sets the player's hit points to `hitPoints`, then lets a hit of `damage` land as
// an enemy's would (nothing when 0), so a test can bring up what low health brings
// up. Answers 0 without a live player.
EMSCRIPTEN_KEEPALIVE int ktq_test_hurt_player(double hitPoints, double damage) {
    if (!ktqweb::Session() || !std::isfinite(hitPoints) || !std::isfinite(damage) || damage < 0) return 0;
    // Through the recorder: the hit is part of the recorded play.
    ktq::ReplayEvent e{ktq::ReplayOp::HurtPlayer};
    e.value = float(hitPoints);
    e.damage = float(damage);
    return ktqweb::Feed(e) ? 1 : 0;
}

// The enemies alive in the loaded scenes, as JSON: [{"name", "position" [x, y, z]
// (the feet)}].
EMSCRIPTEN_KEEPALIVE const char* ktq_test_enemies() {
    nlohmann::json out = nlohmann::json::array();
    if (ktq::GameSession* s = ktqweb::Session())
        for (kit::Damageable* d : s->world().FindObjectsOfType<kit::Damageable>())
            if (!d->dead && d->gameObject()->GetComponent<kit::EnemyAgent>()) {
                eng::Vector3 p = d->transform()->position();
                out.push_back({{"name", d->gameObject()->name}, {"position", {p.x, p.y, p.z}}});
            }
    static std::string text;
    text = out.dump();
    return text.c_str();
}

// Turns the player's view to the chest of the nearest live enemy, so that the
// weapon's own aim (and AUTO) takes the shot. Answers 0 without a player's view or
// a live enemy.
EMSCRIPTEN_KEEPALIVE int ktq_test_aim_at_enemy() {
    ktq::GameSession* s = ktqweb::Session();
    if (!s) return 0;
    eng::World& w = s->world();
    w.MakeCurrent();
    kit::CameraRig* rig = w.Service<kit::ShooterWorld>().MainRig();
    auto* look = rig ? rig->GetComponent<kit::CameraControl>() : nullptr;
    if (!look) return 0;
    eng::Vector3 eye = rig->transform()->position();
    kit::Damageable* best = nullptr;
    for (kit::Damageable* d : w.FindObjectsOfType<kit::Damageable>())
        if (!d->dead && d->gameObject()->GetComponent<kit::EnemyAgent>() &&
            (!best || (d->transform()->position() - eye).SqrMagnitude() <
                          (best->transform()->position() - eye).SqrMagnitude()))
            best = d;
    if (!best) return 0;
    eng::Vector3 aim = best->transform()->position() + eng::Vector3(0, 1.2f, 0);
    std::vector<kit::BodyPart*> parts;
    best->gameObject()->GetComponentsInChildren(parts);
    for (kit::BodyPart* part : parts)
        if (part->headShotSound.empty()) aim = part->transform()->position();  // a body part, not the head
    look->LookAt(aim);
    return 1;
}

// The player holds the weapon at `position` of the weapon set too (as a pickup or
// the shop would give it), without taking it in hand. Not recorded: a test that
// records a play does not call it. Answers 0 without a player's weapon set or such
// a weapon.
EMSCRIPTEN_KEEPALIVE int ktq_test_give_weapon(int position) {
    ktq::GameSession* s = ktqweb::Session();
    if (!s) return 0;
    eng::World& w = s->world();
    w.MakeCurrent();
    kit::CameraRig* rig = w.Service<kit::ShooterWorld>().MainRig();
    kit::WeaponSet* set = rig ? (rig->Resolve(), rig->weapons.Get()) : nullptr;
    if (!set || !set->WeaponAt(position)) return 0;
    set->SetHeld(position, true);
    return 1;
}

// Every live enemy takes a deadly hit as from the player, through the game's own
// death handling. Answers how many fell.
EMSCRIPTEN_KEEPALIVE int ktq_test_kill_enemies() {
    ktq::GameSession* s = ktqweb::Session();
    if (!s) return 0;
    eng::World& w = s->world();
    w.MakeCurrent();
    int n = 0;
    for (kit::Damageable* d : w.FindObjectsOfType<kit::Damageable>())
        if (!d->dead && d->gameObject()->GetComponent<kit::EnemyAgent>()) {
            d->ApplyDamage(d->hitPoints + 1, eng::Vector3(0, 0, 1), d->transform()->position(), true, false);
            ++n;
        }
    return n;
}

}  // extern "C"

// The calls gameplay makes into the HUD, declared here because gameplay sits below
// the HUD: the HUD's manager (hud/KTQ_GUI_Manager) fills them in when it becomes
// the registered manager and empties them when it goes, as the shooter kit's
// hooks are filled (kit::ShooterHooks). An unset hook means there is no HUD to
// tell; calling it does nothing.
// Depends on nothing but the standard library.
#pragma once
#include <functional>

struct KTQ_HudHooks {
    // The gameplay manager, when a level starts (after the wave spawner is enabled):
    // the HUD sets up its level interface (KTQ_GUI_Manager::LevelStartedSetUpUI).
    std::function<void()> levelStartedSetUpUI;
    // An enemy, once on its death, after the spawner's active count went down: the
    // HUD counts the kill (KTQ_GUI_Manager::Enemykilled).
    std::function<void()> enemykilled;
    // The wave spawner, when it starts, once for each wave of the level in order:
    // the HUD adds the wave's enemies to the kill target (saturating at the int
    // range) and shows the count (KTQ_GUI_Manager::SetEnemycountText).
    std::function<void(int)> addToKillTarget;

    void LevelStartedSetUpUI() const {
        if (levelStartedSetUpUI) levelStartedSetUpUI();
    }
    void Enemykilled() const {
        if (enemykilled) enemykilled();
    }

    // The hooks of this thread's game (each thread runs one world).
    static KTQ_HudHooks& Current() {
        static thread_local KTQ_HudHooks hooks;
        return hooks;
    }
};

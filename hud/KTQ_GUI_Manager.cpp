// See KTQ_GUI_Manager.h.
#include "hud/KTQ_GUI_Manager.h"

#include <string>

void KTQ_GUI_Manager::Awake() {
    if (!Instance) Instance = this;
}

void KTQ_GUI_Manager::OnDestroy() {
    if (Instance.Get() == this) Instance = nullptr;
}

void KTQ_GUI_Manager::SetEnemycountText() {
    if (auto* label = EnemyCountText.Get())
        label->text = "Enemy Killed " + std::to_string(EnemyKilled) + "/" + std::to_string(TotalEnemyToKill);
}

void KTQ_GUI_Manager::LevelStartedSetUpUI() {}

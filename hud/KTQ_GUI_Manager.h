// The interface component of a level scene: kill counter, head shots, mission timer,
// cross-hair, auto-shoot switch and the end-of-level flows. One per level scene,
// reached by other components through Instance.
// Depends on the engine and its UI widgets.
#pragma once
#include "engine/GameObject.h"
#include "engine/Reflect.h"
#include "engine/ui/Text.h"

class KTQ_GUI_Manager : public eng::Component {
public:
    // The registered manager of the level scene; reads as none once it is gone.
    static inline thread_local eng::Ref<KTQ_GUI_Manager> Instance;

    int TotalEnemyToKill = 0;  // summed up by the wave spawner at its start
    int EnemyKilled = 0;       // enemies killed so far
    eng::Ref<eng::Text> EnemyCountText;

    void Awake() override;
    void OnDestroy() override;

    // "Enemy Killed " + kills + "/" + total on the kill counter.
    void SetEnemycountText();
    // The gameplay manager's signal that the level really started.
    void LevelStartedSetUpUI();

    static void Describe(eng::Fields<KTQ_GUI_Manager>& f) {
        f.Add("TotalEnemyToKill", &KTQ_GUI_Manager::TotalEnemyToKill);
        f.Add("EnemyKilled", &KTQ_GUI_Manager::EnemyKilled);
        f.Add("EnemyCountText", &KTQ_GUI_Manager::EnemyCountText);
    }
};

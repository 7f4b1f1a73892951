// The weapon shop: browses the weapons with wrap-around, shows each one's model,
// name, property bars and price or use button, buys with coins and puts the shown
// weapon to use for the next level. Depends on the engine (UI, routines), kits/save,
// kits/screens, kits/tweens, core/ (game state, container) and menu/KTQ_MenuManager.h.
#pragma once
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"
#include "engine/Routine.h"
#include "engine/ui/Text.h"
#include "kits/tweens/Tween.h"
#include "menu/KTQ_PropertyFill.h"
#include "menu/SelectableProperties.h"

class KTQ_Selectable_Info : public eng::Component {
public:
    int LastTimeSelectedObject = 0;
    eng::Ref<eng::GameObject> buyBtn;
    eng::Ref<eng::GameObject> UseBtn;
    eng::Ref<eng::GameObject> PriceTag;
    std::vector<eng::Ref<eng::GameObject>> Objects;
    eng::Ref<eng::Text> PriceText;
    eng::Ref<eng::Text> SelectableName;
    int objectNumber = 0;
    std::vector<eng::Ref<KTQ_PropertyFill>> kTQ_PropertyFills;
    std::vector<eng::AssetRef< ::SelectableProperties>> SelectableProperties;
    int NumberOfUnlockedGunsInTheBugining = 1;

    // Seeds the lock keys and the coin balance where absent (never overwrites one).
    void Awake() override;

    void MenuIn();
    void MenuOut();
    void NextPrivious(int i);
    void CheckTheStatusForTheObject();
    void BuyObject();
    // Completes the purchase of the shown weapon; an owned weapon is not charged again.
    void YesBuyIt();
    void UseObject();
    eng::Routine NotEnoughMoney();
    // Hides a not-enough-money notice whose routine the deactivation cuts short.
    void OnDisable() override;

    // "OBJECT_LOCK" + shop index.
    static std::string LockKey(int index);

    static void Describe(eng::Fields<KTQ_Selectable_Info>& f) {
        using S = KTQ_Selectable_Info;
        f.Add("LastTimeSelectedObject", &S::LastTimeSelectedObject);
        f.Add("buyBtn", &S::buyBtn);
        f.Add("UseBtn", &S::UseBtn);
        f.Add("PriceTag", &S::PriceTag);
        f.Add("Objects", &S::Objects);
        f.Add("PriceText", &S::PriceText);
        f.Add("SelectableName", &S::SelectableName);
        f.Add("objectNumber", &S::objectNumber);
        f.Add("kTQ_PropertyFills", &S::kTQ_PropertyFills);
        f.Add("SelectableProperties", &S::SelectableProperties);
        f.Add("NumberOfUnlockedGunsInTheBugining", &S::NumberOfUnlockedGunsInTheBugining);
        f.Method("MenuIn", &S::MenuIn);
        f.Method("MenuOut", &S::MenuOut);
        f.Method("NextPrivious", &S::NextPrivious);
        f.Method("CheckTheStatusForTheObject", &S::CheckTheStatusForTheObject);
        f.Method("BuyObject", &S::BuyObject);
        f.Method("YesBuyIt", &S::YesBuyIt);
        f.Method("UseObject", &S::UseObject);
        f.Method("NotEnoughMoney", &S::StartNotEnoughMoney);
    }

private:
    void StartNotEnoughMoney();
    // The data of the shown weapon, or none when the data does not cover it.
    const ::SelectableProperties* Current() const;
    // The running shake of each bar's name label: a new shake first ends the old
    // one, so quick browsing cannot leave a label at a shaken scale.
    std::vector<kit::Tween> nameShakes;
    int pendingNotices = 0;  // notice routines still waiting to hide "Notification"
};

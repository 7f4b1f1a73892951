// Browsing, buying and using weapons in the shop; see KTQ_Selectable_Info.h.
#include "menu/KTQ_Selectable_Info.h"

#include <cmath>

#include "core/KTQ_Constants.h"
#include "core/KTQ_DataContainerFromMenu.h"
#include "core/KTQ_LevelInfoSaverAndLoader.h"
#include "core/KTQ_SaveKeys.h"
#include "engine/Log.h"
#include "kits/save/SaveStore.h"
#include "kits/screens/ScreenElement.h"
#include "kits/tweens/TweenService.h"
#include "menu/KTQ_MenuManager.h"

namespace {
// Runs a shop around one index, objectNumber, which picks the model in Objects, the data in
// SelectableProperties and the lock key in the save. Awake seeds the save, MenuIn restores the
// weapon last put to use, and NextPrivious redraws everything, ending in
// CheckTheStatusForTheObject, which offers either buying or using. BuyObject compares coins with
// the price and passes on to YesBuyIt, which saves the purchase and redraws. The save holds
// ownership, so the buttons follow it and not a field.
constexpr const char* kCoins = KTQ_SaveKeys::Coins.name;
constexpr const char* kSelectedObject = KTQ_SaveKeys::SelectedObject.name;

void SetActive(const eng::Ref<eng::GameObject>& go, bool on) {
    if (eng::GameObject* g = go.Get()) g->SetActive(on);
}
}  // namespace

std::string KTQ_Selectable_Info::LockKey(int index) { return KTQ_SaveKeys::ObjectLock.Key(index); }

void KTQ_Selectable_Info::Awake() {
    auto& store = kit::SaveStore::Current();
    // The free weapons must be written first, because the later loop locks whatever still has no
    // key. With 2 free weapons out of 4, keys 0 and 1 become false, then 2 and 3 true. Existing
    // keys are kept, so purchases survive the next launch.
    for (int n = 0; n < NumberOfUnlockedGunsInTheBugining; ++n)
        if (!store.HasKey(LockKey(n))) store.SaveBool(LockKey(n), false);
    if (!store.HasKey(kCoins)) store.SaveInt(kCoins, KTQ_Constants::InitialCoins);
    for (int n = 1; n < int(Objects.size()); ++n)
        if (!store.HasKey(LockKey(n))) store.SaveBool(LockKey(n), true);
}

// Gives null when the index lies outside the data list, which may be shorter than Objects; callers
// test for it before reading a name or price.
const ::SelectableProperties* KTQ_Selectable_Info::Current() const {
    if (objectNumber < 0 || objectNumber >= int(SelectableProperties.size())) return nullptr;
    return SelectableProperties[size_t(objectNumber)].get();
}

void KTQ_Selectable_Info::MenuIn() {
    LastTimeSelectedObject = kit::SaveStore::Current().LoadInt(kSelectedObject, 0);
    objectNumber = LastTimeSelectedObject;
    // A step of 0 moves nowhere but redraws, and its range check brings a saved index beyond the
    // last weapon back to 0.
    NextPrivious(0);
}

void KTQ_Selectable_Info::MenuOut() {
    // Hides the models only. Browsing is not remembered, since MenuIn reloads the index that
    // UseObject saved.
    for (auto& o : Objects) SetActive(o, false);
}

void KTQ_Selectable_Info::NextPrivious(int i) {
    const int count = int(Objects.size());
    if (count == 0) {
        eng::Log::Error("KTQ_Selectable_Info '" + name() + "': the shop has no weapons to show");
        return;
    }
    objectNumber = objectNumber + i;
    // With 5 weapons, 4 + 1 gives 5 and wraps to 0, and 0 - 1 gives -1 and wraps to 4. A longer
    // step past an end also lands on the opposite end: 3 + 4 shows 0, not 2.
    if (objectNumber < 0) objectNumber = count - 1;
    if (objectNumber >= count) objectNumber = 0;
    for (auto& o : Objects) SetActive(o, false);
    SetActive(Objects[size_t(objectNumber)], true);

    const ::SelectableProperties* data = Current();
    if (!data) {
        eng::Log::Error("KTQ_Selectable_Info '" + name() + "': no SelectableProperties for weapon " +
                        std::to_string(objectNumber));
        // The lock state depends on the save alone, so the buttons can be set even without data
        // for the weapon.
        CheckTheStatusForTheObject();
        return;
    }
    if (eng::Text* label = SelectableName.Get()) label->text = data->SelectableName;
    for (size_t p = 0; p < data->SelectableProperty.size(); ++p) {
        if (p >= kTQ_PropertyFills.size()) {
            eng::Log::Error("KTQ_Selectable_Info '" + name() + "': weapon '" + data->SelectableName + "' has " +
                            std::to_string(data->SelectableProperty.size()) + " properties but the shop only " +
                            std::to_string(kTQ_PropertyFills.size()) + " bars");
            break;
        }
        KTQ_PropertyFill* bar = kTQ_PropertyFills[p].Get();
        if (!bar) continue;
        const Property& property = data->SelectableProperty[p];
        if (eng::Text* label = bar->PropertyName.Get()) {
            // One tween slot per bar, made on first use; it must exist before the Kill below
            // indexes it.
            if (nameShakes.size() < kTQ_PropertyFills.size()) nameShakes.resize(kTQ_PropertyFills.size());
            nameShakes[p].Kill(true);  // back on its resting scale before the next shake starts from it
            nameShakes[p] = kit::Tweens::ShakeScale(label->transform(), 0.1f, 1, 4, 90, false).SetAutoKill(true);
            label->text = property.propertyName;
        }
        float fill = 0;
        if (property.MakValue == 0 || !std::isfinite(property.MakValue) || !std::isfinite(property.HavingValue)) {
            // No full value: the bar shows empty rather than a division by zero.
            eng::Log::Error("KTQ_Selectable_Info: property '" + property.propertyName + "' of weapon '" +
                            data->SelectableName + "' has no usable MakValue; its bar shows empty");
        } else {
            // The fill is a share of the full value: 30 of 120 fills 0.25 of the bar.
            fill = property.HavingValue / property.MakValue;
        }
        if (eng::Image* image = bar->FG_Fill.Get()) image->SetFillAmount(fill);
    }
    CheckTheStatusForTheObject();
}

void KTQ_Selectable_Info::CheckTheStatusForTheObject() {
    // Reads the save afresh, so a purchase has to be stored before this runs.
    bool locked = kit::SaveStore::Current().LoadBool(LockKey(objectNumber));
    if (locked) {
        SetActive(PriceTag, true);
        SetActive(buyBtn, true);
        SetActive(UseBtn, false);
        if (eng::Text* price = PriceText.Get())
            if (const ::SelectableProperties* data = Current()) price->text = std::to_string(data->SelectablePrice);
    } else {
        SetActive(PriceTag, false);
        SetActive(buyBtn, false);
        SetActive(UseBtn, true);
    }
}

void KTQ_Selectable_Info::BuyObject() {
    const ::SelectableProperties* data = Current();
    if (!data) return;
    int coins = KTQ_LevelInfoSaverAndLoader::LoadCoins(0);
    // A balance equal to the price is enough: 500 coins buy a weapon costing 500.
    if (coins < data->SelectablePrice) {
        StartNotEnoughMoney();
        return;
    }
    YesBuyIt();
}

void KTQ_Selectable_Info::YesBuyIt() {
    const ::SelectableProperties* data = Current();
    if (!data) return;
    auto& store = kit::SaveStore::Current();
    if (!store.LoadBool(LockKey(objectNumber))) {
        // Already owned: a repeated buy must not take the price a second time.
        eng::Log::Info("KTQ_Selectable_Info: weapon " + std::to_string(objectNumber) + " is owned already");
        return;
    }
    store.SaveBool(LockKey(objectNumber), false);
    // Subtracted in 64 bits and held at 0 or above. Comparing balance and price is the job of
    // BuyObject, which calls this method only after that test.
    store.SaveInt(kCoins, KTQ_MenuManager::ClampCoins(int64_t(KTQ_LevelInfoSaverAndLoader::LoadCoins(0)) - data->SelectablePrice));
    NextPrivious(0);
    // The balance label belongs to the menu manager and does not follow the save by itself.
    if (KTQ_MenuManager* menu = KTQ_MenuManager::instance.Get()) menu->SetCoins();
    SetActive(PriceTag, false);
    SetActive(buyBtn, false);
    SetActive(UseBtn, true);
}

void KTQ_Selectable_Info::UseObject() {
    // The saved index brings this weapon back at the next MenuIn, while the static one and the
    // container's list carry the choice in memory. Each call appends to that list.
    kit::SaveStore::Current().SaveInt(kSelectedObject, objectNumber);
    KTQ_Constants::CurrenlySelectedObject = objectNumber;
    if (KTQ_DataContainerFromMenu* container = KTQ_DataContainerFromMenu::instance.Get())
        container->ListofWeaponEquipted.push_back(KTQ_Constants::CurrenlySelectedObject);
    else
        eng::Log::Error("KTQ_Selectable_Info: no level data container to equip weapon " + std::to_string(objectNumber));
    kit::Screens::Show("Loading", "Menu");
}

// Describe registers this function under the name NotEnoughMoney, so calls by that name start the
// routine through here.
void KTQ_Selectable_Info::StartNotEnoughMoney() { StartCoroutine(NotEnoughMoney()); }

eng::Routine KTQ_Selectable_Info::NotEnoughMoney() {
    kit::Screens::Show("Notification", "Menu");
    // Counted up before the wait and down after it, so OnDisable can tell whether a notice is
    // still due to be hidden.
    ++pendingNotices;
    co_await eng::WaitForSeconds(2.0);
    --pendingNotices;
    kit::Screens::Hide("Notification", "Menu");
}

void KTQ_Selectable_Info::OnDisable() {
    // Deactivating the shop stops its routines, so a notice still waiting for its
    // 2 s would stay up on whatever screen comes next: it goes with the shop.
    if (pendingNotices > 0) kit::Screens::Hide("Notification", "Menu");
    // Stopped routines never reach their own decrement, so the count is cleared here; otherwise a
    // later OnDisable would hide a notice that is not the shop's.
    pendingNotices = 0;
}

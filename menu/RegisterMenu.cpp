// Registration of the menu components and data assets; see RegisterMenu.h.
// Depends on the engine registries and every menu component header.
#include "menu/RegisterMenu.h"

#include "engine/data/AssetRegistry.h"
#include "menu/GiveNumberingToLevels.h"
#include "menu/KTQ_AllFontsSettings.h"
#include "menu/KTQ_BgRescale.h"
#include "menu/KTQ_CrossPromoUI.h"
#include "menu/KTQ_CrossPromotionData.h"
#include "menu/KTQ_GiveNumeringToMissionslevels.h"
#include "menu/KTQ_HourlyRewardPanel.h"
#include "menu/KTQ_LevelMenuOne.h"
#include "menu/KTQ_LevelMenuOneButton.h"
#include "menu/KTQ_Level_UI.h"
#include "menu/KTQ_MenuManager.h"
#include "menu/KTQ_Mission_Level_UI.h"
#include "menu/KTQ_PlayTweens.h"
#include "menu/KTQ_PropertyFill.h"
#include "menu/KTQ_RateUs.h"
#include "menu/KTQ_Selectable_Info.h"
#include "menu/KTQ_SoundToggle.h"
#include "menu/SelectableProperties.h"

// Each string is the name under which scene data asks for the component in its "type" entry, and
// by which a bound call finds it. Changing a string therefore breaks the data that uses it, even
// though the C++ still compiles.
void RegisterMenuComponents() {
    using eng::ComponentRegistry::Add;
    Add<KTQ_MenuManager>("KTQ_MenuManager");
    Add<KTQ_HourlyRewardPanel>("KTQ_HourlyRewardPanel");
    Add<KTQ_LevelMenuOne>("KTQ_LevelMenuOne");
    Add<KTQ_LevelMenuOneButton>("KTQ_LevelMenuOneButton");
    Add<GiveNumberingToLevels>("GiveNumberingToLevels");
    Add<KTQ_Level_UI>("KTQ_Level_UI");
    Add<KTQ_GiveNumeringToMissionslevels>("KTQ_GiveNumeringToMissionslevels");
    Add<KTQ_Mission_Level_UI>("KTQ_Mission_Level_UI");
    Add<KTQ_Selectable_Info>("KTQ_Selectable_Info");
    Add<KTQ_PropertyFill>("KTQ_PropertyFill");
    // The type's Describe also lists ToggleSound and SetSoundUI as methods, which lets scene data
    // bind a button to them by name.
    Add<KTQ_SoundToggle>("KTQ_SoundToggle");
    Add<KTQ_RateUs>("KTQ_RateUs");
    Add<KTQ_CrossPromoUI>("KTQ_CrossPromoUI");
    Add<KTQ_AllFontsSettings>("KTQ_AllFontsSettings");
    Add<KTQ_BgRescale>("KTQ_BgRescale");
    Add<KTQ_PlayTweens>("KTQ_PlayTweens");
}

// Assets have a registry of their own. SelectableProperties is a plain struct rather than a
// component: nothing attaches it to an object, and its Describe tells the loader which fields to
// read, down to the nested Property records.
void RegisterMenuAssets() {
    eng::AssetRegistry::Add<SelectableProperties>("SelectableProperties");
    eng::AssetRegistry::Add<KTQ_CrossPromotionData>("KTQ_CrossPromotionData");
}

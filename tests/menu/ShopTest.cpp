// The weapon shop: first-launch seeding of locks and coins, browsing with wrap,
// the property bars (including a weapon without a full value), buying with the
// exact price and one coin short, the not-enough-money notice, a repeated buy,
// and using a weapon for the next level.
#include <memory>

#include "menu/KTQ_Selectable_Info.h"
#include "tests/menu/MenuTestSupport.h"

using menutest::MenuTest;

namespace {

// The pointers here refer to the scene built by the latest MakeShop, so a test that clears the
// scene has to call MakeShop again before it uses them.
struct Shop : MenuTest {
    KTQ_Selectable_Info* shop = nullptr;
    KTQ_MenuManager* menu = nullptr;
    KTQ_DataContainerFromMenu* container = nullptr;
    eng::Text* coins = nullptr;
    std::vector<eng::GameObject*> models;
    std::vector<KTQ_PropertyFill*> bars;

    // Builds a weapon in memory together with the path it would have as an asset. A property lists
    // name, MinValue, MakValue and current value, so {"Damage", 0, 10, 3} fills its bar to 3 / 10
    // = 0.3.
    static eng::AssetRef<SelectableProperties> Weapon(const std::string& name, int price,
                                                      std::vector<Property> properties) {
        auto data = std::make_shared<SelectableProperties>();
        data->SelectableName = name;
        data->SelectablePrice = price;
        data->SelectableProperty = std::move(properties);
        return {data, "data/weapons/" + name + ".json"};
    }

    // Five weapons (the first two owned from the first launch), three property bars.
    KTQ_Selectable_Info* MakeShop(int ownedAtStart = 2) {
        MenuScreens();
        // Some tests build the shop more than once. Without the clearing, bars[0] and models[0]
        // would still point into the previous scene.
        models.clear();
        bars.clear();
        // The wiring is done in one batch because the shop seeds its locks from fields that are
        // set late in it, such as Objects and the count of owned weapons, and the seeding test
        // reads the keys straight after MakeShop without running a frame.
        Batch([&] {
            container = Obj("Container")->AddComponent<KTQ_DataContainerFromMenu>();
            coins = Label("Coins");
            menu = Obj("Menu")->AddComponent<KTQ_MenuManager>();
            menu->CoinsText = coins;
            eng::GameObject* screen = Obj("Shop");
            shop = screen->AddComponent<KTQ_Selectable_Info>();
            shop->buyBtn = Obj("Buy", screen);
            shop->UseBtn = Obj("Use", screen);
            shop->PriceTag = Obj("PriceTag", screen);
            shop->PriceText = Label("Price", screen);
            shop->SelectableName = Label("Name", screen);
            for (int i = 0; i < 3; ++i) {
                eng::GameObject* b = Obj("Bar" + std::to_string(i), screen);
                auto* bar = b->AddComponent<KTQ_PropertyFill>();
                bar->FG_Fill = Picture("Fill", b);
                bar->PropertyName = Label("Name", b);
                bars.push_back(bar);
                // The bar goes into the shop's list and into `bars` in the same order, so bars[i]
                // shows the weapon's property i.
                shop->kTQ_PropertyFills.emplace_back(bar);
            }
            const char* names[] = {"Pistol", "Rifle", "Shotgun", "Sniper", "Minigun"};
            for (int i = 0; i < 5; ++i) {
                models.push_back(Obj(std::string("Model") + names[i]));
                shop->Objects.emplace_back(models.back());
            }
            // The order must match `names` above: index i stands for the same weapon in Objects,
            // here, and in the key OBJECT_LOCK i. The weapons have 2, 3, 1, 2 and 2 properties for
            // three bars, which covers both a full row and bars with nothing to show.
            shop->SelectableProperties = {
                Weapon("Pistol", 0, {{"Damage", 0, 10, 3}, {"Range", 0, 100, 50}}),
                Weapon("Rifle", 0, {{"Damage", 0, 10, 6}, {"Range", 0, 100, 80}, {"Rate", 0, 4, 1}}),
                Weapon("Shotgun", 300, {{"Damage", 5, 10, 3}}),  // MinValue takes no part in the fill
                Weapon("Sniper", 500, {{"Damage", 0, 10, 10}, {"Range", 0, 0, 90}}),  // no full value
                Weapon("Minigun", 900, {{"Damage", 0, 10, 4}, {"Range", 0, 100, 40}}),
            };
            // Weapons with an index below this number start unlocked when they have no stored key:
            // 2 unlocks 0 and 1 and locks 2 to 4.
            shop->NumberOfUnlockedGunsInTheBugining = ownedAtStart;
        });
        return shop;
    }
    // A missing key also reads as not locked, so a test that has to tell "seeded as owned" from
    // "never seeded" must look at the store's keys too.
    bool Locked(int i) { return store->LoadBool(KTQ_Selectable_Info::LockKey(i), false); }
    // Returns the indices in rising order. Comparing the whole list catches a wrong model as well
    // as a second one left switched on.
    std::vector<int> ActiveModels() const {
        std::vector<int> out;
        for (size_t i = 0; i < models.size(); ++i)
            if (models[i]->activeSelf()) out.push_back(int(i));
        return out;
    }
    // True: price tag and buy button shown, use button hidden; false: the other way round.
    bool ShowsBuy() const {
        // Both complete patterns are worked out rather than one flag. A mixed state, such as a
        // price tag next to a use button, makes both false, and the check below then fails.
        bool buy = shop->PriceTag->activeSelf() && shop->buyBtn->activeSelf() && !shop->UseBtn->activeSelf();
        bool use = !shop->PriceTag->activeSelf() && !shop->buyBtn->activeSelf() && shop->UseBtn->activeSelf();
        EXPECT_NE(buy, use) << "exactly one of buy and use is offered";
        return buy;
    }
    // Shows weapon `i` from a fresh visit of the shop.
    void ShowWeapon(int i) {
        // MenuIn goes to the stored selection, or to 0 without one, and the step is relative to
        // that. So `i` is the weapon shown only while no selection has been saved.
        shop->MenuIn();
        shop->NextPrivious(i);
    }
};

}  // namespace

TEST_F(Shop, FirstLaunchOwnsTheFirstWeaponsAndNeverOverwritesAKey) {
    MakeShop(2);
    // The key list is compared first because the lock checks below would also pass for an owned
    // weapon whose key was never written.
    EXPECT_EQ(store->Keys(), (std::vector<std::string>{"COINS", "OBJECT_LOCK0", "OBJECT_LOCK1", "OBJECT_LOCK2",
                                                       "OBJECT_LOCK3", "OBJECT_LOCK4"}));
    EXPECT_FALSE(Locked(0));
    EXPECT_FALSE(Locked(1));
    for (int i = 2; i < 5; ++i) EXPECT_TRUE(Locked(i)) << i;
    EXPECT_EQ(Coins(), 300);

    // The scene goes but the store stays, as between two runs. Seeding afresh with one owned
    // weapon would lock 1 and 3 and set 300 coins, so the values below show that existing keys
    // win.
    ClearScene();
    store->SaveBool("OBJECT_LOCK3", false);  // bought in an earlier run
    store->SaveInt("COINS", 25);
    MakeShop(1);
    EXPECT_FALSE(Locked(1)) << "an owned weapon stays owned";
    EXPECT_FALSE(Locked(3));
    EXPECT_EQ(Coins(), 25);
}

TEST_F(Shop, BrowsingWrapsAndShowsOneModelWithItsBars) {
    MakeShop();
    shop->MenuIn();
    EXPECT_EQ(shop->objectNumber, 0) << "no stored selection: the first weapon";
    EXPECT_EQ(ActiveModels(), std::vector<int>{0});
    EXPECT_EQ(shop->SelectableName->text, "Pistol");
    EXPECT_EQ(bars[0]->PropertyName->text, "Damage");
    EXPECT_FLOAT_EQ(bars[0]->FG_Fill->fillAmount(), 0.3f);
    EXPECT_FLOAT_EQ(bars[1]->FG_Fill->fillAmount(), 0.5f);
    EXPECT_FALSE(ShowsBuy());

    // Stepping is cyclic over the five weapons: 0 - 1 becomes 4, and 4 + 1 becomes 0 again.
    shop->NextPrivious(-1);
    EXPECT_EQ(shop->objectNumber, 4) << "back from the first is the last";
    EXPECT_EQ(ActiveModels(), std::vector<int>{4});
    EXPECT_TRUE(ShowsBuy());
    EXPECT_EQ(shop->PriceText->text, "900");
    shop->NextPrivious(1);
    EXPECT_EQ(shop->objectNumber, 0) << "forward from the last is the first";

    shop->NextPrivious(1);  // Rifle: three bars
    EXPECT_FLOAT_EQ(bars[2]->FG_Fill->fillAmount(), 0.25f);
    shop->NextPrivious(1);  // Shotgun: one bar, whatever its MinValue
    // Damage is 3 of 10 with a MinValue of 5. The plain ratio gives 0.3, while a fill measured
    // from the minimum would be negative.
    EXPECT_FLOAT_EQ(bars[0]->FG_Fill->fillAmount(), 0.3f);
    // The Shotgun sets only bar 0, so bars 1 and 2 still hold the Rifle's "Range" and its Rate of
    // 1 / 4.
    EXPECT_EQ(bars[1]->PropertyName->text, "Range") << "bars past the weapon's properties keep what they showed";
    EXPECT_FLOAT_EQ(bars[2]->FG_Fill->fillAmount(), 0.25f);

    shop->NextPrivious(1);  // Sniper: a property without a full value shows an empty bar
    EXPECT_FLOAT_EQ(bars[0]->FG_Fill->fillAmount(), 1.0f);
    // Range is 90 with a full value of 0. The shop does not divide by it but shows 0 and logs the
    // error checked below.
    EXPECT_FLOAT_EQ(bars[1]->FG_Fill->fillAmount(), 0.0f);
    EXPECT_TRUE(eng::Log::Contains("KTQ_Selectable_Info: property 'Range' of weapon 'Sniper' has no usable MakValue; "
                                   "its bar shows empty",
                                   eng::LogLevel::Error));

    shop->MenuOut();
    EXPECT_TRUE(ActiveModels().empty());
}

// An owned weapon hides the price tag and leaves its text as the last locked weapon
// set it.
TEST_F(Shop, AnOwnedWeaponLeavesThePriceTextAsItWas) {
    MakeShop();
    ShowWeapon(4);
    EXPECT_EQ(shop->PriceText->text, "900");
    // A step may be larger than one: 4 - 3 lands on index 1.
    shop->NextPrivious(-3);  // the Rifle, owned
    EXPECT_FALSE(ShowsBuy());
    EXPECT_EQ(shop->PriceText->text, "900");
}

// Each bar's name shakes as the tween library's scale shake of 0.1 s, strength 1,
// 4 swings a second, 90 degrees of randomness and no fade-out: frame by frame the same as
// that shake made first in a world of its own.
TEST_F(Shop, TheBarNameShakesWithTheShopsShake) {
    std::vector<eng::Vector3> expected;
    {
        eng::World reference;
        reference.MakeCurrent();
        eng::Transform* t = reference.CreateObject("Label")->transform();
        reference.Service<kit::TweenService>().ShakeScale(t, 0.1f, 1, 4, 90, false);
        // Eight steps of 0.02 s cover 0.16 s, longer than the 0.1 s shake, so the last sample is
        // taken after it has ended.
        for (int i = 0; i < 8; ++i) {
            reference.Step(0.02);
            expected.push_back(t->localScale());
        }
    }
    // The block above made the reference world current. The fixture's world has to take over again
    // before the shop is built and frames are run.
    world.MakeCurrent();
    MakeShop();
    eng::Transform* label = bars[0]->PropertyName->transform();
    shop->MenuIn();
    for (int i = 0; i < 8; ++i) {
        Frames(1);
        const eng::Vector3 s = label->localScale();
        EXPECT_NEAR(s.x, expected[size_t(i)].x, 1e-4) << "frame " << i + 1;
        EXPECT_NEAR(s.y, expected[size_t(i)].y, 1e-4) << "frame " << i + 1;
        EXPECT_NEAR(s.z, expected[size_t(i)].z, 1e-4) << "frame " << i + 1;
    }
    // Two labels that never moved would also agree frame by frame, so this makes sure that the
    // reference really changes scale.
    EXPECT_NE(expected[1], eng::Vector3(1, 1, 1)) << "the reference shakes";
    EXPECT_EQ(expected.back(), eng::Vector3(1, 1, 1)) << "and ends at rest";
}

TEST_F(Shop, QuickBrowsingLeavesTheBarLabelsAtTheirSize) {
    MakeShop();
    eng::Transform* label = bars[0]->PropertyName->transform();
    shop->MenuIn();
    Frames(2);
    EXPECT_NE(label->localScale(), eng::Vector3(1, 1, 1)) << "the name shakes";
    // A step every frame restarts the shake long before its 0.1 s are over. If a new shake took
    // the half-shaken scale as its rest size, the label would end up at a wrong size. Bar 0 serves
    // for this because every weapon here has a first property.
    for (int i = 0; i < 4; ++i) {
        shop->NextPrivious(1);
        Frames(1);
    }
    Seconds(0.2);
    EXPECT_EQ(label->localScale(), eng::Vector3(1, 1, 1));
}

TEST_F(Shop, BuyingNeedsTheWholePrice) {
    struct Case {
        int balance;
        bool bought;
    };
    for (Case c : {Case{300, true}, Case{299, false}, Case{301, true}}) {
        ClearScene();
        // A purchase is kept in the store, so each case starts from an empty one. The balance is
        // saved before MakeShop, because seeding leaves an existing COINS key alone.
        store = kit::SaveStore::OpenMemory();
        kit::SaveStore::SetCurrent(store.get());
        store->SaveInt("COINS", c.balance);
        MakeShop();
        Frames(1);
        ShowWeapon(2);  // Shotgun, 300 coins
        ASSERT_TRUE(ShowsBuy());
        shop->BuyObject();
        EXPECT_EQ(!Locked(2), c.bought) << c.balance;
        if (c.bought) {
            EXPECT_EQ(Coins(), c.balance - 300);
            EXPECT_EQ(coins->text, std::to_string(c.balance - 300)) << "the menu's label shows the new balance";
            EXPECT_FALSE(ShowsBuy());
            EXPECT_FALSE(Visible("Notification"));
        } else {
            EXPECT_EQ(Coins(), c.balance);
            EXPECT_TRUE(ShowsBuy()) << "buttons stay as they were";
            EXPECT_EQ(shop->PriceText->text, "300");
            EXPECT_TRUE(Visible("Notification"));
            eng::Time::SetTimeScale(0.5f);  // the notice's 2 s are game time
            // At half speed 3.96 s of frames are 1.98 s of game time, just short of the limit. The
            // next 0.04 s bring it to 2.00 s.
            Seconds(3.96);
            EXPECT_TRUE(Visible("Notification"));
            Seconds(0.04);
            EXPECT_FALSE(Visible("Notification")) << "the notice is up for 2 s of game time";
            // Normal speed is restored because the loop goes on with another case.
            eng::Time::SetTimeScale(1);
            EXPECT_EQ(Coins(), c.balance);
        }
    }
}

TEST_F(Shop, TwoQuickBuysWithoutMoneyEachHideTheirNoticeAfterTwoSeconds) {
    MakeShop();
    Frames(1);
    ShowWeapon(4);
    // The Minigun costs 900 and the seeded balance is 300, so both buys fail. Counted from here,
    // the first notice ends at 2 s and the second at 3 s.
    shop->BuyObject();
    Seconds(1);
    shop->BuyObject();
    Seconds(1);
    EXPECT_FALSE(Visible("Notification")) << "the first notice routine hides it";
    // The notice is shown again by hand at 2 s, so that the second routine has something to hide
    // at 3 s.
    kit::Screens::Show("Notification", "Menu");
    Seconds(1);
    EXPECT_FALSE(Visible("Notification")) << "so does the second, 2 s after its own show";
}

TEST_F(Shop, LeavingTheShopTakesAWaitingNoticeWithIt) {
    MakeShop();
    Frames(1);
    ShowWeapon(4);
    shop->BuyObject();
    Seconds(1);
    shop->gameObject()->SetActive(false);  // the shop screen goes before the notice's 2 s are up
    EXPECT_FALSE(Visible("Notification"));
    // Long enough for a routine that had survived the deactivation to run out, so nothing of the
    // first notice is pending when the shop returns.
    Seconds(2);
    shop->gameObject()->SetActive(true);
    kit::Screens::Show("Notification", "Menu");  // shown by something else: the shop leaves it alone
    shop->gameObject()->SetActive(false);
    EXPECT_TRUE(Visible("Notification"));
}

TEST_F(Shop, AnOwnedWeaponIsNotChargedAgain) {
    store->SaveInt("COINS", 1000);
    MakeShop();
    ShowWeapon(3);
    shop->BuyObject();
    EXPECT_EQ(Coins(), 500);
    // The 500 coins left would exactly pay for the Sniper again. Only a check of the lock keeps
    // the balance from dropping to 0.
    shop->YesBuyIt();  // a second confirmation wired to the same weapon
    shop->BuyObject();
    EXPECT_EQ(Coins(), 500);
    EXPECT_FALSE(Locked(3));
    EXPECT_FALSE(ShowsBuy());
}

TEST_F(Shop, UsingAWeaponSelectsItEquipsItAndShowsTheLoadingScreen) {
    MakeShop();
    ShowWeapon(1);
    shop->UseObject();
    EXPECT_EQ(store->LoadInt("SELECTED_OBJECT", -1), 1);
    EXPECT_EQ(KTQ_Constants::CurrenlySelectedObject, 1);
    EXPECT_TRUE(Visible("Loading"));
    shop->UseObject();
    EXPECT_EQ(container->ListofWeaponEquipted, (std::vector<int>{1, 1})) << "no test for an index already held";

    // Browses on to the Shotgun before leaving, so that coming back to index 1 can only be due to
    // the stored selection and not to the last weapon viewed.
    shop->NextPrivious(1);
    shop->MenuOut();
    shop->MenuIn();
    EXPECT_EQ(shop->LastTimeSelectedObject, 1);
    EXPECT_EQ(shop->objectNumber, 1) << "the shop comes in on the weapon last put to use";
    EXPECT_EQ(ActiveModels(), std::vector<int>{1});
}

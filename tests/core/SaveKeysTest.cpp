// The save-key table: names unique, composed names as the store keeps them, the
// default each key reads while absent, no key spelt as a literal where the game
// reads or writes the store, and the one saturating add.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "core/KTQ_Constants.h"
#include "core/KTQ_Saturating.h"
#include "core/KTQ_SaveKeys.h"
#include "kits/save/SaveStore.h"

namespace {

TEST(SaveKeys, NamesAreUniqueAndComposedAsStored) {
    std::set<std::string> names;
    for (const KTQ_SaveKey* k : KTQ_SaveKeys::kAll)
        EXPECT_TRUE(names.insert(k->Key(7)).second) << k->Key(7) << " twice";
    EXPECT_EQ(KTQ_SaveKeys::ThirdStar.Key(12), "LEVEL12_THIRD");
    EXPECT_EQ(KTQ_SaveKeys::FirstStar.Key(0), "LEVEL0_FIRST");
    EXPECT_EQ(KTQ_SaveKeys::ObjectLock.Key(3), "OBJECT_LOCK3");
    EXPECT_EQ(KTQ_SaveKeys::Coins.Key(3), "COINS");
}

TEST(SaveKeys, AbsentKeysReadTheTablesDefaults) {
    auto store = kit::SaveStore::OpenMemory();
    EXPECT_EQ(KTQ_SaveKeys::Coins.LoadInt(*store), 300);
    int saved = KTQ_Constants::InitialCoins;
    KTQ_Constants::InitialCoins = 120;  // a game constant, read when the key is read
    EXPECT_EQ(KTQ_SaveKeys::Coins.LoadInt(*store), 120);
    KTQ_Constants::InitialCoins = saved;
    EXPECT_EQ(KTQ_SaveKeys::LastUnlockLevel.LoadInt(*store), KTQ_Constants::InitiallyUnlockedLevel);
    EXPECT_TRUE(KTQ_SaveKeys::AutoShoot.LoadBool(*store));
    EXPECT_TRUE(KTQ_SaveKeys::AimAssist.LoadBool(*store));
    EXPECT_FALSE(KTQ_SaveKeys::InvertY.LoadBool(*store));
    EXPECT_FALSE(KTQ_SaveKeys::SecondStar.LoadBool(*store, 4));
    EXPECT_FLOAT_EQ(KTQ_SaveKeys::LookSensitivity.LoadFloat(*store), 1.0f);
    EXPECT_FALSE(KTQ_SaveKeys::LeftHanded.LoadBool(*store));
    EXPECT_TRUE(KTQ_SaveKeys::Vibration.LoadBool(*store));
    EXPECT_EQ(KTQ_SaveKeys::TouchLayout.LoadString(*store), "");
    EXPECT_EQ(KTQ_SaveKeys::CollectedStars.LoadInt(*store), 0);

    store->SaveInt("COINS", 5);
    store->SaveBool("LEVEL4_SECOND", true);
    EXPECT_EQ(KTQ_SaveKeys::Coins.LoadInt(*store), 5);
    EXPECT_TRUE(KTQ_SaveKeys::SecondStar.LoadBool(*store, 4));
    EXPECT_FALSE(KTQ_SaveKeys::SecondStar.LoadBool(*store, 3));
}

// A key typed at a store call instead of named from the table is how defaults
// drifted apart; the game's sources name every key through the table.
TEST(SaveKeys, NoStoreCallSpellsAKeyAsALiteral) {
    namespace fs = std::filesystem;
    const std::regex literalKey(R"((Save|Load)(Int|Bool|Float|String)\(\s*")");
    std::vector<std::string> found;
    for (const char* layer : {"core", "ads", "gameplay", "hud", "menu", "app", "tools", "web/src"}) {
        fs::path dir = fs::path(KTQ_SOURCE_DIR) / layer;
        if (!fs::exists(dir)) continue;
        for (const auto& e : fs::recursive_directory_iterator(dir)) {
            std::string ext = e.path().extension().string();
            if (ext != ".cpp" && ext != ".h") continue;
            std::ifstream in(e.path());
            std::string line;
            for (int n = 1; std::getline(in, line); ++n)
                if (std::regex_search(line, literalKey))
                    found.push_back(fs::relative(e.path(), KTQ_SOURCE_DIR).string() + ":" + std::to_string(n));
        }
    }
    EXPECT_TRUE(found.empty()) << ::testing::PrintToString(found);
}

TEST(Saturating, AddsWithinTheInt32Range) {
    struct Case {
        int64_t a, b;
        int32_t sum;
    };
    const Case cases[] = {
        {2, 3, 5},
        {-4, 1, -3},
        {INT_MAX, 1, INT_MAX},
        {INT_MAX - 1, 1, INT_MAX},
        {INT_MIN, -1, INT_MIN},
        {INT_MAX, INT_MAX, INT_MAX},
        {INT_MIN, INT_MAX, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(SaturatingAdd(c.a, c.b), c.sum) << c.a << " + " << c.b;
}

}  // namespace

// The page's own settings in the save store: defaults, limits and refused values.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <limits>

#include "app/PageSettings.h"
#include "engine/Log.h"
#include "kits/save/SaveStore.h"

namespace {

// Saves settings through SavePageSettings into an in-memory store and reads them back with
// PageSettings, which fills in a default for whatever the store lacks. Every test opens its own
// store, but the saves inside a test build on one another, so an expectation often rests on what
// an earlier save left there.
TEST(PageSettingsTest, DefaultsWithoutAStoreOrKeys) {
    nlohmann::json want = {{"sensitivity", 1.0},  {"invertY", false},  {"aimAssist", true},
                           {"leftHanded", false}, {"vibration", true}, {"touchLayout", nlohmann::json::object()}};
    EXPECT_EQ(ktq::PageSettings(nullptr), want);
    auto store = kit::SaveStore::OpenMemory();
    EXPECT_EQ(ktq::PageSettings(store.get()), want);
}

TEST(PageSettingsTest, SavesWhatIsGivenWithinLimitsAndIgnoresTheRest) {
    auto store = kit::SaveStore::OpenMemory();
    EXPECT_FALSE(ktq::SavePageSettings(*store, nlohmann::json::array()));
    // Too large a number is pulled to the limit, not refused: 9 is kept as kMaxLookSensitivity.
    // The aimAssist key is not in the message, so it still reads as its default.
    EXPECT_TRUE(ktq::SavePageSettings(*store, {{"sensitivity", 9}, {"invertY", true}}));
    nlohmann::json s = ktq::PageSettings(store.get());
    EXPECT_FLOAT_EQ(s["sensitivity"].get<float>(), ktq::kMaxLookSensitivity);
    EXPECT_TRUE(s["invertY"].get<bool>());
    EXPECT_TRUE(s["aimAssist"].get<bool>());

    // The number 0 is not taken as false: invertY stays true from the save before. 0.01 is raised
    // to the lower limit.
    ktq::SavePageSettings(*store, {{"sensitivity", 0.01}, {"aimAssist", "no"}, {"invertY", 0}});
    s = ktq::PageSettings(store.get());
    EXPECT_FLOAT_EQ(s["sensitivity"].get<float>(), ktq::kMinLookSensitivity);
    EXPECT_TRUE(s["invertY"].get<bool>());
    EXPECT_TRUE(s["aimAssist"].get<bool>());

    // Infinity is refused, not limited. Limiting would give the maximum, while the minimum kept
    // from the save before is expected.
    ktq::SavePageSettings(*store, {{"sensitivity", std::numeric_limits<double>::infinity()}});
    EXPECT_FLOAT_EQ(ktq::PageSettings(store.get())["sensitivity"].get<float>(), ktq::kMinLookSensitivity);
}

TEST(PageSettingsTest, TouchControlsArrangementAndSides) {
    auto store = kit::SaveStore::OpenMemory();
    nlohmann::json layout = {{"fire", {{"x", 0.5}, {"y", 0.25}, {"size", 90}}}};
    EXPECT_TRUE(ktq::SavePageSettings(*store, {{"leftHanded", true}, {"vibration", false}, {"touchLayout", layout}}));
    nlohmann::json s = ktq::PageSettings(store.get());
    EXPECT_TRUE(s["leftHanded"].get<bool>());
    EXPECT_FALSE(s["vibration"].get<bool>());
    EXPECT_EQ(s["touchLayout"], layout);

    // Not an object, or too long to keep: the arrangement kept stays.
    eng::Log::SetEcho(false);
    ktq::SavePageSettings(*store, {{"touchLayout", "fire left"}});
    // The text value alone fills the limit, so the 10 bytes of {"pad":""} around it push the
    // written object over.
    ktq::SavePageSettings(*store, {{"touchLayout", {{"pad", std::string(ktq::kMaxTouchLayoutBytes, 'x')}}}});
    EXPECT_EQ(ktq::PageSettings(store.get())["touchLayout"], layout);

    // A damaged stored text answers as no arrangement.
    store->SaveString("WEB_TOUCH_LAYOUT", "{broken");
    // The broken text was put under the key directly, as SavePageSettings only takes parsed JSON.
    // Reading must survive it and give the default.
    EXPECT_EQ(ktq::PageSettings(store.get())["touchLayout"], nlohmann::json::object());
}

}  // namespace

// The page's frame snapshot on the shipped game: its sections and their order,
// sticky sections left out while unchanged, a full frame on request, sections a
// host adds, packed meshes matching the render section, and text that cannot be
// UTF-8 still giving valid JSON.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "app/PageFrame.h"
#include "engine/Log.h"
#include "engine/data/AssetSource.h"

namespace {

const std::vector<std::string> kEveryFrame = {"time", "timeScale", "shooter", "sounds", "toasts"};
const std::vector<std::string> kSticky = {"scene", "render", "ui", "gui", "ads", "listener"};

// The top-level keys in the order written.
std::vector<std::string> Keys(const std::string& text) {
    std::vector<std::string> out;
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(text);
    for (auto& [k, v] : j.items()) out.push_back(k);
    return out;
}

struct PageFrameTest : ::testing::Test {
    std::unique_ptr<ktq::GameSession> session;
    PageFrameTest() {
        eng::Log::SetEcho(false);
        ktq::GameSessionOptions o;
        o.assets = std::make_shared<eng::DiskSource>(std::string(KTQ_SOURCE_DIR) + "/assets");
        std::string error;
        session = ktq::GameSession::Boot(o, error);
        EXPECT_TRUE(session) << error;
        // Past the menu's opening, so that its start screen shows.
        session->headless().RunSeconds(4);
    }
};

TEST_F(PageFrameTest, SectionsInOrderStickyOnesOnlyWhenChanged) {
    ktq::PageFrame frame;
    std::vector<std::string> all = kEveryFrame;
    all.insert(all.end(), kSticky.begin(), kSticky.end());
    const std::string first = frame.Write(*session);
    EXPECT_EQ(Keys(first), all);
    nlohmann::json f = nlohmann::json::parse(first);
    EXPECT_EQ(f["scene"]["buildIndex"], 0);
    EXPECT_EQ(f["render"]["meshCount"], frame.meshCount());
    EXPECT_EQ(frame.packedMeshes().size(), size_t(frame.meshCount()) * eng::kPackedMeshFloats);

    // Nothing moved: only the sections of every frame.
    EXPECT_EQ(Keys(frame.Write(*session)), kEveryFrame);
    frame.SendAllNext();
    EXPECT_EQ(Keys(frame.Write(*session)), all);

    // A new canvas shape changes the widget boxes: the ui section comes again.
    frame.SetCanvas(1920, 4000);
    frame.SetCanvas(0, 5);  // refused: kept 1920 x 4000
    EXPECT_EQ(frame.canvas().y, 4000);
    std::vector<std::string> keys = Keys(frame.Write(*session));
    EXPECT_NE(std::find(keys.begin(), keys.end(), "ui"), keys.end());
}

TEST_F(PageFrameTest, HostSectionsComeLastAndFollowTheirSendRule) {
    ktq::PageFrame frame;
    int n = 0;
    frame.AddSection({"extra", ktq::SectionSend::WhenChanged, [&](ktq::FrameContext&) {
                          return nlohmann::json{{"n", n}};
                      }});
    EXPECT_EQ(Keys(frame.Write(*session)).back(), "extra");
    std::vector<std::string> second = Keys(frame.Write(*session));
    EXPECT_EQ(std::find(second.begin(), second.end(), "extra"), second.end());
    n = 1;
    EXPECT_EQ(Keys(frame.Write(*session)).back(), "extra");
}

TEST(FrameJsonTextTest, BrokenUtf8IsReplacedNotFatal) {
    ktq::FrameJsonText t;
    t.Add("a", 1);
    t.Add("say \"hi\"", std::string("bad \xff byte"));
    nlohmann::json j = nlohmann::json::parse(t.Finish());
    EXPECT_EQ(j["a"], 1);
    EXPECT_EQ(j["say \"hi\""], "bad \xEF\xBF\xBD byte");
}

}  // namespace

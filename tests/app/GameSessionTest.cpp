// The session's hold on the app's wall clock: a repeatable run's clock follows its
// game clock from the start given, and the system clock is back once it goes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/GameSession.h"
#include "engine/Log.h"
#include "engine/data/AssetSource.h"
#include "kits/app/AppServices.h"

namespace {

TEST(GameSessionTest, FixedWallClockFollowsTheGameClockAndIsHandedBack) {
    eng::Log::SetEcho(false);
    kit::AppServices& app = kit::AppServices::Current();
    ktq::GameSessionOptions o;
    o.assets = std::make_shared<eng::DiskSource>(std::string(KTQ_SOURCE_DIR) + "/assets");
    o.wallClockStart = 1'000'000;
    std::string error;
    {
        auto session = ktq::GameSession::Boot(o, error);
        ASSERT_TRUE(session) << error;
        EXPECT_EQ(app.WallClock(), 1'000'000);
        session->headless().RunSeconds(2.5);
        EXPECT_EQ(app.WallClock(), 1'000'002);
    }
    EXPECT_GT(app.WallClock(), 1'700'000'000) << "the system clock again";

    o.wallClockStart = 0;  // the system clock throughout
    auto session = ktq::GameSession::Boot(o, error);
    ASSERT_TRUE(session) << error;
    EXPECT_GT(app.WallClock(), 1'700'000'000);
}

}  // namespace

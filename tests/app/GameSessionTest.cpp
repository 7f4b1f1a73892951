// The session's hold on the app's wall clock: a repeatable run's clock follows its
// game clock from the start given, and the system clock is back once it goes. The
// boot in steps ends where Boot() does, and a failed step says why and stays failed.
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

TEST(GameSessionTest, SteppedBootEndsWithSceneZeroAndAFailedStepStaysFailed) {
    eng::Log::SetEcho(false);
    using Status = ktq::GameSessionBoot::Status;
    ktq::GameSessionOptions o;
    o.assets = std::make_shared<eng::DiskSource>(std::string(KTQ_SOURCE_DIR) + "/assets");
    std::string sceneZero;
    {
        std::string error;
        auto whole = ktq::GameSession::Boot(o, error);
        ASSERT_TRUE(whole) << error;
        sceneZero = whole->world().scenes.GetActiveScene().name;
    }
    ktq::GameSessionBoot boot(o);
    int steps = 1;
    Status status;
    while ((status = boot.Step()) == Status::Running) ++steps;
    ASSERT_EQ(status, Status::Done) << boot.error();
    EXPECT_GE(steps, 3) << "the services, the build list and scene 0 are steps of their own";
    auto session = boot.TakeSession();
    ASSERT_TRUE(session);
    EXPECT_EQ(session->world().scenes.GetActiveScene().name, sceneZero);
    EXPECT_EQ(session->world().scenes.GetActiveScene().buildIndex, 0);
    session.reset();

    auto empty = std::make_shared<eng::MemorySource>();  // no build list at all
    o.assets = empty;
    ktq::GameSessionBoot broken(o);
    while ((status = broken.Step()) == Status::Running) {
    }
    EXPECT_EQ(status, Status::Failed);
    EXPECT_NE(broken.error().find("build list"), std::string::npos) << broken.error();
    EXPECT_EQ(broken.Step(), Status::Failed);
    EXPECT_FALSE(broken.TakeSession());
}

}  // namespace

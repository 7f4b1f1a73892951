// A game session on a store file: the saves of a frame reach the file at the frame's
// end, and a store that will not keep new progress is told to the player in a toast.
// Depends on app/GameSession, the shipped assets, kits/save and SQLite (to look at the file).
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "engine/Log.h"
#include "kits/android/AndroidBridge.h"

namespace fs = std::filesystem;

namespace {

struct SessionStore : ::testing::Test {
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "ktq-session-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        eng::Log::SetEcho(false);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
        eng::Log::SetEcho(true);
    }
    std::unique_ptr<ktq::GameSession> Boot() {
        ktq::GameSessionOptions o;
        o.assets = std::make_shared<eng::DiskSource>(std::string(KTQ_SOURCE_DIR) + "/assets");
        o.storePath = (dir / "progress.db").string();
        std::string error;
        auto s = ktq::GameSession::Boot(o, error);
        EXPECT_TRUE(s) << error;
        return s;
    }
    // The int saved under `key` in the file, as another reader of the file sees it.
    std::string OnDisk(const std::string& key) {
        sqlite3* db = nullptr;
        std::string out = "absent";
        if (sqlite3_open_v2((dir / "progress.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* s = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT ivalue FROM kv WHERE key = ?1", -1, &s, nullptr) == SQLITE_OK) {
                sqlite3_bind_text(s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
                if (sqlite3_step(s) == SQLITE_ROW) out = std::to_string(sqlite3_column_int(s, 0));
            }
            sqlite3_finalize(s);
        }
        sqlite3_close(db);
        return out;
    }
    fs::path dir;
};

TEST_F(SessionStore, AFramesSavesReachTheFileWhenTheFrameEnds) {
    auto session = Boot();
    ASSERT_TRUE(session);
    session->Frame();
    kit::SaveStore& store = session->store();
    store.Flush();
    std::string before = OnDisk("COINS");  // what the menu seeded
    store.SaveInt("COINS", 1234);
    EXPECT_EQ(store.LoadInt("COINS"), 1234);
    EXPECT_EQ(OnDisk("COINS"), before) << "gathered until the frame ends";
    session->Frame();
    store.Flush();
    EXPECT_EQ(OnDisk("COINS"), "1234");
}

TEST_F(SessionStore, AStoreThatKeepsNothingNewIsToldToThePlayer) {
    auto holder = kit::SaveStore::OpenFile((dir / "progress.db").string());  // another game on the store
    kit::AndroidBridge bridge;
    kit::AndroidBridge::SetCurrent(&bridge);
    auto session = Boot();
    ASSERT_TRUE(session);
    std::vector<std::string> toasts;
    for (const kit::ToastRequest& t : bridge.PendingToasts()) toasts.push_back(t.text);
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].rfind("Progress will not be saved: the save file '", 0), 0u) << toasts[0];
    EXPECT_NE(toasts[0].find("is in use by another running game"), std::string::npos) << toasts[0];
    session.reset();
    kit::AndroidBridge::SetCurrent(nullptr);
}

}  // namespace

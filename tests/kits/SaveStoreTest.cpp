// Tests of the save store: typed round trips on both backends, defaults and type
// mismatches, persistence, damaged files, kill -9 during saves, failed writes.
// Depends on kits/save, engine/Log.h, SQLite (to inspect files) and POSIX fork/pipe.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <random>
#include <thread>

#include "engine/Log.h"
#include "kits/save/SaveStore.h"

namespace fs = std::filesystem;
using kit::SaveStore;
using kit::SaveType;
using kit::SaveValue;

namespace {

// Error lines of this thread that contain every given piece.
int ErrorsWith(std::initializer_list<std::string> pieces) {
    int n = 0;
    for (auto& line : eng::Log::Lines()) {
        if (line.level != eng::LogLevel::Error) continue;
        // A line counts once, and only if it holds each piece, in whatever order they appear. An
        // empty list would count each error line.
        bool all = true;
        for (auto& p : pieces) all = all && line.text.find(p) != std::string::npos;
        n += all;
    }
    return n;
}

int ErrorCount() {
    int n = 0;
    for (auto& line : eng::Log::Lines()) n += line.level == eng::LogLevel::Error;
    return n;
}

// Binary mode keeps the bytes unchanged, which the comparisons of damaged files rely on. A file
// that cannot be opened reads as an empty string.
std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A fixed seed gives the same bytes on each run, so a failing damage case can be repeated, and
// different seeds give files that can be told apart.
std::string RandomBytes(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (auto& c : s) c = char(rng());
    return s;
}

// Runs SQL on a file with SQLite directly, outside the store.
std::vector<std::string> Sql(const fs::path& file, const std::string& sql) {
    // Columns are flattened into one list, row after row: two rows of two columns give four
    // strings. A database NULL becomes the text NULL. Errors are not reported, so a failed query
    // shows up as missing rows in the caller's comparison.
    sqlite3* db = nullptr;
    std::vector<std::string> rows;
    if (sqlite3_open(file.c_str(), &db) == SQLITE_OK) {
        sqlite3_exec(
            db, sql.c_str(),
            [](void* out, int n, char** values, char**) {
                auto* rows = static_cast<std::vector<std::string>*>(out);
                for (int i = 0; i < n; ++i) rows->push_back(values[i] ? values[i] : "NULL");
                return 0;
            },
            &rows, nullptr);
    }
    // SQLite wants the handle closed even when opening failed, and closing a null handle does
    // nothing.
    sqlite3_close(db);
    return rows;
}

// Finds the main files that were moved aside. Their -wal and -shm companions are skipped so that
// one damaged store counts as one copy.
std::vector<fs::path> DamagedCopies(const fs::path& dir) {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        if (name.rfind("progress.db.damaged-", 0) == 0 && name.find("-wal") == std::string::npos &&
            name.find("-shm") == std::string::npos)
            out.push_back(e.path());
    }
    // Directory order is unspecified, so sorting makes the result the same on each run.
    std::sort(out.begin(), out.end());
    return out;
}

class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // string, and afterwards it holds the real folder name.
        std::string pattern = (fs::temp_directory_path() / "ktq-save-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        eng::Log::SetEcho(false);
        eng::Log::Clear();
    }
    void TearDown() override {
        // The error_code overload keeps a failed clean-up from throwing out of TearDown.
        std::error_code ec;
        fs::remove_all(dir, ec);
        eng::Log::SetEcho(true);
    }
    fs::path dir;
};

// ---- Both backends behave alike --------------------------------------------------

enum class Backend { Memory, File };

class SaveStoreBackends : public TempDirTest, public ::testing::WithParamInterface<Backend> {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        Reopen();
    }
    // The file store is closed and opened again; the memory store stays as it is.
    void Reopen() {
        // The memory store has nothing on disk to come back from, so it is created once and kept.
        // The tests can then call Reopen for both backends without asking which one they run on.
        if (GetParam() == Backend::Memory) {
            if (!store) store = SaveStore::OpenMemory();
            return;
        }
        // The old store must be closed before the new one opens. Assigning the new store directly
        // would open it while the old one still held the file.
        store.reset();
        store = SaveStore::OpenFile((dir / "progress.db").string());
    }
    std::unique_ptr<SaveStore> store;
};

struct RoundTrip {
    std::string key;
    SaveValue value;
};

SaveValue Int(int32_t v) { SaveValue s; s.type = SaveType::Int; s.i = v; return s; }
SaveValue Bool(bool v) { SaveValue s; s.type = SaveType::Bool; s.b = v; return s; }
SaveValue Float(float v) { SaveValue s; s.type = SaveType::Float; s.f = v; return s; }
SaveValue String(std::string v) { SaveValue s; s.type = SaveType::String; s.s = std::move(v); return s; }

void Save(SaveStore& store, const std::string& key, const SaveValue& v) {
    switch (v.type) {
        case SaveType::Int: store.SaveInt(key, v.i); break;
        case SaveType::Bool: store.SaveBool(key, v.b); break;
        case SaveType::Float: store.SaveFloat(key, v.f); break;
        case SaveType::String: store.SaveString(key, v.s); break;
    }
}

// Comparing bits instead of values matters for two of the cases: NaN is not equal to itself, and
// negative zero equals positive zero, so a plain comparison would fail on the first and miss a
// lost sign on the second.
uint32_t Bits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

TEST_P(SaveStoreBackends, ValuesComeBackExactlyWithTheirType) {
    using L = std::numeric_limits<float>;
    // The strings and the key with a NUL inside are built with an explicit length, since a plain
    // literal would stop at the NUL. They show whether a backend keeps text by length. The empty
    // key is an ordinary key too.
    const std::vector<RoundTrip> cases = {
        {"COINS", Int(300)},
        {"INT_MIN", Int(std::numeric_limits<int32_t>::min())},
        {"INT_MAX", Int(std::numeric_limits<int32_t>::max())},
        {"INT_NEG", Int(-1)},
        {"LEVEL0_FIRST", Bool(true)},
        {"SOUND", Bool(false)},
        {"F_TENTH", Float(0.1f)},
        {"F_NEG_ZERO", Float(-0.0f)},
        {"F_DENORM", Float(L::denorm_min())},
        {"F_MAX", Float(L::max())},
        {"F_INF", Float(-L::infinity())},
        {"F_NAN", Float(L::quiet_NaN())},
        {"S_EMPTY", String("")},
        {"S_UTF8", String("Kämpfer – 战士 🎯")},
        {"S_SQL", String("x'); DROP TABLE kv; --")},
        {"S_NUL", String(std::string("a\0b", 3))},
        {"S_LONG", String(std::string(100000, 'z'))},
        {"key with 'quotes' and ; semicolons", Int(7)},
        {std::string("key\0nul", 7), Int(8)},
        {"", Int(9)},
    };
    for (auto& c : cases) Save(*store, c.key, c.value);
    Reopen();
    for (auto& c : cases) {
        SCOPED_TRACE(kit::SaveTextForLog(c.key));
        ASSERT_TRUE(store->HasKey(c.key));
        // Each default differs from the stored value, so a lost value cannot pass by accident. The
        // bool case passes the opposite of what was saved as its default.
        switch (c.value.type) {
            case SaveType::Int: EXPECT_EQ(store->LoadInt(c.key, 12345), c.value.i); break;
            case SaveType::Bool: EXPECT_EQ(store->LoadBool(c.key, !c.value.b), c.value.b); break;
            case SaveType::Float: EXPECT_EQ(Bits(store->LoadFloat(c.key, 12345.f)), Bits(c.value.f)); break;
            case SaveType::String: EXPECT_EQ(store->LoadString(c.key, "default"), c.value.s); break;
        }
    }
    std::vector<std::string> expected;
    for (auto& c : cases) expected.push_back(c.key);
    // Keys answers in sorted order, so the expected list is sorted as well. The empty key comes
    // first.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(store->Keys(), expected);
    EXPECT_EQ(ErrorCount(), 0);
}

// Loading with a default must not write that default. After many loads and a reopen, HasKey is
// still false, the key list is empty and no error was logged. Without a default the answer is
// zero, false or an empty string.
TEST_P(SaveStoreBackends, AbsentKeysAnswerTheDefaultAndStayAbsent) {
    EXPECT_EQ(store->LoadInt("COINS"), 0);
    EXPECT_EQ(store->LoadInt("COINS", 300), 300);
    EXPECT_EQ(store->LoadBool("AUTOSHOOT"), false);
    EXPECT_EQ(store->LoadBool("AUTOSHOOT", true), true);
    EXPECT_EQ(store->LoadFloat("F"), 0.f);
    EXPECT_EQ(store->LoadFloat("F", 2.5f), 2.5f);
    EXPECT_EQ(store->LoadString("S"), "");
    EXPECT_EQ(store->LoadString("S", "none"), "none");
    Reopen();
    EXPECT_FALSE(store->HasKey("COINS"));
    EXPECT_TRUE(store->Keys().empty());
    EXPECT_EQ(ErrorCount(), 0);
}

struct Mismatch {
    SaveValue stored;
    SaveType asked;
};

TEST_P(SaveStoreBackends, LoadOfAnotherTypeLogsAndAnswersTheDefault) {
    // Four stored types, each asked for as the three others, make 12 cases.
    std::vector<Mismatch> cases;
    for (SaveValue stored : {Int(5), Bool(true), Float(1.5f), String("7")})
        for (SaveType asked : {SaveType::Int, SaveType::Bool, SaveType::Float, SaveType::String})
            if (asked != stored.type) cases.push_back({stored, asked});
    for (auto& c : cases) {
        std::string key = std::string("K_") + kit::SaveTypeName(c.stored.type);
        SCOPED_TRACE(key + " loaded as " + kit::SaveTypeName(c.asked));
        Save(*store, key, c.stored);
        // Cleared after the save and before the load, so the single expected error line comes from
        // this load.
        eng::Log::Clear();
        switch (c.asked) {
            case SaveType::Int: EXPECT_EQ(store->LoadInt(key, -3), -3); break;
            case SaveType::Bool: EXPECT_EQ(store->LoadBool(key, false), false); break;
            case SaveType::Float: EXPECT_EQ(store->LoadFloat(key, -3.f), -3.f); break;
            case SaveType::String: EXPECT_EQ(store->LoadString(key, "dflt"), "dflt"); break;
        }
        // The error has to name the key, the stored type and the type asked for, and it must
        // appear exactly once per load.
        EXPECT_EQ(ErrorsWith({"'" + key + "'", std::string("type ") + kit::SaveTypeName(c.stored.type),
                              std::string("as ") + kit::SaveTypeName(c.asked)}),
                  1);
        // The stored value is untouched and still answers its own type.
        EXPECT_TRUE(store->HasKey(key));
        if (c.stored.type == SaveType::Int) {
            EXPECT_EQ(store->LoadInt(key), 5);
        }
        if (c.stored.type == SaveType::String) {
            EXPECT_EQ(store->LoadString(key), "7");
        }
    }
    // A save of another type replaces the value and its type.
    store->SaveInt("COINS", 300);
    // The key changes from Int to String. After the reopen, a load as Int has to answer its
    // default of 1, which shows that the old 300 did not survive beside the new text.
    store->SaveString("COINS", "many");
    Reopen();
    EXPECT_EQ(store->LoadString("COINS"), "many");
    EXPECT_EQ(store->LoadInt("COINS", 1), 1);
}

// Runs each parameterized test once per backend, and the lambda gives the two runs readable names
// instead of index numbers.
INSTANTIATE_TEST_SUITE_P(, SaveStoreBackends, ::testing::Values(Backend::Memory, Backend::File),
                         [](const auto& info) { return info.param == Backend::Memory ? "Memory" : "File"; });

// ---- The SQLite file -------------------------------------------------------------

using SaveStoreFile = TempDirTest;

TEST_F(SaveStoreFile, CreatesItsFolderAndKeepsOneRowPerKeyInWalMode) {
    fs::path path = dir / "a" / "b" / "progress.db";
    {
        // The block closes the store before the file is inspected. The two missing parent folders
        // are created by OpenFile itself.
        auto store = SaveStore::OpenFile(path.string());
        store->SaveInt("COINS", 300);
        store->SaveInt("COINS", 450);
        store->SaveBool("LEVEL0_FIRST", true);
    }
    ASSERT_TRUE(fs::is_regular_file(path));
    EXPECT_EQ(Sql(path, "PRAGMA journal_mode"), std::vector<std::string>{"wal"});
    // Two saves of COINS leave one row with the later value. Int and Bool share the ivalue column
    // and are told apart by type, 0 for Int and 1 for Bool.
    EXPECT_EQ(Sql(path, "SELECT key, type, ivalue FROM kv ORDER BY key"),
              (std::vector<std::string>{"COINS", "0", "450", "LEVEL0_FIRST", "1", "1"}));
    auto again = SaveStore::OpenFile(path.string());
    EXPECT_EQ(again->LoadInt("COINS"), 450);
    EXPECT_EQ(ErrorCount(), 0);
}

// One way to spoil a store file: make writes the file, reason is the text the error line must
// contain, and withWal tells the test to compare the log file beside it too.
struct Damage {
    const char* name;
    void (*make)(const fs::path& file);
    const char* reason;  // part of the error line
    bool withWal;
};

// The cases are turned down at different depths: bytes that are no database, a real database
// without this store's mark, one with the mark but a different kv table, and a store with one
// ruined page that only an integrity check finds.
const Damage kDamages[] = {
    {"garbage", [](const fs::path& f) { WriteBytes(f, RandomBytes(8192, 1)); }, "file is not a database", false},
    {"garbage with a log",
     [](const fs::path& f) {
         WriteBytes(f, RandomBytes(8192, 2));
         WriteBytes(f.string() + "-wal", RandomBytes(4096, 3));
     },
     "file is not a database", true},
    {"foreign schema",
     [](const fs::path& f) { Sql(f, "CREATE TABLE players(name TEXT); INSERT INTO players VALUES('ann');"); },
     "not a save store of this game", false},
    {"our id, other columns",
     [](const fs::path& f) { Sql(f, "PRAGMA application_id = 1263817009; CREATE TABLE kv(key TEXT, value TEXT);"); },
     "the table kv has other columns", false},
    {"broken pages",
     [](const fs::path& f) {
         {
             // The inner block closes the store before the raw bytes are read, because the last
             // connection to close normally moves the contents of the write-ahead log into the
             // main file.
             auto store = SaveStore::OpenFile(f.string());
             for (int i = 0; i < 300; ++i) store->SaveString("K" + std::to_string(i), std::string(100, 'v'));
         }
         std::string bytes = ReadBytes(f);
         // About 30000 bytes of values spread over more than four pages of 4096 bytes, so
         // overwriting the third page hits existing data. The assertion can be used here because
         // the lambda returns nothing.
         ASSERT_GT(bytes.size(), 4u * 4096);
         // Overwrites bytes 8192 to 12287. The first page with the SQLite header stays intact, so
         // the file is still recognised as a database and the damage has to be found further in.
         std::memset(bytes.data() + 2 * 4096, 0x5a, 4096);  // the third page
         WriteBytes(f, bytes);
     },
     "integrity check failed", false},
};

TEST_F(SaveStoreFile, DamagedFileIsReportedMovedAsideAndReplacedByAnEmptyStore) {
    for (const Damage& d : kDamages) {
        SCOPED_TRACE(d.name);
        // Starting from an empty folder makes sure that the one damaged copy found below belongs
        // to this case.
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::path path = dir / "progress.db";
        d.make(path);
        // The bytes are taken before the store opens the file, since opening moves it. The copy
        // must match them exactly, so that nothing of the player's file is lost.
        std::string original = ReadBytes(path);
        std::string originalWal = d.withWal ? ReadBytes(path.string() + "-wal") : "";
        eng::Log::Clear();

        auto store = SaveStore::OpenFile(path.string());
        EXPECT_EQ(ErrorsWith({path.string(), "damaged", d.reason, "moved it aside"}), 1)
            << (eng::Log::Lines().empty() ? "" : eng::Log::Lines().back().text);
        auto copies = DamagedCopies(dir);
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(ReadBytes(copies[0]), original);
        if (d.withWal) {
            EXPECT_EQ(ReadBytes(copies[0].string() + "-wal"), originalWal);
        }
        EXPECT_TRUE(store->Keys().empty());

        // The replacement must be a working store, not just an empty one: a save has to survive
        // closing and opening again, this time without an error.
        store->SaveInt("COINS", 300);
        store.reset();
        eng::Log::Clear();
        store = SaveStore::OpenFile(path.string());
        EXPECT_EQ(store->LoadInt("COINS"), 300);
        EXPECT_EQ(ErrorCount(), 0);
    }
}

// The two rounds follow each other without a wait, so a name made from the time alone could
// repeat. Two copies with different contents prove that the second did not overwrite the first.
TEST_F(SaveStoreFile, SecondDamageInTheSameSecondKeepsBothCopies) {
    fs::path path = dir / "progress.db";
    WriteBytes(path, RandomBytes(4096, 4));
    // Opening is what moves the damaged file aside. The reset closes the fresh store at once so
    // that the next line can spoil its file.
    SaveStore::OpenFile(path.string()).reset();
    WriteBytes(path, RandomBytes(4096, 5));
    SaveStore::OpenFile(path.string()).reset();
    auto copies = DamagedCopies(dir);
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_NE(ReadBytes(copies[0]), ReadBytes(copies[1]));
}

// SQLite treats a file of zero length as a new, empty database, so there is nothing to move aside
// and nothing to report.
TEST_F(SaveStoreFile, EmptyFileIsAFreshStoreNotDamage) {
    fs::path path = dir / "progress.db";
    WriteBytes(path, "");
    auto store = SaveStore::OpenFile(path.string());
    store->SaveBool("SOUND", true);
    EXPECT_TRUE(store->LoadBool("SOUND"));
    EXPECT_TRUE(DamagedCopies(dir).empty());
    EXPECT_EQ(ErrorCount(), 0);
}

// Saves of a frame are gathered and committed together at its end, off the frame: a
// read right after a save answers the new value, the file has the frame's saves
// only after EndFrame, and then all of them.
TEST_F(SaveStoreFile, AFramesSavesAnswerAtOnceAndReachTheFileTogetherAtItsEnd) {
    fs::path path = dir / "progress.db";
    auto store = SaveStore::OpenFile(path.string());
    store->SaveInt("COINS", 300);
    store->EndFrame();
    // EndFrame only hands the saves over, and they are written elsewhere. Flush waits until they
    // are in the file, so without it the query below could run too early.
    store->Flush();
    EXPECT_EQ(Sql(path, "SELECT ivalue FROM kv WHERE key = 'COINS'"), std::vector<std::string>{"300"});

    // Level clear: a read-modify-write of two keys in one frame.
    store->SaveInt("COINS", store->LoadInt("COINS") + 150);
    // LAST_UNLOCK_LEVEL does not exist yet, so the load answers 0 and the save stores 1. COINS
    // goes from 300 to 450 in the same frame.
    store->SaveInt("LAST_UNLOCK_LEVEL", store->LoadInt("LAST_UNLOCK_LEVEL") + 1);
    EXPECT_EQ(store->LoadInt("COINS"), 450);
    EXPECT_EQ(store->LoadInt("LAST_UNLOCK_LEVEL"), 1);
    EXPECT_EQ(store->Keys(), (std::vector<std::string>{"COINS", "LAST_UNLOCK_LEVEL"}));
    // Not handed over before the frame ends.
    EXPECT_EQ(Sql(path, "SELECT key, ivalue FROM kv ORDER BY key"), (std::vector<std::string>{"COINS", "300"}));
    store->EndFrame();
    store->Flush();
    EXPECT_EQ(Sql(path, "SELECT key, ivalue FROM kv ORDER BY key"),
              (std::vector<std::string>{"COINS", "450", "LAST_UNLOCK_LEVEL", "1"}));
    EXPECT_EQ(store->FailedWrites(), 0);
    EXPECT_EQ(ErrorCount(), 0);
}

// A child plays frames of saves (two keys a frame, one frame's value in both) and is
// killed at a random moment. The frames found afterwards are the first ones, each
// whole, with their values, and include every frame the child had flushed: a kill
// loses at most the saves still on their way to disk when it hit.
TEST_F(SaveStoreFile, KillNineDuringSavesLosesOnlyTheLastFramesAndNeverHalfAFrame) {
    fs::path path = dir / "progress.db";
    // Seeded anew on each run, so the kill lands at different moments from one run to the next.
    std::mt19937 rng(std::random_device{}());
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        fs::remove_all(dir);
        fs::create_directories(dir);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            eng::Log::SetEcho(false);
            auto store = SaveStore::OpenFile(path.string());
            for (int32_t f = 0; f < 10000000; ++f) {
                // Both keys of a frame carry the same value, made from frame and round: frame 3 of
                // round 2 stores 32 under A3 and B3. The largest value stays below 100 million and
                // fits an int32_t.
                store->SaveInt("A" + std::to_string(f), f * 10 + round);
                store->SaveInt("B" + std::to_string(f), f * 10 + round);
                store->EndFrame();
                // The frame number goes into the pipe only after Flush has returned, so each
                // number the parent reads stands for frames that must survive. Frame 0 is reported
                // straight away, which lets the parent start its timer.
                if (f % 16 == 0) {
                    store->Flush();
                    if (write(fds[1], &f, sizeof f) != sizeof f) _exit(2);
                }
            }
            _exit(0);
        }
        // The parent has to close its own write end. Otherwise the pipe would never reach its end
        // after the child dies, and the loop that empties it would block for good.
        close(fds[1]);
        int32_t flushed = -1, got = 0;
        // Blocks until frame 0 has been flushed, so the kill never comes before the store exists.
        ASSERT_EQ(read(fds[0], &got, sizeof got), ssize_t(sizeof got));  // the child is saving
        // Waits between 1 and 40 milliseconds, in which the child goes on saving.
        usleep(std::uniform_int_distribution<int>(1000, 40000)(rng));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        // Numbers written before the kill are still in the pipe. Reading on to the end leaves the
        // last one in flushed.
        flushed = got;
        while (read(fds[0], &got, sizeof got) == ssize_t(sizeof got)) flushed = got;
        close(fds[0]);

        eng::Log::Clear();
        auto store = SaveStore::OpenFile(path.string());
        EXPECT_EQ(ErrorCount(), 0);
        EXPECT_TRUE(DamagedCopies(dir).empty());
        int32_t frames = int32_t(store->Keys().size() / 2);
        // Frames count from 0, so a last report of 32 means that at least 33 frames must be there.
        // More are allowed, since frames after the last report may also have reached the disk.
        EXPECT_GE(frames, flushed + 1);
        // The surviving frames must be the first ones without a gap. A missing key loads as -1,
        // which no frame ever stores.
        for (int32_t f = 0; f < frames; ++f) {
            ASSERT_EQ(store->LoadInt("A" + std::to_string(f), -1), f * 10 + round) << f;
            ASSERT_EQ(store->LoadInt("B" + std::to_string(f), -1), f * 10 + round) << f;
        }
        store.reset();
        EXPECT_EQ(Sql(path, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
    }
}

TEST_F(SaveStoreFile, UnusableLocationIsReportedAndTheRunGoesOn) {
    fs::path blocker = dir / "blocker";
    WriteBytes(blocker, "not a folder");
    // The path leads through a regular file, so the folder cannot be created whatever rights the
    // test runs with.
    fs::path path = blocker / "progress.db";
    auto store = SaveStore::OpenFile(path.string());
    EXPECT_EQ(ErrorsWith({path.string(), "cannot create the folder"}), 1);

    // No EndFrame follows, yet the failure is counted and logged by the next line. The value is
    // then answered from memory for the rest of the run.
    store->SaveInt("COINS", 300);
    EXPECT_EQ(store->FailedWrites(), 1);
    EXPECT_EQ(ErrorsWith({"could not save key 'COINS'"}), 1);
    // The game stays consistent for this run.
    EXPECT_EQ(store->LoadInt("COINS"), 300);
    EXPECT_TRUE(store->HasKey("COINS"));
    EXPECT_EQ(store->Keys(), std::vector<std::string>{"COINS"});
    EXPECT_EQ(ReadBytes(blocker), "not a folder");
}

// A full disk, made with a file-size limit in a child: the failed save is reported and
// counted, the run goes on, and the file keeps every earlier save and stays healthy.
TEST_F(SaveStoreFile, FullDiskIsReportedAndEarlierSavesSurvive) {
    fs::path path = dir / "progress.db";
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // The size limit and the signal setting apply to the whole process, so they are made in a
    // child that ends with this test. Its findings come back through the exit status.
    if (pid == 0) {
        eng::Log::SetEcho(false);
        // Going over the file-size limit raises SIGXFSZ, which ends the process by default. When
        // it is ignored, the write fails with an error that the store can handle.
        signal(SIGXFSZ, SIG_IGN);
        auto store = SaveStore::OpenFile(path.string());
        store->SaveInt("COINS", 300);
        store->Flush();  // on disk before the disk fills up
        // The limit is 64 KiB and the value below is 1 MiB, so that save cannot fit, while COINS
        // is already on disk.
        rlimit limit{64 * 1024, 64 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        const std::string big(1 << 20, 'x');
        store->SaveString("BIG", big);
        // FailedWrites is asked without EndFrame or Flush before it, so its answer has to include
        // the save just made. BIG must still load in this run although it never reached the file.
        bool ok = store->FailedWrites() == 1 && ErrorsWith({"could not save key 'BIG'", path.string()}) == 1 &&
                  store->LoadString("BIG") == big && store->LoadInt("COINS") == 300;
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child saw no failure, or not the expected one";
    // The parent has no size limit. It finds the flushed 300 and no trace of BIG, so the failed
    // write was not left half done.
    auto store = SaveStore::OpenFile(path.string());
    EXPECT_EQ(store->LoadInt("COINS"), 300);
    EXPECT_FALSE(store->HasKey("BIG"));
    EXPECT_EQ(ErrorCount(), 0);
    store.reset();
    EXPECT_EQ(Sql(path, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
}

// ---- One writer per store; a store that cannot be written ---------------------

// Lines of this thread's error log, for a child to tell its parent what it saw.
void PrintLog() {
    // Failures in a forked child do not reach the parent's test result. The parent sees just an
    // exit code, and these lines on stderr tell why it was not 0.
    for (auto& line : eng::Log::Lines()) std::fprintf(stderr, "child log: %s\n", line.text.c_str());
}

// A store with some progress, closed again.
void MakeProgress(const fs::path& path) {
    // There is no EndFrame or Flush here. The store is destroyed on return, and its closing has to
    // bring both saves to disk.
    auto store = SaveStore::OpenFile(path.string());
    store->SaveInt("COINS", 620);
    store->SaveInt("LAST_UNLOCK_LEVEL", 2);
}

// A running game holds the store; a second process shows its progress, is told that
// the store is in use (by that process) and keeps nothing, and the first one's saves,
// made before and after, are all there.
TEST_F(SaveStoreFile, ASecondProcessOnAStoreInUseShowsItsProgressAndWritesNothing) {
    fs::path path = dir / "progress.db";
    // Two pipes keep the processes in step: the child uses ready to say that its progress is on
    // disk, and the parent uses go to let it continue.
    int ready[2], go[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(go), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(ready[0]);
        close(go[1]);
        eng::Log::SetEcho(false);
        auto store = SaveStore::OpenFile(path.string());
        store->SaveInt("COINS", 620);
        store->SaveInt("LAST_UNLOCK_LEVEL", 2);
        store->Flush();
        char c = 1;
        // The child waits here with its store open, which is what makes the store count as in use
        // when the parent opens it.
        if (write(ready[1], &c, 1) != 1 || read(go[0], &c, 1) != 1) _exit(2);
        // Saves 620 + 470 = 1090 after the second process has come and gone, to show that the
        // first one can still write.
        store->SaveInt("COINS", store->LoadInt("COINS") + 470);
        bool ok = store->FailedWrites() == 0 && ErrorCount() == 0;
        if (!ok) PrintLog();
        // _exit runs no destructors, so the store has to be closed by hand or the last save could
        // be lost.
        store.reset();
        _exit(ok ? 0 : 1);
    }
    close(ready[1]);
    close(go[0]);
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    {
        auto second = SaveStore::OpenFile(path.string());
        EXPECT_EQ(second->LoadInt("COINS"), 620);
        EXPECT_EQ(second->LoadInt("LAST_UNLOCK_LEVEL"), 2);
        std::string inUse = "in use by another running game (process " + std::to_string(pid) + ")";
        EXPECT_EQ(ErrorsWith({path.string(), inUse, "nothing saved in this run will be kept"}), 1);
        EXPECT_NE(second->NotKeptReason().find(inUse), std::string::npos) << second->NotKeptReason();
        // 620 + 510 = 1130 exists only in the memory of this second store. The final check finds
        // 1090, so nothing of it reached the file.
        second->SaveInt("COINS", second->LoadInt("COINS") + 510);
        EXPECT_EQ(second->FailedWrites(), 1);
        EXPECT_EQ(second->LoadInt("COINS"), 1130);  // for the rest of this run
    }
    // Sent after the second store is closed, so the child's last save comes after everything the
    // second one did.
    ASSERT_EQ(write(go[1], &c, 1), 1);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    close(ready[0]);
    close(go[1]);

    eng::Log::Clear();
    auto store = SaveStore::OpenFile(path.string());
    EXPECT_EQ(store->LoadInt("COINS"), 1090);
    EXPECT_EQ(store->LoadInt("LAST_UNLOCK_LEVEL"), 2);
    EXPECT_EQ(store->NotKeptReason(), "");
    EXPECT_EQ(ErrorCount(), 0);
}

// Processes started together on a store that does not exist yet, each adding coins
// frame by frame for as long as it may write: one writes at a time, no coin of a
// writer is lost, the others are refused cleanly, and the new file is never fought over.
TEST_F(SaveStoreFile, ProcessesStartedTogetherOnANewStoreWriteOneAtATimeAndLoseNothing) {
    fs::path path = dir / "new" / "progress.db";
    constexpr int kChildren = 6;
    // These codes differ from 0, 1 and 2, so a child that ends some other way cannot be taken for
    // a writer or a refused one.
    constexpr int kWrote = 10, kRefused = 11;
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < kChildren; ++i) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(start[1]);
            char c;
            // read answers 0 once no process holds the write end any more. Each child closes its
            // own copy first, so the parent's close after the last fork releases them together.
            if (read(start[0], &c, 1) != 0) _exit(2);  // all start when the pipe closes
            eng::Log::SetEcho(false);
            eng::Log::Clear();
            auto store = SaveStore::OpenFile(path.string());
            // An empty reason right after opening means that this process holds the store. The
            // child's expected counts depend on it.
            bool writer = store->NotKeptReason().empty();
            for (int f = 0; f < 20; ++f) {
                store->SaveInt("COINS", store->LoadInt("COINS") + 10);
                store->EndFrame();
            }
            // A writer must have no failure at all. A refused child has 20 failed saves, one per
            // loop, and 21 error lines: those 20 and the one that says the store is in use.
            int failed = store->FailedWrites();
            bool ok = writer ? failed == 0 && ErrorCount() == 0
                             : failed == 20 && ErrorsWith({"in use by another running game", "showing the progress"}) == 1 &&
                                   ErrorCount() == 21;
            if (!ok) PrintLog();
            // Closing writes the remaining frames and lets go of the store, so a child that opens
            // it later can become a writer in turn.
            store.reset();
            _exit(!ok ? 1 : writer ? kWrote : kRefused);
        }
        children.push_back(pid);
    }
    close(start[0]);
    close(start[1]);
    int writers = 0;
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        int code = WEXITSTATUS(status);
        EXPECT_TRUE(code == kWrote || code == kRefused) << "child exit " << code;
        writers += code == kWrote;
    }
    // How many children get to write depends on timing. One that opens the store after another has
    // closed it also writes, so the test asks for at least one.
    EXPECT_GE(writers, 1);
    eng::Log::Clear();
    auto store = SaveStore::OpenFile(path.string());
    // Each writer adds 20 times 10 coins to what it finds, so three writers leave 600. A smaller
    // sum would mean that one had overwritten another's coins.
    EXPECT_EQ(store->LoadInt("COINS"), 200 * writers);
    EXPECT_EQ(ErrorCount(), 0);
    EXPECT_TRUE(DamagedCopies(path.parent_path()).empty());
    store.reset();
    EXPECT_EQ(Sql(path, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
}

struct Unwritable {
    const char* name;
    void (*apply)(const fs::path& dir);  // in the child, before it opens the store
};

const Unwritable kUnwritable[] = {
    {"read-only folder",
     [](const fs::path& dir) {
         // Takes away the right to write for everyone but leaves reading and entering the folder,
         // so the progress can still be shown.
         fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                  fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
         // Permissions do not hold for root: play as an ordinary user.
         if (geteuid() == 0 && setuid(65534) != 0) _exit(3);
     }},
    {"tiny file-size limit",
     [](const fs::path&) {
         signal(SIGXFSZ, SIG_IGN);
         rlimit limit{1024, 1024};
         setrlimit(RLIMIT_FSIZE, &limit);
     }},
};

// A store whose place cannot be written shows the progress it holds and says that new
// progress will not be kept; the file is left exactly as it was, never moved aside.
TEST_F(SaveStoreFile, AStoreThatCannotBeWrittenShowsItsProgressAndSaysNewProgressIsNotKept) {
    for (const Unwritable& u : kUnwritable) {
        SCOPED_TRACE(u.name);
        // The child may continue as another user, so group and others need to read and enter the
        // folder, which mkdtemp and the end of the previous case leave to the owner alone.
        fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
        // Removes the contents but keeps the folder, so the permissions set just above stay in
        // force.
        for (auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
        fs::path path = dir / "progress.db";
        MakeProgress(path);
        std::string before = ReadBytes(path);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            eng::Log::SetEcho(false);
            eng::Log::Clear();
            // The obstacle is put up before the store opens, so it is the opening that has to
            // notice it, log one error and fill NotKeptReason.
            u.apply(dir);
            auto store = SaveStore::OpenFile(path.string());
            std::string reason = store->NotKeptReason();
            bool ok = store->LoadInt("COINS") == 620 && store->LoadInt("LAST_UNLOCK_LEVEL") == 2 &&
                      reason.find("cannot be written") != std::string::npos &&
                      ErrorsWith({path.string(), "cannot be written", "nothing saved in this run will be kept"}) == 1 &&
                      ErrorCount() == 1;
            store->SaveInt("COINS", 770);
            ok = ok && store->FailedWrites() == 1 && store->LoadInt("COINS") == 770;
            if (!ok) {
                std::fprintf(stderr, "child reason: %s\n", reason.c_str());
                PrintLog();
            }
            store.reset();
            _exit(ok ? 0 : 1);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        // Gives the owner the right to write again. Without it the parent could not open the store
        // normally below, and TearDown could not delete the files.
        fs::permissions(dir, fs::perms::owner_all);
        EXPECT_EQ(ReadBytes(path), before);
        EXPECT_TRUE(DamagedCopies(dir).empty());
        eng::Log::Clear();
        EXPECT_EQ(SaveStore::OpenFile(path.string())->LoadInt("COINS"), 620);
        EXPECT_EQ(ErrorCount(), 0);
    }
}

// ---- Failed writes through any backend -----------------------------------------

class FailingBackend final : public kit::ISaveBackend {
public:
    // Reading goes on working while writes are refused, and a refused value never enters the map.
    // What the store answers after a failed save must therefore come from the store itself.
    std::optional<SaveValue> Read(const std::string& key) override {
        auto it = values.find(key);
        if (it == values.end()) return std::nullopt;
        return it->second;
    }
    bool Write(const std::string& key, const SaveValue& value) override {
        if (failing) return false;
        values[key] = value;
        return true;
    }
    std::vector<std::string> Keys() override {
        std::vector<std::string> k;
        for (auto& [key, v] : values) k.push_back(key);
        return k;
    }
    std::string LastError() const override { return "disk is full"; }
    bool failing = true;
    std::map<std::string, SaveValue> values;
};

TEST_F(TempDirTest, FailedWriteIsLoggedCountedAndHoldsForTheRun) {
    auto backend = std::make_unique<FailingBackend>();
    // Ownership moves into the store on the next line. The plain pointer stays valid as long as
    // the store lives and lets the test switch the failure off.
    FailingBackend* b = backend.get();
    SaveStore store(std::move(backend));
    int observed = 0;
    // The counter travels through the untyped pointer. It reaches 2 although both writes fail, so
    // the observer hears of each save, whether or not it was kept.
    store.SetWriteObserver([](void* n, const std::string&, const SaveValue&) { ++*static_cast<int*>(n); }, &observed);

    store.SaveInt("COINS", 450);
    store.SaveBool("SOUND", false);
    EXPECT_EQ(store.FailedWrites(), 2);
    EXPECT_EQ(ErrorsWith({"'COINS'", "disk is full"}), 1);
    EXPECT_EQ(ErrorsWith({"'SOUND'", "disk is full"}), 1);
    EXPECT_EQ(store.LoadInt("COINS"), 450);
    // The backend's map is still empty here, so Keys has to add the keys whose values are held
    // only for this run.
    EXPECT_EQ(store.Keys(), (std::vector<std::string>{"COINS", "SOUND"}));
    EXPECT_EQ(observed, 2);

    // Once the backend recovers, a new save goes through and answers from it.
    b->failing = false;
    store.SaveInt("COINS", 500);
    // The count covers the whole run and does not fall when a later save of the same key succeeds.
    EXPECT_EQ(store.FailedWrites(), 2);
    EXPECT_EQ(b->values.at("COINS").i, 500);
    EXPECT_EQ(store.LoadInt("COINS"), 500);
}

// ---- Where the default store lives; the current store of a thread -----------------

class SaveStoreEnvironment : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // Only variables that are set are remembered. A name missing from the map tells TearDown
        // to unset it, so a variable that did not exist does not come back as an empty one.
        for (const char* name : {"KTQ_STORE", "XDG_DATA_HOME", "HOME"})
            if (const char* v = std::getenv(name)) saved[name] = v;
    }
    void TearDown() override {
        for (const char* name : {"KTQ_STORE", "XDG_DATA_HOME", "HOME"}) {
            auto it = saved.find(name);
            if (it != saved.end())
                setenv(name, it->second.c_str(), 1);
            else
                unsetenv(name);
        }
        TempDirTest::TearDown();
    }
    // A null value removes the variable, which is a different case from setting it to an empty
    // string. The table below uses both.
    static void Set(const char* name, const char* value) {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    std::map<std::string, std::string> saved;
};

TEST_F(SaveStoreEnvironment, DefaultPathFollowsTheSettingThenTheDataDirectory) {
    struct Case {
        const char* store;
        const char* xdg;
        const char* home;
        std::string expected;
    };
    // KTQ_STORE wins and is used as it stands. Otherwise XDG_DATA_HOME gives the folder, but only
    // as an absolute path, and last comes the usual place under HOME. An empty setting counts as
    // not set.
    const Case cases[] = {
        {"/tmp/t/p.db", "/x", "/h", "/tmp/t/p.db"},
        {nullptr, "/x/data", "/h", "/x/data/ktq/progress.db"},
        {"", "/x/data", "/h", "/x/data/ktq/progress.db"},
        {nullptr, "relative/data", "/h", "/h/.local/share/ktq/progress.db"},
        {nullptr, "", "/h", "/h/.local/share/ktq/progress.db"},
        {nullptr, nullptr, "/home/p", "/home/p/.local/share/ktq/progress.db"},
    };
    for (auto& c : cases) {
        Set("KTQ_STORE", c.store);
        Set("XDG_DATA_HOME", c.xdg);
        Set("HOME", c.home);
        EXPECT_EQ(SaveStore::DefaultPath(), c.expected);
    }
}

TEST_F(SaveStoreEnvironment, CurrentIsPerThreadAndOpensTheDefaultOnce) {
    fs::path path = dir / "progress.db";
    Set("KTQ_STORE", path.c_str());
    auto mine = SaveStore::OpenMemory();
    // Sets the current store for this thread alone. The other thread has none, so its first
    // Current opens the path in KTQ_STORE and its second must answer the same store.
    SaveStore::SetCurrent(mine.get());
    EXPECT_EQ(&SaveStore::Current(), mine.get());

    std::thread other([&] {
        eng::Log::SetEcho(false);
        SaveStore& first = SaveStore::Current();
        EXPECT_NE(&first, mine.get());
        EXPECT_EQ(&SaveStore::Current(), &first);
        first.SaveInt("COINS", 300);
    });
    other.join();
    // mine is destroyed at the end of the test, so the thread must stop pointing at it first.
    SaveStore::SetCurrent(nullptr);
    // The other thread's default store was closed with the thread; its save is on disk.
    EXPECT_EQ(SaveStore::OpenFile(path.string())->LoadInt("COINS"), 300);
}

}  // namespace

// SQLite file backend of the save store: the writer lock, opening and checking a
// store file (read-only when it cannot be written or another process writes it),
// moving a damaged one aside, the values in memory, and the writer thread that
// commits each frame's saves in one transaction.
// Depends on SQLite 3, std::filesystem, POSIX flock and engine/Log.h.
#include "kits/save/native/SqliteSaveBackend.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstdio>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/Log.h"

namespace kit {
namespace fs = std::filesystem;

namespace {

std::string Q(const std::string& text) { return SaveTextForLog(text); }

// Codes that say the file itself cannot be read as a store: such a file is moved
// aside. Anything else (a lock held elsewhere, no memory, a full disk) leaves the
// file alone, since it may be perfectly good.
bool IsDamage(int rc) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
            return true;
        default:
            return rc == SQLITE_IOERR_READ || rc == SQLITE_IOERR_SHORT_READ;
    }
}

std::string ErrorOf(sqlite3* db, int rc) {
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return text + " (code " + std::to_string(rc) + ")";
}

// Runs a statement without parameters and collects the first column of its rows.
int Rows(sqlite3* db, const char* sql, std::vector<std::string>& out) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(s, 0);
        out.emplace_back(t ? reinterpret_cast<const char*>(t) : "", size_t(sqlite3_column_bytes(s, 0)));
    }
    sqlite3_finalize(s);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int Integer(sqlite3* db, const char* sql, int64_t& out) {
    std::vector<std::string> rows;
    int rc = Rows(db, sql, rows);
    if (rc == SQLITE_OK) out = rows.empty() ? 0 : std::strtoll(rows[0].c_str(), nullptr, 10);
    return rc;
}

std::string Join(const std::vector<std::string>& parts) {
    std::string out;
    for (auto& p : parts) out += (out.empty() ? "" : "; ") + p;
    return out;
}

// A read-only URI for a file whose WAL side files cannot be made: immutable, so that
// SQLite reads the file as it is, with no locks and no log.
std::string ImmutableUri(const std::string& path) {
    std::string uri = "file:";
    for (unsigned char c : path) {
        if (std::isalnum(c) || std::strchr("/-._~", c)) {
            uri += char(c);
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            uri += buf;
        }
    }
    return uri + "?immutable=1";
}

// Binds a value to the upsert's parameters 2 to 5 (the key is parameter 1).
void BindValue(sqlite3_stmt* s, const SaveValue& value) {
    sqlite3_bind_int(s, 2, int(value.type));
    switch (value.type) {
        case SaveType::Int:
            sqlite3_bind_int(s, 3, value.i);
            sqlite3_bind_null(s, 4);
            sqlite3_bind_null(s, 5);
            break;
        case SaveType::Bool:
            sqlite3_bind_int(s, 3, value.b ? 1 : 0);
            sqlite3_bind_null(s, 4);
            sqlite3_bind_null(s, 5);
            break;
        case SaveType::Float: {
            int32_t bits;
            std::memcpy(&bits, &value.f, sizeof bits);
            sqlite3_bind_int(s, 3, bits);
            sqlite3_bind_double(s, 4, double(value.f));  // NaN is stored as NULL here
            sqlite3_bind_null(s, 5);
            break;
        }
        case SaveType::String:
            sqlite3_bind_null(s, 3);
            sqlite3_bind_null(s, 4);
            sqlite3_bind_text(s, 5, value.s.data(), int(value.s.size()), SQLITE_STATIC);
            break;
    }
}

}  // namespace

// What the game thread and the writer thread share, under `mutex`.
struct SqliteSaveBackend::Writer {
    std::mutex mutex;
    std::condition_variable wake;  // something was handed over, or stop
    std::condition_variable idle;  // a commit finished
    // Frames handed over and not yet committed, merged: the newest value of each key.
    // Committing them together keeps each frame whole and the order of frames.
    std::map<std::string, SaveValue> queued;
    bool busy = false;  // a commit is under way
    bool stop = false;
    std::vector<Failure> failures;
    std::atomic<bool> hasFailures{false};
    std::thread thread;
};

SqliteSaveBackend::SqliteSaveBackend(std::string p) : path(std::move(p)), writer(std::make_unique<Writer>()) {
    // SQLite reads a name starting with "file:" as a URI and ":memory:" as no file at
    // all; anchoring relative paths keeps every setting a plain file name.
    if (!path.empty() && path[0] != '/') path = "./" + path;

    auto unavailable = [&](const std::string& why) {
        eng::Log::Error("save store: cannot open " + Q(path) + ": " + why + "; progress of this run will not be kept");
        notKept = "the save file " + Q(path) + " cannot be opened (" + why + ")";
    };
    if (path.empty()) {
        unavailable("no file path given");
        return;
    }
    std::error_code ec;
    fs::path folder = fs::path(path).parent_path();
    if (!folder.empty()) {
        fs::create_directories(folder, ec);
        if (ec) {
            unavailable("cannot create the folder " + Q(folder.string()) + ": " + ec.message());
            return;
        }
    }
    std::string holder;
    if (!Lock(holder)) {
        OpenForReading(holder);
        return;
    }

    std::string why;
    OpenResult result = Open(why);
    if (result != OpenResult::Ok && fs::is_regular_file(path, ec)) {
        // Before anything is called damaged: a file that reads well is not; what
        // failed is writing at its place (a read-only folder or file, a file-size limit).
        Close();
        std::string readWhy;
        std::map<std::string, SaveValue> found;
        if (ReadOnly(found, readWhy) == OpenResult::Ok) {
            Unlock();
            notKept = "the save file " + Q(path) + " cannot be written (" + why + ")";
            values = std::move(found);
            eng::Log::Error("save store: " + Q(path) + " cannot be written (" + why +
                            "); showing the progress it holds, but nothing saved in this run will be kept");
            return;
        }
    }
    if (result == OpenResult::Damaged) {
        std::string movedTo, moveWhy;
        if (MoveAside(movedTo, moveWhy)) {
            eng::Log::Error("save store: " + Q(path) + " is damaged (" + why + "); moved it aside to " + Q(movedTo) +
                            " and started an empty store");
            std::string again;
            if (Open(again) != OpenResult::Ok) {
                Close();
                eng::Log::Error("save store: cannot start an empty store at " + Q(path) + ": " + again +
                                "; progress of this run will not be kept");
                notKept = "the save file " + Q(path) + " cannot be opened (" + again + ")";
            }
        } else {
            eng::Log::Error("save store: " + Q(path) + " is damaged (" + why + ") and could not be moved aside (" +
                            moveWhy + "); it is left untouched and progress of this run will not be kept");
            notKept = "the save file " + Q(path) + " is damaged and could not be moved aside (" + moveWhy + ")";
        }
    } else if (result == OpenResult::Unavailable) {
        Close();
        unavailable(why);
    }
    if (!db) {
        Unlock();
        return;
    }
    std::string loadWhy;
    if (!LoadAll(values, loadWhy))
        eng::Log::Error("save store: " + Q(path) + ": cannot read every value (" + loadWhy +
                        "); the rest are answered as absent");
    writer->thread = std::thread([this] { WriterLoop(); });
}

SqliteSaveBackend::~SqliteSaveBackend() {
    HandOver();
    if (writer->thread.joinable()) {
        {
            std::lock_guard<std::mutex> l(writer->mutex);
            writer->stop = true;
        }
        writer->wake.notify_one();
        writer->thread.join();
    }
    Close();
    Unlock();
}

void SqliteSaveBackend::Close() {
    sqlite3_finalize(upsertStmt);
    upsertStmt = nullptr;
    if (db) sqlite3_close_v2(db);
    db = nullptr;
}

// One process writes a store at a time: it holds an exclusive flock on "<path>.lock"
// (released by the system when the process ends, however it ends) and writes its
// process id there, for the message another process gives. The lock file stays.
bool SqliteSaveBackend::Lock(std::string& holder) {
    std::string lockPath = path + ".lock";
    bool canWrite = true;
    lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lockFd < 0) {
        int e = errno;
        canWrite = false;
        lockFd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
        if (lockFd < 0) {
            holder = "cannot be written (cannot make its lock file " + Q(lockPath) + ": " + std::strerror(e) + ")";
            return false;
        }
    }
    if (flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
        int e = errno;
        char text[32] = {};
        ssize_t n = pread(lockFd, text, sizeof text - 1, 0);
        std::string pid;
        for (ssize_t i = 0; i < n && std::isdigit(static_cast<unsigned char>(text[i])); ++i) pid += text[i];
        Unlock();
        if (e == EWOULDBLOCK)
            holder = "is in use by another running game" + (pid.empty() ? std::string() : " (process " + pid + ")");
        else
            holder = "cannot be written (cannot lock " + Q(lockPath) + ": " + std::strerror(e) + ")";
        return false;
    }
    if (canWrite) {
        std::string pid = std::to_string(getpid()) + "\n";
        if (ftruncate(lockFd, 0) != 0 || pwrite(lockFd, pid.data(), pid.size(), 0) != ssize_t(pid.size())) {
            // The lock holds without the note; only the other process's message is poorer.
        }
    }
    return true;
}

void SqliteSaveBackend::Unlock() {
    if (lockFd >= 0) ::close(lockFd);
    lockFd = -1;
}

// A store this process may not write: its values are read once, for the game to
// show, and every save is refused with the reason.
void SqliteSaveBackend::OpenForReading(const std::string& reason) {
    notKept = "the save file " + Q(path) + " " + reason;
    std::string why;
    OpenResult r = ReadOnly(values, why);
    if (r == OpenResult::Damaged)
        eng::Log::Error("save store: " + Q(path) + " looks damaged (" + why + "); it is left untouched");
    else if (r == OpenResult::Unavailable)
        eng::Log::Error("save store: cannot read " + Q(path) + ": " + why);
    eng::Log::Error("save store: " + Q(path) + " " + reason +
                    "; showing the progress it holds, but nothing saved in this run will be kept");
}

// Reads every value of the file without writing anything (no file: nothing to read).
SqliteSaveBackend::OpenResult SqliteSaveBackend::ReadOnly(std::map<std::string, SaveValue>& out, std::string& why) {
    std::error_code ec;
    if (!fs::exists(path, ec)) return OpenResult::Ok;
    auto attempt = [&](const std::string& name, int flags, std::string& w) {
        Close();
        int rc = sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | flags, nullptr);
        if (rc != SQLITE_OK) {
            w = ErrorOf(db, rc);
            return IsDamage(rc) ? OpenResult::Damaged : OpenResult::Unavailable;
        }
        sqlite3_extended_result_codes(db, 1);
        bool fresh = false;
        return CheckExisting(fresh, w);
    };
    OpenResult r = attempt(path, 0, why);
    // A WAL file needs its side files even to be read; where they cannot be made, a
    // file with no log beside it (or an empty one) holds every commit and reads as is.
    auto walSize = fs::file_size(path + "-wal", ec);
    if (r != OpenResult::Ok && (ec || walSize == 0)) {
        std::string again;
        if (attempt(ImmutableUri(path), SQLITE_OPEN_URI, again) == OpenResult::Ok) r = OpenResult::Ok;
    }
    if (r == OpenResult::Ok) {
        why.clear();
        std::string loadWhy;
        if (!LoadAll(out, loadWhy)) why = loadWhy;
    }
    Close();
    return r;
}

SqliteSaveBackend::OpenResult SqliteSaveBackend::Open(std::string& why) {
    std::error_code ec;
    fs::file_status status = fs::status(path, ec);
    bool exists = fs::exists(status);
    if (exists && !fs::is_regular_file(status)) {
        why = "it is not a regular file";
        return OpenResult::Unavailable;
    }

    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
        why = ErrorOf(db, rc);
        Close();
        return exists && IsDamage(rc) ? OpenResult::Damaged : OpenResult::Unavailable;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, sqlitesave::kBusyTimeoutMs);
    // Until the file has passed its checks, closing must not fold a write-ahead log
    // into it: a file that is moved aside stays exactly as it was found.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    bool fresh = true;
    OpenResult result = exists ? CheckExisting(fresh, why) : OpenResult::Ok;
    if (result == OpenResult::Ok) result = Prepare(fresh, why);
    if (result != OpenResult::Ok) {
        Close();
        // A file we only just created cannot be damaged: whatever failed is the place.
        if (!exists) result = OpenResult::Unavailable;
    }
    return result;
}

// Tells a usable store from a damaged or foreign file before anything is written.
SqliteSaveBackend::OpenResult SqliteSaveBackend::CheckExisting(bool& fresh, std::string& why) {
    auto failed = [&](int rc) {
        why = ErrorOf(db, rc);
        return IsDamage(rc) ? OpenResult::Damaged : OpenResult::Unavailable;
    };
    int64_t appId = 0, version = 0, objects = 0;
    int rc = Integer(db, "PRAGMA application_id", appId);
    if (rc == SQLITE_OK) rc = Integer(db, "PRAGMA user_version", version);
    if (rc == SQLITE_OK) rc = Integer(db, "SELECT count(*) FROM sqlite_schema", objects);
    if (rc != SQLITE_OK) return failed(rc);

    // An empty file (or an empty database) is a store that was never written.
    fresh = appId == 0 && objects == 0;
    if (fresh) return OpenResult::Ok;
    if (appId != sqlitesave::kApplicationId) {
        why = "not a save store of this game: application id " + std::to_string(appId) + ", " +
              std::to_string(objects) + " schema objects";
        return OpenResult::Damaged;
    }
    if (version > sqlitesave::kSchemaVersion) {
        why = "written by a newer version of the game (layout " + std::to_string(version) + ")";
        return OpenResult::Damaged;
    }
    std::vector<std::string> columns;
    rc = Rows(db, "SELECT name FROM pragma_table_info('kv') ORDER BY cid", columns);
    if (rc != SQLITE_OK) return failed(rc);
    const std::vector<std::string> expected{"key", "type", "ivalue", "fvalue", "svalue"};
    if (columns != expected) {
        why = columns.empty() ? "the table kv is missing" : "the table kv has other columns (" + Join(columns) + ")";
        return OpenResult::Damaged;
    }
    std::vector<std::string> problems;
    rc = Rows(db, "PRAGMA quick_check(5)", problems);
    if (rc != SQLITE_OK) {
        OpenResult r = failed(rc);
        why = "integrity check failed: " + why;
        return r;
    }
    if (problems != std::vector<std::string>{"ok"}) {
        why = "integrity check failed: " + Join(problems);
        return OpenResult::Damaged;
    }
    return OpenResult::Ok;
}

SqliteSaveBackend::OpenResult SqliteSaveBackend::Prepare(bool fresh, std::string& why) {
    auto failed = [&](int rc) {
        why = ErrorOf(db, rc);
        return IsDamage(rc) ? OpenResult::Damaged : OpenResult::Unavailable;
    };
    if (sqlite3_db_readonly(db, "main") == 1) {
        why = "the file can only be read";
        return OpenResult::Unavailable;
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    int rc = sqlite3_exec(db, sqlitesave::kPragmas, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failed(rc);
    std::vector<std::string> mode;
    if (Rows(db, "PRAGMA journal_mode", mode) == SQLITE_OK && mode != std::vector<std::string>{"wal"})
        eng::Log::Warning("save store: " + Q(path) + " runs in journal mode " + Q(mode.empty() ? "" : mode[0]) +
                          ", not WAL");
    if (fresh) {
        std::string create = std::string("BEGIN IMMEDIATE; ") + sqlitesave::kCreateTable +
                             "; PRAGMA application_id = " + std::to_string(sqlitesave::kApplicationId) +
                             "; PRAGMA user_version = " + std::to_string(sqlitesave::kSchemaVersion) + "; COMMIT;";
        rc = sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            OpenResult r = failed(rc);
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return r;
        }
    }
    rc = sqlite3_prepare_v3(db, sqlitesave::kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsertStmt, nullptr);
    if (rc != SQLITE_OK) return failed(rc);
    return OpenResult::Ok;
}

// Reads every row of a checked file into `out`; a row that cannot be read is logged
// and left out (it answers as absent). False when the table could not be read.
bool SqliteSaveBackend::LoadAll(std::map<std::string, SaveValue>& out, std::string& why) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, sqlitesave::kSelectAll, -1, &s, nullptr);
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        if ((rc = sqlite3_step(s)) != SQLITE_ROW) break;
        const unsigned char* k = sqlite3_column_text(s, 0);
        std::string key(k ? reinterpret_cast<const char*>(k) : "", size_t(sqlite3_column_bytes(s, 0)));
        SaveValue v;
        int type = sqlite3_column_int(s, 1);
        bool isInt = sqlite3_column_type(s, 2) == SQLITE_INTEGER;
        int64_t i = sqlite3_column_int64(s, 2);
        bool fits = isInt && i >= INT32_MIN && i <= INT32_MAX;
        bool ok = true;
        switch (type) {
            case 0:
                v.type = SaveType::Int;
                v.i = int32_t(i);
                ok = fits;
                break;
            case 1:
                v.type = SaveType::Bool;
                v.b = i != 0;
                ok = isInt && (i == 0 || i == 1);
                break;
            case 2: {
                v.type = SaveType::Float;
                int32_t bits = int32_t(i);
                std::memcpy(&v.f, &bits, sizeof bits);
                ok = fits;
                break;
            }
            case 3: {
                v.type = SaveType::String;
                ok = sqlite3_column_type(s, 3) == SQLITE_TEXT;
                const unsigned char* t = sqlite3_column_text(s, 3);
                if (ok && t) v.s.assign(reinterpret_cast<const char*>(t), size_t(sqlite3_column_bytes(s, 3)));
                break;
            }
            default:
                ok = false;
        }
        if (ok)
            out[key] = std::move(v);
        else
            eng::Log::Error("save store: " + Q(path) + ": the row of key " + Q(key) + " cannot be read (type " +
                            std::to_string(type) + "); answering as absent");
    }
    if (rc != SQLITE_DONE) why = ErrorOf(db, rc);
    sqlite3_finalize(s);
    return rc == SQLITE_DONE;
}

// Renames the file and its companions to "<path>.damaged-<local time>" (a free name),
// so that the player's data is kept for a later look and a new store can start.
bool SqliteSaveBackend::MoveAside(std::string& movedTo, std::string& why) {
    Close();
    char stamp[32] = "unknown";
    std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local)) std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const char* companions[] = {"-wal", "-shm", "-journal"};
    std::string base = path + ".damaged-" + stamp;
    std::error_code ec;
    auto taken = [&](const std::string& name) {
        if (fs::exists(name, ec)) return true;
        for (const char* c : companions)
            if (fs::exists(name + c, ec)) return true;
        return false;
    };
    movedTo = base;
    for (int n = 2; taken(movedTo); ++n) movedTo = base + "-" + std::to_string(n);

    fs::rename(path, movedTo, ec);
    if (ec) {
        why = ec.message();
        return false;
    }
    for (const char* c : companions) {
        if (!fs::exists(path + c, ec)) continue;
        fs::rename(path + c, movedTo + c, ec);
        // A journal left behind would be replayed into the new store: stop here.
        if (ec) {
            why = "moved the file to " + Q(movedTo) + " but not its " + c + " file: " + ec.message();
            return false;
        }
    }
    return true;
}

std::optional<SaveValue> SqliteSaveBackend::Read(const std::string& key) {
    auto it = values.find(key);
    if (it == values.end()) return std::nullopt;
    return it->second;
}

bool SqliteSaveBackend::Write(const std::string& key, const SaveValue& value) {
    if (!db) {
        lastError = notKept.empty() ? "the store file " + Q(path) + " is not open" : notKept;
        return false;
    }
    if (key.size() > size_t(INT_MAX) || value.s.size() > size_t(INT_MAX)) {
        lastError = "the key or value is too long";
        return false;
    }
    values[key] = value;
    gathered[key] = value;
    if (!framed) HandOver();
    return true;
}

std::vector<std::string> SqliteSaveBackend::Keys() {
    std::vector<std::string> keys;
    keys.reserve(values.size());
    for (auto& [k, v] : values) keys.push_back(k);
    return keys;
}

void SqliteSaveBackend::EndFrame() {
    framed = true;
    HandOver();
}

// Gives the writer what was gathered; it merges into what waits already.
void SqliteSaveBackend::HandOver() {
    if (gathered.empty() || !writer->thread.joinable()) return;
    {
        std::lock_guard<std::mutex> l(writer->mutex);
        if (writer->queued.empty()) {
            writer->queued.swap(gathered);
        } else {
            for (auto& [k, v] : gathered) writer->queued[k] = std::move(v);
        }
    }
    gathered.clear();
    writer->wake.notify_one();
}

void SqliteSaveBackend::Flush() {
    HandOver();
    if (!writer->thread.joinable()) return;
    std::unique_lock<std::mutex> l(writer->mutex);
    writer->idle.wait(l, [&] { return writer->queued.empty() && !writer->busy; });
}

std::vector<ISaveBackend::Failure> SqliteSaveBackend::TakeFailures() {
    std::vector<Failure> out;
    if (!writer->hasFailures.load(std::memory_order_acquire)) return out;
    std::lock_guard<std::mutex> l(writer->mutex);
    out.swap(writer->failures);
    writer->hasFailures.store(false, std::memory_order_relaxed);
    return out;
}

// The writer thread: commits whatever was handed over, one transaction a turn, until
// told to stop with nothing left. It alone uses the connection once it runs.
void SqliteSaveBackend::WriterLoop() {
    std::unique_lock<std::mutex> l(writer->mutex);
    for (;;) {
        writer->wake.wait(l, [&] { return writer->stop || !writer->queued.empty(); });
        if (writer->queued.empty()) return;
        std::map<std::string, SaveValue> batch;
        batch.swap(writer->queued);
        writer->busy = true;
        l.unlock();
        std::string why;
        bool ok = Commit(batch, why);
        l.lock();
        writer->busy = false;
        if (!ok) {
            for (auto& [k, v] : batch) writer->failures.push_back({k, why});
            writer->hasFailures.store(true, std::memory_order_release);
        }
        writer->idle.notify_all();
    }
}

bool SqliteSaveBackend::Commit(const std::map<std::string, SaveValue>& batch, std::string& why) {
    int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (auto it = batch.begin(); rc == SQLITE_OK && it != batch.end(); ++it) {
        sqlite3_stmt* s = upsertStmt;
        sqlite3_bind_text(s, 1, it->first.data(), int(it->first.size()), SQLITE_STATIC);
        BindValue(s, it->second);
        rc = sqlite3_step(s);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return true;
    why = Q(path) + ": " + ErrorOf(db, rc);
    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

}  // namespace kit

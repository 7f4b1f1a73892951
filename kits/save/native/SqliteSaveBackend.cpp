// SQLite file backend of the save store: opening and checking a store file, moving a
// damaged one aside, and the cached prepared statements behind Read, Write and Keys.
// Depends on SQLite 3, std::filesystem and engine/Log.h.
#include "kits/save/native/SqliteSaveBackend.h"

#include <sqlite3.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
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

}  // namespace

SqliteSaveBackend::SqliteSaveBackend(std::string p) : path(std::move(p)) {
    // SQLite reads a name starting with "file:" as a URI and ":memory:" as no file at
    // all; anchoring relative paths keeps every setting a plain file name.
    if (!path.empty() && path[0] != '/') path = "./" + path;

    std::string why;
    OpenResult result = Open(why);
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
            }
        } else {
            eng::Log::Error("save store: " + Q(path) + " is damaged (" + why + ") and could not be moved aside (" +
                            moveWhy + "); it is left untouched and progress of this run will not be kept");
        }
    } else if (result == OpenResult::Unavailable) {
        eng::Log::Error("save store: cannot open " + Q(path) + ": " + why + "; progress of this run will not be kept");
    }
}

SqliteSaveBackend::~SqliteSaveBackend() { Close(); }

void SqliteSaveBackend::Close() {
    for (sqlite3_stmt** s : {&selectStmt, &upsertStmt, &keysStmt}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (db) sqlite3_close_v2(db);
    db = nullptr;
}

SqliteSaveBackend::OpenResult SqliteSaveBackend::Open(std::string& why) {
    if (path.empty()) {
        why = "no file path given";
        return OpenResult::Unavailable;
    }
    std::error_code ec;
    fs::path file(path);
    fs::path folder = file.parent_path();
    if (!folder.empty()) {
        fs::create_directories(folder, ec);
        if (ec) {
            why = "cannot create the folder " + Q(folder.string()) + ": " + ec.message();
            return OpenResult::Unavailable;
        }
    }
    fs::file_status status = fs::status(file, ec);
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
    const std::pair<const char*, sqlite3_stmt**> statements[] = {
        {sqlitesave::kSelect, &selectStmt}, {sqlitesave::kUpsert, &upsertStmt}, {sqlitesave::kKeys, &keysStmt}};
    for (auto& [sql, stmt] : statements) {
        rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
        if (rc != SQLITE_OK) return failed(rc);
    }
    if (sqlite3_db_readonly(db, "main") == 1)
        eng::Log::Warning("save store: " + Q(path) + " can only be read; saves of this run will not be kept");
    return OpenResult::Ok;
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
    if (!db || key.size() > size_t(INT_MAX)) return std::nullopt;
    sqlite3_stmt* s = selectStmt;
    sqlite3_bind_text(s, 1, key.data(), int(key.size()), SQLITE_STATIC);
    int rc = sqlite3_step(s);
    std::optional<SaveValue> out;
    if (rc == SQLITE_ROW) {
        SaveValue v;
        int type = sqlite3_column_int(s, 0);
        bool isInt = sqlite3_column_type(s, 1) == SQLITE_INTEGER;
        int64_t i = sqlite3_column_int64(s, 1);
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
                ok = sqlite3_column_type(s, 2) == SQLITE_TEXT;
                const unsigned char* t = sqlite3_column_text(s, 2);
                if (ok && t) v.s.assign(reinterpret_cast<const char*>(t), size_t(sqlite3_column_bytes(s, 2)));
                break;
            }
            default:
                ok = false;
        }
        if (ok)
            out = std::move(v);
        else
            eng::Log::Error("save store: " + Q(path) + ": the row of key " + Q(key) +
                            " cannot be read (type " + std::to_string(type) + "); answering as absent");
    } else if (rc != SQLITE_DONE) {
        eng::Log::Error("save store: " + Q(path) + ": cannot read key " + Q(key) + ": " + ErrorOf(db, rc));
    }
    sqlite3_reset(s);
    return out;
}

bool SqliteSaveBackend::Write(const std::string& key, const SaveValue& value) {
    if (!db) {
        lastError = "the store file " + Q(path) + " is not open";
        return false;
    }
    if (key.size() > size_t(INT_MAX) || value.s.size() > size_t(INT_MAX)) {
        lastError = "the key or value is too long";
        return false;
    }
    sqlite3_stmt* s = upsertStmt;
    sqlite3_bind_text(s, 1, key.data(), int(key.size()), SQLITE_STATIC);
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
    // In autocommit mode the statement is its own transaction, committed (and, with
    // synchronous=FULL, synced) when step returns.
    int rc = sqlite3_step(s);
    bool ok = rc == SQLITE_DONE;
    if (!ok) lastError = Q(path) + ": " + ErrorOf(db, rc);
    sqlite3_reset(s);
    return ok;
}

std::vector<std::string> SqliteSaveBackend::Keys() {
    std::vector<std::string> keys;
    if (!db) return keys;
    int rc;
    while ((rc = sqlite3_step(keysStmt)) == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(keysStmt, 0);
        keys.emplace_back(t ? reinterpret_cast<const char*>(t) : "", size_t(sqlite3_column_bytes(keysStmt, 0)));
    }
    if (rc != SQLITE_DONE) eng::Log::Error("save store: " + Q(path) + ": cannot list the keys: " + ErrorOf(db, rc));
    sqlite3_reset(keysStmt);
    return keys;
}

}  // namespace kit

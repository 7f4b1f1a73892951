// SQLite file backend of the save store: one row per key in table kv, WAL mode, every
// save its own committed transaction; checks a file on open and moves a damaged one aside.
// Depends on SQLite 3 (native builds only) and engine/Log.h.
#pragma once
#include <string>

#include "kits/save/SaveStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace kit {

// The layout and settings of a store file. The benchmark's raw-SQLite baseline uses
// the same text so that it measures exactly what the backend does.
namespace sqlitesave {
// type: 0 int, 1 bool, 2 float, 3 string (SaveType's order). ivalue holds the int,
// the bool (0/1) or the float's bit pattern (exact, NaN and -0 included); fvalue
// repeats the float for people reading the file with other tools; svalue the string.
inline constexpr const char* kCreateTable =
    "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL CHECK(type BETWEEN 0 AND 3), "
    "ivalue INTEGER, fvalue REAL, svalue TEXT) WITHOUT ROWID";
// Durable commits: WAL, and the WAL synced at each commit (a power cut after a save
// returned keeps it too, not only a killed process).
inline constexpr const char* kPragmas = "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;";
inline constexpr const char* kUpsert =
    "INSERT OR REPLACE INTO kv(key, type, ivalue, fvalue, svalue) VALUES(?1, ?2, ?3, ?4, ?5)";
inline constexpr const char* kSelect = "SELECT type, ivalue, svalue FROM kv WHERE key = ?1";
inline constexpr const char* kKeys = "SELECT key FROM kv ORDER BY key";
// Marks a file as ours (PRAGMA application_id, "KTQ1") and the layout's version.
inline constexpr int kApplicationId = 0x4B545131;
inline constexpr int kSchemaVersion = 1;
// How long a save waits for a lock held by another connection.
inline constexpr int kBusyTimeoutMs = 2000;
}  // namespace sqlitesave

class SqliteSaveBackend final : public ISaveBackend {
public:
    // Opens the store file at path, creating it (and its folder) when missing. A file
    // that is damaged, unreadable or not ours is reported in the error log and moved
    // aside, and an empty store is started in its place. When the location cannot be
    // used at all (or the damaged file cannot be moved), that is reported and the
    // backend stays closed: reads find nothing and every write fails.
    explicit SqliteSaveBackend(std::string path);
    ~SqliteSaveBackend() override;
    SqliteSaveBackend(const SqliteSaveBackend&) = delete;
    SqliteSaveBackend& operator=(const SqliteSaveBackend&) = delete;

    std::optional<SaveValue> Read(const std::string& key) override;
    bool Write(const std::string& key, const SaveValue& value) override;
    std::vector<std::string> Keys() override;
    std::string LastError() const override { return lastError; }

    // True when the file is open (writes may still fail, e.g. on a full disk).
    bool IsOpen() const { return db != nullptr; }
    const std::string& Path() const { return path; }

private:
    enum class OpenResult { Ok, Damaged, Unavailable };
    OpenResult Open(std::string& why);
    OpenResult CheckExisting(bool& fresh, std::string& why);
    OpenResult Prepare(bool fresh, std::string& why);
    bool MoveAside(std::string& movedTo, std::string& why);
    void Close();

    std::string path;
    sqlite3* db = nullptr;
    sqlite3_stmt* selectStmt = nullptr;
    sqlite3_stmt* upsertStmt = nullptr;
    sqlite3_stmt* keysStmt = nullptr;
    std::string lastError;
};

}  // namespace kit

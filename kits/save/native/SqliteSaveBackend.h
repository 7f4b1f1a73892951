// SQLite file backend of the save store: one row per key in table kv, WAL mode; the
// saves of a frame are committed in one transaction by a writer thread. Checks a file
// on open, moves a damaged one aside, and lets one process at a time write a store.
// Depends on SQLite 3 (native builds only) and engine/Log.h.
#pragma once
#include <map>
#include <memory>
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
// WAL with synchronous=NORMAL: a commit is durable against a crashed or killed
// process (it is in the log file once written); a power cut may lose the last
// commits but never corrupts the file (the log is synced at each checkpoint).
inline constexpr const char* kPragmas = "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;";
inline constexpr const char* kUpsert =
    "INSERT OR REPLACE INTO kv(key, type, ivalue, fvalue, svalue) VALUES(?1, ?2, ?3, ?4, ?5)";
inline constexpr const char* kSelectAll = "SELECT key, type, ivalue, svalue FROM kv";
// Marks a file as ours (PRAGMA application_id, "KTQ1") and the layout's version.
inline constexpr int kApplicationId = 0x4B545131;
inline constexpr int kSchemaVersion = 1;
// How long a commit waits for a lock held by another connection (a tool reading
// the file; other writers are kept out by the writer lock).
inline constexpr int kBusyTimeoutMs = 2000;
}  // namespace sqlitesave

class SqliteSaveBackend final : public ISaveBackend {
public:
    // Opens the store file at path, creating it (and its folder) when missing, and
    // reads every value into memory. A file that is damaged, unreadable or not ours
    // is reported in the error log and moved aside, and an empty store is started in
    // its place. One process at a time writes a store: while another holds it (a lock
    // on "<path>.lock"), or when the folder or file cannot be written, the file is
    // only read, so its progress shows, and that new progress will not be kept is
    // reported (NotKeptReason). When the location cannot be used at all (or the
    // damaged file cannot be moved), that is reported and nothing is kept.
    explicit SqliteSaveBackend(std::string path);
    // Commits what is still gathered and waits for the writer.
    ~SqliteSaveBackend() override;
    SqliteSaveBackend(const SqliteSaveBackend&) = delete;
    SqliteSaveBackend& operator=(const SqliteSaveBackend&) = delete;

    // Answered from memory: what the file held when opened and every save since.
    std::optional<SaveValue> Read(const std::string& key) override;
    // Gathers the value for the next commit (at once when EndFrame is never called).
    bool Write(const std::string& key, const SaveValue& value) override;
    std::vector<std::string> Keys() override;
    std::string LastError() const override { return lastError; }
    void EndFrame() override;
    void Flush() override;
    std::vector<Failure> TakeFailures() override;
    std::string NotKeptReason() const override { return notKept; }

    // True when saves go to the file (a commit may still fail, e.g. on a full disk).
    bool IsOpen() const { return db != nullptr; }
    const std::string& Path() const { return path; }

private:
    enum class OpenResult { Ok, Damaged, Unavailable };
    OpenResult Open(std::string& why);
    OpenResult ReadOnly(std::map<std::string, SaveValue>& out, std::string& why);
    void OpenForReading(const std::string& reason);
    OpenResult CheckExisting(bool& fresh, std::string& why);
    OpenResult Prepare(bool fresh, std::string& why);
    bool LoadAll(std::map<std::string, SaveValue>& out, std::string& why);
    bool MoveAside(std::string& movedTo, std::string& why);
    void Close();
    // The writer lock: true when this process holds it; else `holder` says who does
    // (or why the lock cannot be taken), as words that follow the file's name.
    bool Lock(std::string& holder);
    void Unlock();
    void WriterLoop();
    bool Commit(const std::map<std::string, SaveValue>& batch, std::string& why);
    void HandOver();

    std::string path;
    sqlite3* db = nullptr;           // the writer thread's once it runs
    sqlite3_stmt* upsertStmt = nullptr;
    int lockFd = -1;
    std::string lastError;
    std::string notKept;
    // Every value, as the game sees it (game thread only).
    std::map<std::string, SaveValue> values;
    // Saves of the frame under way, not yet handed to the writer (game thread only).
    std::map<std::string, SaveValue> gathered;
    bool framed = false;  // EndFrame has been called: gather until it comes

    // Shared with the writer thread, under `mutex`.
    struct Writer;
    std::unique_ptr<Writer> writer;
};

}  // namespace kit

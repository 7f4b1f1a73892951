// Typed key-value save store: the progress that survives a restart of the game.
// Natively backed by SQLite (one row per key; the saves of a frame are committed
// together in one transaction by a writer thread, off the frame), in the browser by
// localStorage. Values keep their type; a load of a key that holds another type is
// logged as an error and answers as an absent key would. One process writes a store
// file at a time; a second one only reads it.
// Depends on engine/Log.h (every problem goes to the error log; no exceptions, no
// error codes reach the game flow). Main-thread use; one store per engine thread.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {

enum class SaveType { Int, Bool, Float, String };

struct SaveValue {
    SaveType type = SaveType::Int;
    int32_t i = 0;
    bool b = false;
    float f = 0;
    std::string s;
};

// Lower-case name of a type for messages ("int", "bool", "float", "string").
const char* SaveTypeName(SaveType type);
// A key (or path) as it appears in log lines: quoted, control bytes escaped, long
// text shortened, so that outside input cannot forge or flood log lines.
std::string SaveTextForLog(const std::string& text);

// Where values are kept. The store owns one backend. Backends never throw.
class ISaveBackend {
public:
    virtual ~ISaveBackend() = default;
    // The stored value with its type, or nothing when the key is absent (or its
    // row cannot be read; the backend logs that itself).
    virtual std::optional<SaveValue> Read(const std::string& key) = 0;
    // Takes the value: Read answers it from now on. A backend either makes it
    // durable before returning, or gathers it and commits at EndFrame() (reporting a
    // commit that fails through TakeFailures()). False when the value was refused
    // (nothing will keep it); LastError() says why.
    virtual bool Write(const std::string& key, const SaveValue& value) = 0;
    // Every stored key, sorted.
    virtual std::vector<std::string> Keys() = 0;
    // What the last refused Write ran into, for the error log.
    virtual std::string LastError() const { return {}; }

    // The end of a frame: what was gathered since the last one is committed
    // together. Backends that write at once do nothing.
    virtual void EndFrame() {}
    // Returns once everything taken so far is durable or has failed.
    virtual void Flush() {}
    // Saves whose commit failed after Write had taken them, each once: their key and
    // why (they still answer for this run).
    struct Failure {
        std::string key;
        std::string why;
    };
    virtual std::vector<Failure> TakeFailures() { return {}; }
    // Why nothing new will be kept (the store can only be read: in use by another
    // process, or its place cannot be written); empty when saves are kept.
    virtual std::string NotKeptReason() const { return {}; }
};

class SaveStore {
public:
    explicit SaveStore(std::unique_ptr<ISaveBackend> backend);
    // Waits for the saves still on their way to disk (a failure is still logged).
    ~SaveStore();

    // The store at a file path (SQLite natively; in the browser the path names the
    // localStorage namespace). The parent folder is created when missing. A damaged
    // or unreadable file is reported in the error log, moved aside (kept, never
    // deleted; "<path>.damaged-YYYYmmdd-HHMMSS" with its -wal/-shm companions) and
    // replaced by an empty store. A location that cannot be used at all is reported
    // too; the store then keeps values for this run only and counts every save as
    // failed. Never fails: the game always gets a store.
    static std::unique_ptr<SaveStore> OpenFile(const std::string& path);
    // A store that lives in memory only (tests, simulations).
    static std::unique_ptr<SaveStore> OpenMemory();
    // The platform's default store: natively the file in the user's data
    // directory ($KTQ_STORE, else $XDG_DATA_HOME/ktq/progress.db, else
    // ~/.local/share/ktq/progress.db); localStorage in the browser.
    static std::unique_ptr<SaveStore> OpenDefault();
    // Where OpenDefault() keeps its values (a file path natively; the localStorage
    // namespace in the browser). An empty or relative $XDG_DATA_HOME is ignored.
    static std::string DefaultPath();

    // The store the game code uses on this thread. When none was set, the default
    // store is opened on first use and kept for the life of the thread. The caller
    // keeps ownership of what it sets; SetCurrent(nullptr) returns to the default.
    static SaveStore& Current();
    static void SetCurrent(SaveStore* store);

    // Saves replace any earlier value of the key, whatever its type. A save that
    // cannot be made durable is logged with its key and counted in FailedWrites();
    // its value still holds for the rest of this run so that the game stays
    // consistent, but it is not there after a restart.
    void SaveInt(const std::string& key, int32_t value);
    void SaveBool(const std::string& key, bool value);
    void SaveFloat(const std::string& key, float value);
    void SaveString(const std::string& key, const std::string& value);

    // Loads answer the stored value, or the default when the key is absent. A key
    // that holds another type is logged as an error and answers the default too
    // (never a converted value).
    int32_t LoadInt(const std::string& key, int32_t defaultValue = 0);
    bool LoadBool(const std::string& key, bool defaultValue = false);
    float LoadFloat(const std::string& key, float defaultValue = 0);
    std::string LoadString(const std::string& key, const std::string& defaultValue = "");

    // True when the key holds a value of any type.
    bool HasKey(const std::string& key);
    // Every key that holds a value, sorted.
    std::vector<std::string> Keys();
    // The value of a key with its type, whatever the type (a replay's copy of the
    // store at boot); nothing when the key is absent.
    std::optional<SaveValue> Peek(const std::string& key);

    // Observers of writes (the trace of a scripted run). The observer is called
    // after each save, once the backend has been asked to keep the value, whether
    // or not that succeeded; nullptr removes it.
    using WriteObserver = void (*)(void* user, const std::string& key, const SaveValue& value);
    void SetWriteObserver(WriteObserver observer, void* user);

    // Called by the frame loop at the end of each frame (a game session hooks it
    // into its world): the saves of the frame go to disk together, in one
    // transaction, without the frame waiting for the disk. A store whose EndFrame is
    // never called hands each save over on its own, at once. Saves whose commit
    // failed since the last call are logged and counted here.
    void EndFrame();
    // Waits until every save so far is durable (or has failed, logged and counted).
    void Flush();
    // Writes that the backend could not make durable (logged each time); waits for
    // the saves still on their way to disk first.
    int FailedWrites();
    // Why the progress of this run will not be kept (another running game uses the
    // store, or its folder or file cannot be written), for the player to see; empty
    // when saves are kept. Such a store still shows the progress it holds.
    std::string NotKeptReason() const { return backend->NotKeptReason(); }

private:
    std::optional<SaveValue> ReadTyped(const std::string& key, SaveType type);
    void Write(const std::string& key, const SaveValue& value);
    void CollectFailures();

    std::unique_ptr<ISaveBackend> backend;
    WriteObserver observer = nullptr;
    void* observerUser = nullptr;
    int failedWrites = 0;
    // Values whose save failed: they answer for the rest of the run (see above).
    std::map<std::string, SaveValue> unsaved;
};

}  // namespace kit

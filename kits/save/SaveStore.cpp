// The platform-independent half of the save store: typed access, type checks,
// failed-write accounting, the per-thread current store and the in-memory backend.
// Depends on engine/Log.h; the file and browser backends live in native/ and webonly/.
#include "kits/save/SaveStore.h"

#include <cstdio>
#include <set>
#include <utility>

#include "engine/Log.h"

namespace kit {

// Turns typed saves and loads into SaveValue records and passes them to a backend. A value the
// backend refuses goes into the unsaved map, which reads consult before the backend, so the newest
// value answers either way. Failures that the backend finds only after accepting a value are
// gathered by EndFrame() and Flush(), and both kinds add to one counter. Current() gives each
// thread the store set for it, or else a default opened on demand.
const char* SaveTypeName(SaveType type) {
    switch (type) {
        case SaveType::Int: return "int";
        case SaveType::Bool: return "bool";
        case SaveType::Float: return "float";
        case SaveType::String: return "string";
    }
    return "unknown";
}

// The limit counts input bytes, not output: an escaped byte takes four characters, so a newline
// becomes \x0a. Backslashes are escaped too, so text that already contains "\x0a" cannot be
// mistaken for a real newline.
std::string SaveTextForLog(const std::string& text) {
    constexpr size_t kMaxShown = 300;
    std::string out = "'";
    size_t shown = 0;
    // Unsigned, so that bytes from 0x80 up do not turn negative and get escaped as control bytes;
    // UTF-8 text passes through unchanged.
    for (unsigned char c : text) {
        if (shown++ == kMaxShown) {
            out += "...";
            break;
        }
        if (c < 0x20 || c == 0x7f || c == '\'' || c == '\\') {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += char(c);
        }
    }
    out += "'";
    return out;
}

namespace {

// Values in a map: what OpenMemory() serves, and what the tests compare against.
class MemoryBackend final : public ISaveBackend {
public:
    std::optional<SaveValue> Read(const std::string& key) override {
        auto it = values.find(key);
        if (it == values.end()) return std::nullopt;
        return it->second;
    }
    bool Write(const std::string& key, const SaveValue& value) override {
        values[key] = value;
        return true;
    }
    std::vector<std::string> Keys() override {
        std::vector<std::string> keys;
        keys.reserve(values.size());
        for (auto& [k, v] : values) keys.push_back(k);
        return keys;
    }

private:
    // The ordered map gives Keys() the sorted result the interface asks for.
    std::map<std::string, SaveValue> values;
};

// Each engine instance runs on one thread, so the current store is per thread.
thread_local SaveStore* currentStore = nullptr;
thread_local std::unique_ptr<SaveStore> defaultStore;

}  // namespace

SaveStore::SaveStore(std::unique_ptr<ISaveBackend> b) : backend(std::move(b)) {
    // The other methods use the backend without a null check, so there must be one from here on.
    if (!backend) backend = std::make_unique<MemoryBackend>();
}

// Runs while the backend and the counter still exist, so late failures can still be logged.
SaveStore::~SaveStore() { Flush(); }

std::unique_ptr<SaveStore> SaveStore::OpenMemory() {
    return std::make_unique<SaveStore>(std::make_unique<MemoryBackend>());
}

SaveStore& SaveStore::Current() {
    // A store that was set wins and leaves the default unopened; a default already open stays open
    // behind it and is used again after SetCurrent(nullptr).
    if (currentStore) return *currentStore;
    if (!defaultStore) defaultStore = OpenDefault();
    return *defaultStore;
}

void SaveStore::SetCurrent(SaveStore* store) { currentStore = store; }

std::optional<SaveValue> SaveStore::Peek(const std::string& key) {
    // Looked up first because the backend may still hold an older value of a key whose last save
    // was refused.
    if (auto it = unsaved.find(key); it != unsaved.end()) return it->second;
    return backend->Read(key);
}

std::optional<SaveValue> SaveStore::ReadTyped(const std::string& key, SaveType type) {
    std::optional<SaveValue> value;
    if (!unsaved.empty()) {
        auto it = unsaved.find(key);
        if (it != unsaved.end()) value = it->second;
    }
    if (!value) value = backend->Read(key);
    if (!value) return std::nullopt;
    // Only a type mismatch is logged; an absent key is an ordinary case and gives the default
    // silently.
    if (value->type != type) {
        eng::Log::Error("save store: key " + SaveTextForLog(key) + " holds a value of type " +
                        SaveTypeName(value->type) + ", loaded as " + SaveTypeName(type) + "; answering the default");
        return std::nullopt;
    }
    return value;
}

void SaveStore::Write(const std::string& key, const SaveValue& value) {
    if (backend->Write(key, value)) {
        // Drops the value of an earlier refused save. If 5 was refused and 7 is now accepted, a
        // leftover 5 would keep hiding the 7.
        if (!unsaved.empty()) unsaved.erase(key);
    } else {
        // Counts refused saves, not keys: the same key refused twice adds two.
        ++failedWrites;
        std::string why = backend->LastError();
        eng::Log::Error("save store: could not save key " + SaveTextForLog(key) + (why.empty() ? "" : ": " + why) +
                        "; the value holds for this run only");
        unsaved[key] = value;
    }
    if (observer) observer(observerUser, key, value);
}

void SaveStore::SaveInt(const std::string& key, int32_t value) {
    SaveValue v;
    // The tag must name the field that is filled, since a load compares the tag and then reads
    // only that field.
    v.type = SaveType::Int;
    v.i = value;
    Write(key, v);
}

void SaveStore::SaveBool(const std::string& key, bool value) {
    SaveValue v;
    v.type = SaveType::Bool;
    v.b = value;
    Write(key, v);
}

void SaveStore::SaveFloat(const std::string& key, float value) {
    SaveValue v;
    v.type = SaveType::Float;
    v.f = value;
    Write(key, v);
}

void SaveStore::SaveString(const std::string& key, const std::string& value) {
    SaveValue v;
    v.type = SaveType::String;
    v.s = value;
    Write(key, v);
}

int32_t SaveStore::LoadInt(const std::string& key, int32_t defaultValue) {
    auto v = ReadTyped(key, SaveType::Int);
    return v ? v->i : defaultValue;
}

bool SaveStore::LoadBool(const std::string& key, bool defaultValue) {
    auto v = ReadTyped(key, SaveType::Bool);
    return v ? v->b : defaultValue;
}

float SaveStore::LoadFloat(const std::string& key, float defaultValue) {
    auto v = ReadTyped(key, SaveType::Float);
    return v ? v->f : defaultValue;
}

std::string SaveStore::LoadString(const std::string& key, const std::string& defaultValue) {
    auto v = ReadTyped(key, SaveType::String);
    return v ? std::move(v->s) : defaultValue;
}

bool SaveStore::HasKey(const std::string& key) {
    if (!unsaved.empty() && unsaved.count(key)) return true;
    return backend->Read(key).has_value();
}

std::vector<std::string> SaveStore::Keys() {
    std::vector<std::string> keys = backend->Keys();
    if (unsaved.empty()) return keys;
    // A key can be in both places, with an old value in the backend and a refused newer one here;
    // the set lists it once and keeps the order.
    std::set<std::string> all(keys.begin(), keys.end());
    for (auto& [k, v] : unsaved) all.insert(k);
    return {all.begin(), all.end()};
}

// Taking the failures empties the backend's list, so each is counted once. The values are not
// copied to the unsaved map, because the backend accepted them and still answers them.
void SaveStore::CollectFailures() {
    for (ISaveBackend::Failure& f : backend->TakeFailures()) {
        ++failedWrites;
        eng::Log::Error("save store: could not save key " + SaveTextForLog(f.key) + (f.why.empty() ? "" : ": " + f.why) +
                        "; the value holds for this run only");
    }
}

void SaveStore::EndFrame() {
    backend->EndFrame();
    // A backend that commits later may report this frame's failures only at a following call.
    CollectFailures();
}

void SaveStore::Flush() {
    backend->Flush();
    CollectFailures();
}

int SaveStore::FailedWrites() {
    // Without the flush, saves still waiting to be committed would be missing from the count.
    Flush();
    return failedWrites;
}

// Holds one observer, so a second call replaces the first. The user pointer is passed back as
// given and is not owned.
void SaveStore::SetWriteObserver(WriteObserver o, void* user) {
    observer = o;
    observerUser = user;
}

}  // namespace kit

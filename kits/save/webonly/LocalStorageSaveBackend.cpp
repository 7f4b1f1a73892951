// Browser half of the save store: values kept in the page's localStorage through
// small EM_JS glue, each under "<store name>:<key>" as "<type letter>:<value>" so
// that a value keeps its type. Depends on emscripten (web build only) and engine/Log.h.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/Log.h"
#include "kits/save/SaveStore.h"

// The glue keeps one state object on the module: the storage (null when the page
// has none or blocks it), and a scratch slot through which strings come back to C++
// (a length first, then a copy into a buffer of that size), so no JS-side malloc.
EM_JS(int, ktq_store_open, (), {
    if (Module["ktqStore"]) return Module["ktqStore"].ls ? 1 : 0;
    var s = { ls: null, scratch: "", list: [] };
    try {
        if (typeof localStorage !== "undefined" && localStorage) {
            void localStorage.length;
            s.ls = localStorage;
        } else {
            s.scratch = "this page has no localStorage";
        }
    } catch (e) {
        s.scratch = String(e);
    }
    Module["ktqStore"] = s;
    return s.ls ? 1 : 0;
});

// Answers the UTF-8 length of the value (now in the scratch slot), -1 when absent,
// -2 when the storage threw (its message in the scratch slot).
EM_JS(int, ktq_store_get, (const char* key), {
    var s = Module["ktqStore"];
    try {
        var v = s.ls.getItem(UTF8ToString(key));
        if (v === null) return -1;
        s.scratch = v;
        return lengthBytesUTF8(v);
    } catch (e) {
        s.scratch = String(e);
        return -2;
    }
});

// 0 when stored; otherwise the UTF-8 length of the storage's message (in scratch).
EM_JS(int, ktq_store_set, (const char* key, const char* value), {
    var s = Module["ktqStore"];
    try {
        s.ls.setItem(UTF8ToString(key), UTF8ToString(value));
        return 0;
    } catch (e) {
        s.scratch = String(e) || "storage error";
        return lengthBytesUTF8(s.scratch);
    }
});

// Collects the keys under a prefix (prefix removed); answers their number or -1.
EM_JS(int, ktq_store_list, (const char* prefix), {
    var s = Module["ktqStore"];
    var p = UTF8ToString(prefix);
    s.list = [];
    try {
        for (var i = 0; i < s.ls.length; i++) {
            var k = s.ls.key(i);
            if (k !== null && k.startsWith(p)) s.list.push(k.substring(p.length));
        }
    } catch (e) {
        s.scratch = String(e);
        return -1;
    }
    return s.list.length;
});

// Puts the i-th listed key in the scratch slot and answers its UTF-8 length.
EM_JS(int, ktq_store_list_item, (int i), {
    var s = Module["ktqStore"];
    s.scratch = s.list[i];
    return lengthBytesUTF8(s.scratch);
});

// The UTF-8 length of the scratch slot (a message left by a failed call).
EM_JS(int, ktq_store_scratch_length, (), { return lengthBytesUTF8(Module["ktqStore"].scratch); });

// Copies the scratch slot into a buffer of size bytes (terminator included).
EM_JS(void, ktq_store_take, (char* out, int size), { stringToUTF8(Module["ktqStore"].scratch, out, size); });

namespace kit {
namespace {

constexpr const char* kDefaultName = "ktq/progress";

std::string TakeScratch(int length) {
    if (length <= 0) return {};
    std::vector<char> buffer(size_t(length) + 1);
    ktq_store_take(buffer.data(), length + 1);
    return std::string(buffer.data(), size_t(length));
}

std::string Encode(const SaveValue& v) {
    char buf[40];
    switch (v.type) {
        case SaveType::Int: std::snprintf(buf, sizeof buf, "i:%ld", long(v.i)); return buf;
        case SaveType::Bool: return v.b ? "b:1" : "b:0";
        // Nine significant digits give every float back exactly.
        case SaveType::Float: std::snprintf(buf, sizeof buf, "f:%.9g", double(v.f)); return buf;
        case SaveType::String: return "s:" + v.s;
    }
    return {};
}

std::optional<SaveValue> Decode(const std::string& text) {
    if (text.size() < 2 || text[1] != ':') return std::nullopt;
    SaveValue v;
    const std::string body = text.substr(2);
    char* end = nullptr;
    switch (text[0]) {
        case 'i': {
            errno = 0;
            long long n = std::strtoll(body.c_str(), &end, 10);
            if (body.empty() || *end || errno || n < INT32_MIN || n > INT32_MAX) return std::nullopt;
            v.type = SaveType::Int;
            v.i = int32_t(n);
            return v;
        }
        case 'b':
            if (body != "0" && body != "1") return std::nullopt;
            v.type = SaveType::Bool;
            v.b = body == "1";
            return v;
        case 'f': {
            // No errno check: a denormal sets ERANGE yet reads back exactly.
            float f = std::strtof(body.c_str(), &end);
            if (body.empty() || *end) return std::nullopt;
            v.type = SaveType::Float;
            v.f = f;
            return v;
        }
        case 's':
            v.type = SaveType::String;
            v.s = body;
            return v;
        default:
            return std::nullopt;
    }
}

// One store is one namespace of localStorage keys. Keys and strings are text there:
// UTF-8 without NUL bytes keeps exactly; other bytes come back altered.
class LocalStorageSaveBackend final : public ISaveBackend {
public:
    explicit LocalStorageSaveBackend(const std::string& name) : prefix(name + ":") {
        if (name.empty()) {
            eng::Log::Error("save store: no store name given; progress of this run will not be kept");
            return;
        }
        available = ktq_store_open() == 1;
        if (!available)
            eng::Log::Error("save store: the browser storage cannot be used (" +
                            TakeScratch(ktq_store_scratch_length()) + "); progress of this run will not be kept");
    }

    std::optional<SaveValue> Read(const std::string& key) override {
        if (!available) return std::nullopt;
        int length = ktq_store_get((prefix + key).c_str());
        if (length == -1) return std::nullopt;
        if (length < 0) {
            eng::Log::Error("save store: cannot read key " + SaveTextForLog(key) + ": " +
                            TakeScratch(ktq_store_scratch_length()));
            return std::nullopt;
        }
        std::string text = TakeScratch(length);
        auto v = Decode(text);
        if (!v)
            eng::Log::Error("save store: key " + SaveTextForLog(key) + " holds an unreadable value " +
                            SaveTextForLog(text) + "; answering as absent");
        return v;
    }

    bool Write(const std::string& key, const SaveValue& value) override {
        if (!available) {
            lastError = "the browser storage cannot be used";
            return false;
        }
        // setItem is synchronous: once it returns, the value is the browser's to keep.
        int failed = ktq_store_set((prefix + key).c_str(), Encode(value).c_str());
        if (failed) lastError = "the browser refused it: " + TakeScratch(failed);
        return failed == 0;
    }

    std::vector<std::string> Keys() override {
        std::vector<std::string> keys;
        if (!available) return keys;
        int n = ktq_store_list(prefix.c_str());
        if (n < 0)
            eng::Log::Error("save store: cannot list the keys: " + TakeScratch(ktq_store_scratch_length()));
        for (int i = 0; i < n; ++i) keys.push_back(TakeScratch(ktq_store_list_item(i)));
        std::sort(keys.begin(), keys.end());
        return keys;
    }

    std::string LastError() const override { return lastError; }

private:
    std::string prefix;
    bool available = false;
    std::string lastError;
};

}  // namespace

std::unique_ptr<SaveStore> SaveStore::OpenFile(const std::string& path) {
    return std::make_unique<SaveStore>(std::make_unique<LocalStorageSaveBackend>(path));
}

std::unique_ptr<SaveStore> SaveStore::OpenDefault() { return OpenFile(DefaultPath()); }

std::string SaveStore::DefaultPath() { return kDefaultName; }

}  // namespace kit

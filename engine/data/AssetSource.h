// Where designer files come from: the assets folder on disk, or files held in
// memory (the browser build, tests, the fuzzer). Paths are always relative to the
// assets root; CheckAssetPath refuses absolute paths and paths that climb out of
// it. Depends on the standard library and nlohmann's forward declarations.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace eng {

// Normalises a designer path ("./a//b.json" -> "a/b.json"). Answers false, with
// the reason in `why`, for an empty, absolute or escaping ("..") path, or one
// with backslashes or control characters.
bool CheckAssetPath(const std::string& path, std::string& normalised, std::string& why);

class AssetSource {
public:
    virtual ~AssetSource() = default;
    // Reads a file given by a checked path; answers false with a reason.
    virtual bool Read(const std::string& path, std::string& text, std::string& why) const = 0;
    virtual bool Exists(const std::string& path) const = 0;
    // Every file below the root, as checked relative paths, sorted.
    virtual std::vector<std::string> List() const = 0;
    // Tells sources apart (cache keys): the canonical folder, or a memory tag.
    virtual std::string Id() const = 0;
    // For messages: the root as the user named it.
    virtual std::string Describe() const = 0;
    // The file already parsed, when this source keeps parsed documents (see
    // PreparsedSource); nullptr otherwise, and for a file that does not parse.
    virtual std::shared_ptr<const nlohmann::json> Parsed(const std::string& path) const {
        (void)path;
        return nullptr;
    }
};

class DiskSource : public AssetSource {
public:
    explicit DiskSource(std::string root);
    bool Read(const std::string& path, std::string& text, std::string& why) const override;
    bool Exists(const std::string& path) const override;
    std::vector<std::string> List() const override;
    std::string Id() const override { return canonicalRoot; }
    std::string Describe() const override { return root; }
    bool RootExists() const;

    static constexpr size_t kMaxFileBytes = 16u << 20;

private:
    // The file on disk, or "" when it is missing or (through a link) outside the root.
    std::string Resolve(const std::string& path) const;
    std::string root, canonicalRoot;
};

class MemorySource : public AssetSource {
public:
    MemorySource();
    void Put(const std::string& path, std::string text) { files[path] = std::move(text); }
    void Remove(const std::string& path) { files.erase(path); }
    bool Read(const std::string& path, std::string& text, std::string& why) const override;
    bool Exists(const std::string& path) const override { return files.count(path) > 0; }
    std::vector<std::string> List() const override;
    std::string Id() const override { return id; }
    std::string Describe() const override { return "(memory)"; }

private:
    std::map<std::string, std::string> files;
    std::string id;
};

}  // namespace eng

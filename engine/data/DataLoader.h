// The designer data loader: scenes, templates and data assets (JSON files under
// the assets folder) into a world, through the fields each type declares with
// Describe (engine/Reflect.h). References ("#id", "#id/Child/Component", a
// template path) are resolved after the whole document is read. Bad data never
// crashes: every fault becomes a DataFault (also one line in the error log) and
// the load fails without leaving anything half made; an unknown extra key only
// warns. The file format is described in assets/README.md.
// Depends on engine/World.h, engine/data/AssetSource.h, nlohmann/json.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/World.h"
#include "engine/data/AssetSource.h"
#include "engine/data/DataFault.h"

namespace eng {

// Deepest nesting of arrays and objects a document may have.
constexpr int kMaxJsonDepth = 128;

// Parses a whole document. On a syntax error or too deep a nesting answers false
// with a message that names the line and column.
// A key that one object holds twice is a fault too: the message names it and
// `pointer` is the JSON pointer of its second use (the three-argument form puts
// the pointer in front of the message).
bool ParseJsonDocument(const std::string& text, nlohmann::json& out, std::string& message);
bool ParseJsonDocument(const std::string& text, nlohmann::json& out, std::string& message, std::string& pointer);

// What a value is, for messages: "\"ten\"", "3.5", "null", "an object", ...
std::string DescribeJson(const nlohmann::json& value);

// The files of another source with every JSON document among them parsed once, up
// front. It never changes afterwards, so any number of loaders on any number of
// threads read it without locks or copies (the simulator boots every play from
// one). A file that does not parse is left to the loaders, which report it.
class PreparsedSource : public AssetSource {
public:
    explicit PreparsedSource(std::shared_ptr<const AssetSource> files);
    bool Read(const std::string& path, std::string& text, std::string& why) const override {
        return files->Read(path, text, why);
    }
    bool Exists(const std::string& path) const override { return files->Exists(path); }
    std::vector<std::string> List() const override { return files->List(); }
    std::string Id() const override { return files->Id(); }
    std::string Describe() const override { return files->Describe(); }
    std::shared_ptr<const nlohmann::json> Parsed(const std::string& path) const override;

private:
    std::shared_ptr<const AssetSource> files;
    std::map<std::string, std::shared_ptr<const nlohmann::json>> parsed;
};

class DataLoader {
public:
    DataLoader(World& world, std::shared_ptr<AssetSource> source);
    DataLoader(World& world, const std::string& assetsDir);
    ~DataLoader();
    DataLoader(const DataLoader&) = delete;
    DataLoader& operator=(const DataLoader&) = delete;

    World& world() const { return *w; }
    AssetSource& source() const { return *src; }

    // Builds a scene document into the world's creation scene, inside a batch
    // (the scene manager's builders call this). False on a fault: everything the
    // document made is removed again, so the previous scene stays.
    bool LoadScene(const std::string& path);
    // Loads a scene for checking only: built into the template scene (never
    // woken, so no game code runs), then removed. False on a fault.
    bool CheckScene(const std::string& path);
    // A template tree in the world's template scene (eng::kTemplateScene),
    // loaded once per world and cached by path; its root, or nullptr on a fault.
    GameObject* LoadTemplate(const std::string& path);
    // A data asset of a described record type, shared and cached per loader.
    std::shared_ptr<const void> LoadAsset(const std::string& path, const TypeDesc& type);
    template <class T>
    std::shared_ptr<const T> LoadAsset(const std::string& path) {
        return std::static_pointer_cast<const T>(LoadAsset(path, DescOf<T>()));
    }
    // Loads a data asset by the type its file declares (AssetRegistry); for tools.
    bool CheckAsset(const std::string& path);
    // The build list (build.json): scene paths, scene 0 the menu. False on a fault.
    bool ReadBuildList(std::vector<std::string>& scenes);
    // The scene's own "name", else its file name without extension (also when the
    // document cannot be read, is no object or does not parse). Builds no document
    // to find it (the whole text is still checked), unless the source has it parsed.
    std::string SceneName(const std::string& path);
    // Reads and parses one file; faults (missing file, syntax) are recorded.
    bool ReadDocument(const std::string& path, nlohmann::json& doc);

    // Every fault and warning since the last ClearFaults, in the order found.
    const std::vector<DataFault>& Faults() const { return faults; }
    int ErrorCount() const { return errors; }
    void ClearFaults();
    // Records a fault (also written to the error or warning log).
    void Report(const std::string& file, const std::string& pointer, const std::string& message,
                bool warning = false);

    struct Doc;  // one document being read (internal)

private:
    friend struct Doc;
    struct AssetEntry {
        std::shared_ptr<const void> value;
        const TypeDesc* type = nullptr;
        bool loading = false;
        bool failed = false;
    };
    bool BuildScene(const std::string& path, bool checkOnly);
    GameObject* TemplateFor(Doc* from, const std::string& path, const std::string& pointer);
    std::shared_ptr<const void> AssetFor(Doc* from, const std::string& path, const std::string& pointer,
                                         const TypeDesc& type);
    std::string CacheKey(const std::string& path) const;
    // ReadDocument without a copy: the source's parsed document when it keeps one,
    // else the file read and parsed; nullptr on a fault (recorded).
    std::shared_ptr<const nlohmann::json> ReadParsed(const std::string& path);

    World* w;
    std::shared_ptr<AssetSource> src;
    std::map<std::string, AssetEntry> assets;
    std::map<std::string, bool> failedTemplates;
    std::vector<DataFault> faults;
    int errors = 0;
};

// Installs the build list of assets/build.json into world.scenes: one builder per
// scene that loads its document through `loader`. False (and the previous list
// stays) when the build list cannot be read.
bool InstallBuildList(World& world, std::shared_ptr<DataLoader> loader);

}  // namespace eng

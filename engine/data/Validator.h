// Checks a whole assets folder: loads every scene, template and data asset
// through the loader (syntax, types, unknown names, references, missing files),
// then runs a table of rules over the raw documents for what the game needs of
// its data but does not test itself. The rules come from the caller (the game's
// table lives with the ktq tool); this file knows no game type.
// Depends on engine/data/DataLoader.h and engine/data/RawDoc.h.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/AssetSource.h"
#include "engine/data/DataFault.h"
#include "engine/data/RawDoc.h"

namespace eng {

// Every document of an assets folder that parsed, by path.
struct AssetsProject {
    bool hasBuildList = false;          // build.json read without a fault
    std::vector<std::string> buildList;  // scene paths, scene 0 the menu
    std::map<std::string, std::unique_ptr<RawDoc>> docs;

    const RawDoc* Doc(const std::string& path) const;  // any spelling of a valid path
    std::vector<const RawDoc*> OfKind(DocKind kind) const;
    // Build index of a scene, or -1 when the build list does not name it.
    int BuildIndex(const std::string& path) const;
    // Scenes named by the build list from index 1 on.
    std::vector<const RawDoc*> LevelScenes() const;
};

class RuleReport {
public:
    void Fault(const std::string& file, const std::string& pointer, const std::string& message) {
        faults.push_back({file, pointer, message, false});
    }
    void Warn(const std::string& file, const std::string& pointer, const std::string& message) {
        faults.push_back({file, pointer, message, true});
    }
    std::vector<DataFault> faults;
};

struct ValidationRule {
    std::string name;  // what it checks, for listings
    std::function<void(const AssetsProject&, RuleReport&)> check;
};

struct ValidationResult {
    std::vector<DataFault> faults;  // loader faults first (in the order found), then rule faults
    int documents = 0;              // JSON files checked
    int Errors() const;
    int Warnings() const;
};

// Where a document belongs, by its folder: scenes/, templates/, data/, build.json.
DocKind KindOfPath(const std::string& path);

ValidationResult ValidateAssets(std::shared_ptr<AssetSource> source, const std::vector<ValidationRule>& rules);

}  // namespace eng

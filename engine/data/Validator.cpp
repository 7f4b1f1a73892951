// The validator's driver: load everything, then run the rules; see Validator.h.
#include "engine/data/Validator.h"

#include <map>
#include <set>

#include "engine/World.h"
#include "engine/data/DataLoader.h"

namespace eng {

const RawDoc* AssetsProject::Doc(const std::string& path) const {
    std::string norm, why;
    if (!CheckAssetPath(path, norm, why)) return nullptr;
    auto it = docs.find(norm);
    return it == docs.end() ? nullptr : it->second.get();
}

std::vector<const RawDoc*> AssetsProject::OfKind(DocKind kind) const {
    std::vector<const RawDoc*> out;
    for (auto& [p, d] : docs)
        if (d->kind == kind) out.push_back(d.get());
    return out;
}

int AssetsProject::BuildIndex(const std::string& path) const {
    for (size_t i = 0; i < buildList.size(); ++i)
        if (buildList[i] == path) return int(i);
    return -1;
}

std::vector<const RawDoc*> AssetsProject::LevelScenes() const {
    std::vector<const RawDoc*> out;
    std::set<std::string> seen;
    for (size_t i = 1; i < buildList.size(); ++i)
        if (seen.insert(buildList[i]).second)
            if (const RawDoc* d = Doc(buildList[i])) out.push_back(d);
    return out;
}

int ValidationResult::Errors() const {
    int n = 0;
    for (auto& f : faults) n += f.warning ? 0 : 1;
    return n;
}
int ValidationResult::Warnings() const { return int(faults.size()) - Errors(); }

DocKind KindOfPath(const std::string& path) {
    auto ends = [&](const char* s) {
        size_t n = std::char_traits<char>::length(s);
        return path.size() >= n && path.compare(path.size() - n, n, s) == 0;
    };
    if (!ends(".json")) return DocKind::Other;
    if (path == "build.json") return DocKind::BuildList;
    if (path.rfind("scenes/", 0) == 0) return DocKind::Scene;
    if (path.rfind("templates/", 0) == 0) return DocKind::Template;
    if (path.rfind("data/", 0) == 0) return DocKind::Asset;
    return DocKind::Other;
}

namespace {

// The document a "could not be loaded (see its faults)" line names, or "".
std::string FailedDependency(const DataFault& f) {
    const std::string tail = "' could not be loaded (see its faults)";
    if (f.warning || f.message.size() < tail.size() ||
        f.message.compare(f.message.size() - tail.size(), tail.size(), tail) != 0)
        return {};
    size_t open = f.message.find('\'');
    if (open == std::string::npos || open + 1 > f.message.size() - tail.size()) return {};
    return f.message.substr(open + 1, f.message.size() - tail.size() - open - 1);
}

// One missing sound named by a field of every enemy is one fault to mend, not a
// line per use: the first use is kept and says how many more there are. A
// document that fails because one it names failed adds nothing either: every
// document is checked on its own, so the line of the one that failed is there.
std::vector<DataFault> CollapseMissingFiles(const std::vector<DataFault>& faults) {
    const std::string prefix = "missing asset file '";
    // Documents with a fault line; following the lines back always ends at one
    // that failed for a reason of its own, which stays.
    std::set<std::string> faulty;
    for (const DataFault& f : faults)
        if (!f.warning) faulty.insert(f.file);
    std::map<std::string, size_t> first;  // message -> index in out
    std::map<std::string, std::set<std::string>> files;
    std::map<std::string, int> uses;
    std::vector<DataFault> out;
    for (const DataFault& f : faults) {
        if (std::string dep = FailedDependency(f); !dep.empty() && faulty.count(dep)) continue;
        if (!f.warning && f.message.rfind(prefix, 0) == 0) {
            ++uses[f.message];
            files[f.message].insert(f.file);
            if (first.count(f.message)) continue;
            first[f.message] = out.size();
        }
        out.push_back(f);
    }
    for (auto& [message, at] : first) {
        int more = uses[message] - 1;
        if (more <= 0) continue;
        size_t inFiles = files[message].size();
        out[at].message += " (named " + std::to_string(more) + " more " + (more == 1 ? "time" : "times") +
                           (inFiles > 1 ? ", in " + std::to_string(inFiles) + " files" : "") + ")";
    }
    return out;
}

}  // namespace

ValidationResult ValidateAssets(std::shared_ptr<AssetSource> source, const std::vector<ValidationRule>& rules) {
    ValidationResult result;
    AssetsProject project;
    {
        // A world of its own: scenes are built into its template scene and never
        // woken, so no game code runs while checking.
        World world;
        DataLoader loader(world, source);
        project.hasBuildList = loader.ReadBuildList(project.buildList);
        ++result.documents;

        std::vector<std::pair<std::string, DocKind>> todo;
        std::set<std::string> listed;
        for (const std::string& path : source->List()) {
            DocKind k = KindOfPath(path);
            if (k == DocKind::BuildList) continue;
            if (k == DocKind::Other) {
                if (path.size() >= 5 && path.compare(path.size() - 5, 5, ".json") == 0)
                    loader.Report(path, "", "not under scenes/, templates/ or data/, so not checked", true);
                continue;
            }
            todo.push_back({path, k});
            listed.insert(path);
        }
        // Scenes of the build list kept elsewhere are scenes all the same.
        for (const std::string& s : project.buildList)
            if (!listed.count(s)) {
                todo.push_back({s, DocKind::Scene});
                listed.insert(s);
            }
        for (auto& [path, kind] : todo) {
            ++result.documents;
            if (kind == DocKind::Scene) loader.CheckScene(path);
            else if (kind == DocKind::Template) loader.LoadTemplate(path);
            else loader.CheckAsset(path);
            // The raw document for the rules (its faults, if any, are reported above).
            std::string text, why, message;
            nlohmann::json doc;
            if (source->Read(path, text, why) && ParseJsonDocument(text, doc, message))
                project.docs[path] = std::make_unique<RawDoc>(path, kind, std::move(doc));
        }
        result.faults = CollapseMissingFiles(loader.Faults());
    }
    RuleReport report;
    for (auto& rule : rules) {
        if (!rule.check) continue;
        // A rule reads raw documents; a slip in one must not end the whole check.
        try {
            rule.check(project, report);
        } catch (const std::exception& e) {
            report.Fault("(validator)", "", "the rule '" + rule.name + "' stopped: " + e.what());
        }
    }
    for (auto& f : report.faults) result.faults.push_back(std::move(f));
    return result;
}

}  // namespace eng

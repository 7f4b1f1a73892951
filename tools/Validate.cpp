// `ktq validate [assets-dir]`: loads every scene, template and data asset of the
// folder, checks what the game needs of them (tools/GameRules.h, the calls wired
// to buttons and events among them: tools/WiredCalls.h) and prints one
// line per fault. Exit 0 when clean (warnings allowed), 1 with faults, 2 on a
// usage error. Depends on engine/data/Validator.h.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/Log.h"
#include "tools/Commands.h"
#include "tools/GameRules.h"

namespace ktq {

std::string DefaultAssetsDir() {
    if (const char* env = std::getenv("KTQ_ASSETS"); env && *env) return env;
#ifdef KTQ_DEFAULT_ASSETS
    std::error_code ec;
    if (std::filesystem::is_directory(KTQ_DEFAULT_ASSETS, ec)) return KTQ_DEFAULT_ASSETS;
#endif
    return "assets";
}

namespace {
const char* const kUsage =
    "usage: ktq validate [assets-dir]\n"
    "  Loads every scene, template and data asset under assets-dir (default: $KTQ_ASSETS,\n"
    "  else the source tree's assets/, else ./assets) and checks what the game needs of\n"
    "  them, each call wired to a button or event included (its target object, the\n"
    "  component there, the operation and its argument).\n"
    "  Prints one line per fault, \"<file>:<json-pointer>: <message>\".\n"
    "  Exit 0 when clean (warnings allowed), 1 with faults, 2 on a usage error.\n";
}  // namespace

int RunValidate(const Args& args) {
    std::string dir;
    for (const std::string& a : args) {
        if (a == "-h" || a == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (!a.empty() && a[0] == '-') {
            std::fprintf(stderr, "ktq validate: unknown option '%s' (ktq validate --help tells the usage)\n", a.c_str());
            return 2;
        }
        if (!dir.empty()) {
            std::fprintf(stderr, "ktq validate: one assets folder at most (got '%s' and '%s')\n", dir.c_str(),
                         a.c_str());
            return 2;
        }
        dir = a;
    }
    if (dir.empty()) dir = DefaultAssetsDir();
    auto source = std::make_shared<eng::DiskSource>(dir);
    if (!source->RootExists()) {
        std::fprintf(stderr, "ktq validate: no assets folder at '%s'\n", dir.c_str());
        return 2;
    }
    RegisterGameTypes();
    eng::Log::SetEcho(false);  // the faults are printed below, once
    eng::ValidationResult result = eng::ValidateAssets(source, GameRules());
    eng::Log::Clear();
    for (const eng::DataFault& f : result.faults) std::printf("%s\n", f.Line().c_str());
    int errors = result.Errors(), warnings = result.Warnings();
    std::fprintf(stderr, "ktq validate: %s: %d documents, %d %s, %d %s\n", dir.c_str(), result.documents, errors,
                 errors == 1 ? "fault" : "faults", warnings, warnings == 1 ? "warning" : "warnings");
    return errors ? 1 : 0;
}

}  // namespace ktq

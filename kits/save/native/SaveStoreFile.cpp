// Native half of SaveStore's opening: the SQLite file store and where the default
// file lives (the user's data directory, or the KTQ_STORE setting).
// Depends on SqliteSaveBackend (SQLite) and POSIX getpwuid_r for a missing $HOME.
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "kits/save/SaveStore.h"
#include "kits/save/native/SqliteSaveBackend.h"

namespace kit {

std::unique_ptr<SaveStore> SaveStore::OpenFile(const std::string& path) {
    return std::make_unique<SaveStore>(std::make_unique<SqliteSaveBackend>(path));
}

std::unique_ptr<SaveStore> SaveStore::OpenDefault() { return OpenFile(DefaultPath()); }

std::string SaveStore::DefaultPath() {
    // Tests and tools point the game at a store of their own.
    if (const char* store = std::getenv("KTQ_STORE"); store && *store) return store;
    // The XDG rules: only an absolute XDG_DATA_HOME counts.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return std::string(xdg) + "/ktq/progress.db";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/ktq/progress.db";
    passwd entry{};
    passwd* found = nullptr;
    char buffer[4096];
    if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir && *found->pw_dir)
        return std::string(found->pw_dir) + "/.local/share/ktq/progress.db";
    // No home at all (a bare service account): the current folder.
    return "ktq/progress.db";
}

}  // namespace kit

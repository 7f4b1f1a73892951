// The subcommands of the ktq tool: each takes its own arguments (after the
// command's name) and answers the exit code: 0 done, 1 found faults, 2 usage error.
// Depends on nothing.
#pragma once
#include <string>
#include <vector>

namespace ktq {

using Args = std::vector<std::string>;

int RunValidate(const Args& args);
int RunPlay(const Args& args);  // tools/Play.cpp
int RunSim(const Args& args);   // tools/SimCommand.cpp

// The assets folder when none is named: $KTQ_ASSETS, else the source tree's
// assets/ (known at build time), else ./assets.
std::string DefaultAssetsDir();

// Registers every component and data asset type the game's layers offer, so
// that the tools read scenes as the game does.
void RegisterGameTypes();

}  // namespace ktq

// The ktq command-line tool: a table of subcommands (play, sim, validate) with
// one usage text. Exit codes: 0 done, 1 the command found faults,
// 2 a usage error. Depends on tools/Commands.h.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/Commands.h"

namespace {

struct Command {
    const char* name;
    const char* summary;
    int (*run)(const ktq::Args& args);
};

int RunHelp(const ktq::Args& args);

// Add a row to add a command.
const Command kCommands[] = {
    {"play", "run the game headless with the player bot or a script of steps", ktq::RunPlay},
    {"sim", "simulate many bot plays of one level on every core", ktq::RunSim},
    {"validate", "check every scene, template and data asset of an assets folder", ktq::RunValidate},
    {"help", "show this text", RunHelp},
};

void Usage(FILE* out) {  // the full text, for help only
    std::fputs("usage: ktq <command> [arguments]\n\ncommands:\n", out);
    for (const Command& c : kCommands) std::fprintf(out, "  %-10s %s\n", c.name, c.summary);
    std::fputs("\n`ktq <command> --help` tells more about one command.\n", out);
}

int RunHelp(const ktq::Args& args) {
    if (!args.empty()) {
        for (const Command& c : kCommands)
            if (args[0] == c.name && c.run != RunHelp) return c.run({"--help"});
        std::fprintf(stderr, "ktq help: unknown command '%s' (ktq help lists them)\n", args[0].c_str());
        return 2;
    }
    Usage(stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("ktq: give a command (ktq help lists them)\n", stderr);
        return 2;
    }
    std::string name = argv[1];
    if (name == "-h" || name == "--help") return RunHelp({});
    ktq::Args args(argv + 2, argv + argc);
    for (const Command& c : kCommands)
        if (name == c.name) return c.run(args);
    std::fprintf(stderr, "ktq: unknown command '%s' (ktq help lists them)\n", name.c_str());
    return 2;
}

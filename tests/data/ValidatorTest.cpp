// `ktq validate`'s checks: a clean project passes; a project that breaks each
// rule of tools/GameRules.h once gives exactly one line per broken rule; and the
// command line itself (exit codes, usage errors) through the built ktq program.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/RegisterGame.h"
#include "core/KTQ_LevelInfo.h"
#include "engine/Log.h"
#include "tools/GameRules.h"

// POSIX leaves the declaration of this variable to the program. It must stand outside the
// namespaces to name the C library's variable.
extern char** environ;

using namespace eng;

namespace {

const std::string kSource = KTQ_SOURCE_DIR;

// Runs the validator on a project folder given relative to the source tree. The game's types are
// registered first because the documents name them, and the log's echo is turned off to keep
// expected faults out of the test output.
ValidationResult Validate(const std::string& dir) {
    RegisterGameTypes();
    Log::SetEcho(false);
    return ValidateAssets(std::make_shared<DiskSource>(kSource + "/" + dir), ktq::GameRules());
}

// Keeps the order of the faults, which the comparison of whole lists further down depends on.
std::vector<std::string> LinesOf(const ValidationResult& r) {
    std::vector<std::string> out;
    for (auto& f : r.faults) out.push_back(f.Line());
    return out;
}

TEST(Validate, CleanProjectHasNoFault) {
    ValidationResult r = Validate("tests/fixtures/validate/good");
    EXPECT_TRUE(r.faults.empty()) << ::testing::PrintToString(LinesOf(r));
    EXPECT_EQ(r.documents, 9);  // build.json and eight documents
}

TEST(Validate, EachBrokenRuleGivesItsLine) {
    // A line with no JSON pointer reports something absent from a whole scene, so there is no
    // place to point at. Both short patrol routes are listed, one found through children and one
    // through wayPoints. A further broken rule in the fixture needs its line here, or the count
    // below no longer agrees.
    const char* expected[] = {
        "scenes/menu.json:/objects/0/components/0/NumberOfScens: expected 2 (the level scenes of build.json after "
        "the menu), found 1",
        "scenes/menu.json:/objects/0/components/0/kTQ_LevelInfos: expected at least 1 level definition, found 0",
        "scenes/menu.json:/objects/1/components/0/SelectableProperties: expected as many entries as Objects (2), found 1",
        "scenes/menu.json:/objects/1/components/0/kTQ_PropertyFills: expected at least 3 property bars "
        "('data/shop/gun0.json' has 3 properties), found 1",
        "scenes/menu.json:/objects/1/components/0/NumberOfUnlockedGunsInTheBugining: expected at least 1 weapon owned "
        "from the first launch, found 0",
        "scenes/level1.json: a level scene needs a player spawn point group (KTQ_PlayerSpawnPoints), found none",
        "scenes/level1.json: a level scene needs a registered patrol route (KTQ_WayPointRegistery), found none",
        "scenes/level1.json:/objects/0/components/0/player: expected the player object (KTQ_GamePlayManager.player "
        "is not set)",
        "scenes/level1.json:/objects/0/components/0/PickAbleGun: expected a pickup template "
        "(KTQ_GamePlayManager.PickAbleGun is not set)",
        "scenes/level1.json:/objects/1/components/0/TestLevelInfo: expected a test level definition "
        "(KTQ_NPC_Spawning_System.TestLevelInfo is not set)",
        "scenes/level1.json:/objects/1/components/0/enabled: expected the wave spawner disabled (\"enabled\": false) "
        "until StartLevel enables it",
        "scenes/level1.json:/objects/1/components/0: expected the wave spawner on the gameplay manager's object "
        "'#gameplay'",
        "scenes/level2.json:/objects/1/components/0/hurtsounds: expected at least 2 hurt sound clips, found 1",
        "scenes/level2.json:/objects/3/children: expected a patrol route of at least 2 waypoints, found 1",
        "scenes/level2.json:/objects/4/components/1/wayPoints: expected a patrol route of at least 2 waypoints, "
        "found 1",
        "templates/pickup.json:/components/0/AllWeapons: expected at least 5 weapon models, found 4",
        "data/levels/level1.json:/fields/WaveSetups/1/NPCSToSpawn: expected at least 1 enemy template (wave 1 spawns "
        "3 enemies), found 0",
        "data/levels/level2.json:/fields/DefaultNPCSToSpawn: expected at least 1 enemy template (UseDefaultEnemies is "
        "true and wave 0 spawns 4 enemies), found 0",
        "data/promo/games.json:/fields/gamesDatas: expected at least 1 promoted game, found 0",
    };
    ValidationResult r = Validate("tests/fixtures/validate/bad");
    std::vector<std::string> lines = LinesOf(r);
    for (const char* line : expected)
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
    // The loop only shows that each expected line is present. Comparing the count as well exposes
    // any additional error. The order is not checked.
    EXPECT_EQ(r.Errors(), int(std::size(expected))) << ::testing::PrintToString(lines);
}

TEST(Validate, LoaderFaultsComeFirstAndUnparsedFilesSkipTheRules) {
    auto src = std::make_shared<MemorySource>();
    src->Put("build.json", R"({"scenes": ["scenes/menu.json", "scenes/level.json"]})");
    src->Put("scenes/menu.json", R"({"objects": []})");
    // The text ends after 13 characters with the array still open, hence column 14. This level
    // also has no spawn points or patrol route, yet no line about them is expected, because rules
    // are not applied to a file that did not parse.
    src->Put("scenes/level.json", R"({"objects": [)");
    // Lies outside the three checked folders, so it earns a warning and its contents are not
    // examined.
    src->Put("notes.json", "{}");
    ValidationResult r = ValidateAssets(src, ktq::GameRules());
    EXPECT_EQ(LinesOf(r), (std::vector<std::string>{
                              "notes.json: warning: not under scenes/, templates/ or data/, so not checked",
                              "scenes/level.json: syntax error at line 1, column 14: unexpected end of input; "
                              "expected '[', '{', or a literal",
                          }));
}

// ---- the ktq program, next to this test program in the build folder

struct ToolRun {
    // Stays -1 when the program could not be started or was ended by a signal, which no expected
    // exit code equals.
    int code = -1;
    std::string out, err;
};

// A file that cannot be opened gives an empty string.
std::string Slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Runs the built program to its end and collects its exit code and both output streams. The
// streams go to files, so the program cannot block on a full pipe while this process waits. With
// assetsEnv empty, the program sees no KTQ_ASSETS at all.
ToolRun Ktq(const std::vector<std::string>& args, const std::string& assetsEnv = "") {
    ToolRun run;
    // The link leads to the running test program, so ktq is found beside it whatever the working
    // directory is.
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "ktq";
    std::string dir = std::filesystem::temp_directory_path() / ("ktq-tool-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string out = dir + "/out", err = dir + "/err";
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // Descriptor 1 is standard output and 2 is standard error. Keeping them apart lets the usage
    // test require that standard output is empty.
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> argStore = {exe.string()};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers refer into argStore, which must not grow from here on, since moving its strings
    // could leave them dangling. envStore and envp follow the same order.
    for (auto& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStore;
    // A KTQ_ASSETS set in the caller's environment is left out, so it cannot change a result. The
    // rfind from position 0 is a test for the prefix.
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("KTQ_ASSETS=", 0) != 0) envStore.push_back(*e);
    if (!assetsEnv.empty()) envStore.push_back("KTQ_ASSETS=" + assetsEnv);
    std::vector<char*> envp;
    for (auto& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, exe.c_str(), &fa, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        // Waiting comes before reading, so the files hold everything the program wrote.
        waitpid(pid, &status, 0);
        run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&fa);
    run.out = Slurp(out);
    run.err = Slurp(err);
    // Done after both files are read. Calls in one process share this folder name, so each leaves
    // it clear for the next.
    std::filesystem::remove_all(dir);
    return run;
}

// Lets the tool tests skip where only the test program was built. The error code makes a failed
// existence check count as absent.
bool HaveKtq() {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::read_symlink("/proc/self/exe").parent_path() / "ktq", ec);
}

TEST(KtqTool, ValidatesTheShippedAssets) {
    if (!HaveKtq()) GTEST_SKIP() << "ktq is not built next to this test";
    ToolRun r = Ktq({"validate", kSource + "/assets"});
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    // The same folder is given once as an argument and once through the environment, and both ways
    // must be accepted.
    ToolRun byDefault = Ktq({"validate"}, kSource + "/assets");
    EXPECT_EQ(byDefault.code, 0) << byDefault.out << byDefault.err;
}

TEST(KtqTool, FaultsExitOneWithOneLineEach) {
    if (!HaveKtq()) GTEST_SKIP() << "ktq is not built next to this test";
    ToolRun r = Ktq({"validate", kSource + "/tests/fixtures/validate/bad"});
    EXPECT_EQ(r.code, 1);
    // The line break in the searched text pins the end of the line, so nothing may follow "found
    // none". Faults are expected on standard output, unlike usage errors.
    EXPECT_NE(r.out.find("scenes/level1.json: a level scene needs a player spawn point group (KTQ_PlayerSpawnPoints), "
                         "found none\n"),
              std::string::npos)
        << r.out;
}

TEST(KtqTool, UsageErrorsExitTwo) {
    if (!HaveKtq()) GTEST_SKIP() << "ktq is not built next to this test";
    // An empty env runs the program without KTQ_ASSETS. Code 2 marks a wrong command line,
    // including a folder that does not exist, as distinct from 1 for faults found in a project.
    // Asking for help is no error and gives 0.
    struct Case {
        std::vector<std::string> args;
        std::string env;
        int code;
        const char* says;  // in stdout or stderr
    } cases[] = {
        {{}, "", 2, "ktq: give a command"},
        {{"frobnicate"}, "", 2, "ktq: unknown command 'frobnicate'"},
        {{"validate", "a", "b"}, "", 2, "one assets folder at most"},
        {{"validate", "--fast"}, "", 2, "unknown option '--fast'"},
        {{"validate", "/nonexistent/assets"}, "", 2, "no assets folder at '/nonexistent/assets'"},
        {{"validate"}, "/nonexistent/env", 2, "no assets folder at '/nonexistent/env'"},
        {{"help"}, "", 0, "validate"},
        {{"validate", "--help"}, "", 0, "usage: ktq validate"},
        {{"play", "--help"}, "", 0, "usage: ktq play"},
        {{"sim", "--help"}, "", 0, "usage: ktq sim"},
        {{"play", "--bot", "--levels", "0"}, "", 2, "--levels expects"},
        {{"play", "--frob"}, "", 2, "unknown argument '--frob'"},
        {{"sim", "--plays", "3"}, "", 2, "--level N is required"},
    };
    for (auto& c : cases) {
        ToolRun r = Ktq(c.args, c.env);
        SCOPED_TRACE(::testing::PrintToString(c.args));
        EXPECT_EQ(r.code, c.code);
        // Help and errors may arrive on different streams, so both are searched. For code 2 the
        // checks below settle which stream it was.
        EXPECT_NE((r.out + r.err).find(c.says), std::string::npos) << r.out << r.err;
        // A usage error is one line on stderr, not the message and the whole usage.
        if (c.code == 2) {
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
            EXPECT_TRUE(r.out.empty()) << r.out;
        }
    }
}

}  // namespace

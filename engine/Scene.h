// Scenes: a build list addressed by index, the active scene, and loading by index
// in the background with activation held back. A background load reports its
// progress up to 0.9 (the ready mark) and stops there until activation is
// allowed; activation replaces the active scene (objects marked to survive scene
// changes stay) at the start of a later frame, after which the load is done.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class World;

// Handles of the built-in scenes.
constexpr int kSurvivorScene = 0;   // objects that survive scene changes
constexpr int kTemplateScene = -1;  // templates: never woken, never found, never updated

struct SceneInfo {
    int handle = 1;
    int buildIndex = -1;
    std::string name = "Untitled";
};

struct AsyncOperation {
    float progress = 0;
    bool allowSceneActivation = true;
    bool isDone = false;
    bool failed = false;  // the scene could not be built; the previous scene stayed
    int buildIndex = -1;
};

// Builds the objects of one scene into the world (inside a batch). Answers false
// when the scene could not be built; what it made is then removed again.
using SceneBuilder = std::function<bool(World& world, int buildIndex)>;

struct BuildEntry {
    std::string name;
    SceneBuilder build;
};

class SceneManager {
public:
    explicit SceneManager(World& w) : world(w) {}

    void SetBuildList(std::vector<BuildEntry> entries) { buildList = std::move(entries); }
    int SceneCountInBuildSettings() const { return int(buildList.size()); }
    const std::vector<BuildEntry>& BuildList() const { return buildList; }

    const SceneInfo& GetActiveScene() const { return active; }
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    // Replaces the active scene at the start of the next frame.
    void LoadScene(int buildIndex);
    // Replaces the active scene now (drivers and tests, outside a frame).
    bool LoadSceneNow(int buildIndex);

    // Frames a background load takes to reach the ready mark (0.9).
    int loadFrames = 2;
    // Observers of activations (trace, front end).
    std::function<void(const SceneInfo&)> onSceneActivated;

    void ApplyDueChanges();  // step 2 of the frame

private:
    bool Activate(int buildIndex);
    World& world;
    std::vector<BuildEntry> buildList;
    std::vector<std::shared_ptr<AsyncOperation>> loads;
    SceneInfo active;
    int nextHandle = 2;
};

}  // namespace eng

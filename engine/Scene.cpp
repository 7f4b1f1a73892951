// Scene activation and background loads; see Scene.h.
#include "engine/Scene.h"

#include "engine/Log.h"
#include "engine/World.h"

namespace eng {

// Queues scene loads by build index and swaps the active scene when one is due. The caller holds
// the shared operation while ApplyDueChanges, called once a frame by World::Step, works on the
// front of the queue alone: it raises progress to 0.9, waits for permission, then calls Activate.
// An index outside the build list gives an operation already marked failed that never enters the
// queue.
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    auto op = std::make_shared<AsyncOperation>();
    op->buildIndex = buildIndex;
    if (buildIndex < 0 || buildIndex >= int(buildList.size())) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) +
                   " couldn't be loaded because it is not in the build list");
        op->failed = true;
        return op;
    }
    loads.push_back(op);
    return op;
}

void SceneManager::LoadScene(int buildIndex) {
    auto op = LoadSceneAsync(buildIndex);
    // Skips the progress steps only; loads queued earlier still go first.
    op->progress = 0.9f;  // no background phase: activates at the next frame start
}

bool SceneManager::LoadSceneNow(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= int(buildList.size())) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) +
                   " couldn't be loaded because it is not in the build list");
        return false;
    }
    return Activate(buildIndex);
}

void SceneManager::ApplyDueChanges() {
    if (loads.empty()) return;
    // Loads progress one after another, in the order they were asked for.
    auto op = loads.front();
    if (op->progress < 0.9f) {
        int frames = loadFrames < 1 ? 1 : loadFrames;
        // With loadFrames at 2 the calls give about 0.45, then 0.9, and the third call activates.
        op->progress = std::min(0.9f, op->progress + 0.9f / float(frames) + 1e-6f);
        if (op->progress > 0.9f - 1e-5f) op->progress = 0.9f;
        return;
    }
    if (!op->allowSceneActivation) return;
    // Taken off the queue before activating, so a load requested by a callback during activation
    // joins a consistent list.
    loads.erase(loads.begin());
    if (Activate(op->buildIndex)) {
        op->progress = 1;
        op->isDone = true;
    } else {
        op->failed = true;
    }
}

bool SceneManager::Activate(int buildIndex) {
    const BuildEntry& entry = buildList[size_t(buildIndex)];
    int handle = nextHandle++;
    int savedScene = world.CreationScene();
    world.SetCreationScene(handle);
    world.BeginBatch();
    bool ok = entry.build ? entry.build(world, buildIndex) : true;
    if (!ok) {
        // The previous scene stays; what was built goes without callbacks.
        world.SetCreationScene(savedScene);
        world.DestroySceneObjects(handle);
        world.EndBatch();
        Log::Error("Scene '" + entry.name + "' (build index " + std::to_string(buildIndex) +
                   ") could not be loaded; the previous scene stays");
        return false;
    }
    int old = active.handle;
    active = SceneInfo{handle, buildIndex, entry.name};
    // The old scene goes while the batch is still open, so its OnDestroy calls run before the
    // first Awake of the new scene.
    world.DestroySceneObjects(old);
    world.EndBatch();
    if (onSceneActivated) onSceneActivated(active);
    return true;
}

}  // namespace eng

// The one scene-change procedure of the game: wait a moment, load a scene in the
// background with its activation held back, show the progress on a label and a bar,
// and let the new scene in once the load reaches the engine's ready mark (0.9).
// Shared by the level interface, the scene loader and the main menu, which differ only
// in the options below. Also the time string the mission texts use.
// Depends on the engine (routines, scenes, log) and its UI label and image.
#pragma once
#include <string>

#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace eng {
class SceneManager;
}

// How one owner runs the procedure.
struct KTQ_LoadingOptions {
    double firstWait = 1;    // seconds of game time before the load starts
    bool extraFrame = false;  // one more frame after the first wait
    bool logProgress = false; // "Pro :" + the load's first progress to the information log
};

// The owners' parameter sets.
inline constexpr KTQ_LoadingOptions kSceneLoaderLoading{0.5, true, true};
inline constexpr KTQ_LoadingOptions kGuiManagerLoading{1.0, false, false};
inline constexpr KTQ_LoadingOptions kMenuManagerLoading{3.0, true, false};

// The procedure as a routine for the owner to start (owner->StartCoroutine(...)); it
// dies with its owner, which normally goes with the old scene when the new one comes
// in. Each frame until the load is done: label "Loading progress: " + whole percent +
// "%", bar = progress; from 0.9 on the bar is full, the label reads 100% and the
// activation is allowed. A label or bar left empty is skipped. A load the engine
// reports failed (index not in the build list, scene could not be built) ends the
// routine, with the engine's error in the log, instead of polling for ever.
eng::Routine KTQ_LoadYourAsyncScene(eng::SceneManager& scenes, int sceneIndex, eng::Ref<eng::Text> label,
                                    eng::Ref<eng::Image> bar, KTQ_LoadingOptions options);

// The label's text for a load progress (0..1): "Loading progress: " + progress x 100
// cut to a whole number + "%" (0.456 gives 45).
std::string KTQ_LoadingProgressText(float progress);

// Seconds as minutes and seconds, "mm:ss": minutes = t / 60 rounded down, seconds = the
// remainder rounded to the nearest whole number on its own (59.6 gives 00:60), each
// with at least two digits. A negative time (the last timer step overshoots) shows as
// 00:00.
std::string KTQ_TimeString(double seconds);
// Equal for two times exactly when their time strings are equal; cheap, so that a
// label can be formatted again only when what it shows changes.
long long KTQ_TimeStringKey(double seconds);

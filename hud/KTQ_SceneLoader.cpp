// See KTQ_SceneLoader.h.
#include "hud/KTQ_SceneLoader.h"

#include "engine/Time.h"
#include "engine/World.h"
#include "core/KTQ_SceneLoading.h"

// Sets the time scale to 1 and resets the label before starting the load, which runs as this
// component's coroutine and is handed its label and bar.
void KTQ_SceneLoader::LoadScene(int i) {
    eng::Time::SetTimeScale(1);
    if (auto* label = LoadingScenePersentageText.Get()) label->text = "Loading progress: 0 %";
    StartCoroutine("LoadYourAsyncScene", LoadYourAsyncScene(i));
}

eng::Routine KTQ_SceneLoader::LoadYourAsyncScene(int i) {
    return KTQ_LoadYourAsyncScene(gameObject()->world().scenes, i, LoadingScenePersentageText, LoadingImage,
                                  kSceneLoaderLoading);
}

// A loading screen's own scene loader: a control calls LoadScene with a build index;
// the scene loads in the background with the progress on this loader's label and bar.
// Depends on the engine (routines, scenes) and core/KTQ_SceneLoading.h.
#pragma once
#include "engine/GameObject.h"
#include "engine/Reflect.h"
#include "engine/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class KTQ_SceneLoader : public eng::Component {
public:
    eng::Ref<eng::Text> LoadingScenePersentageText;
    eng::Ref<eng::Image> LoadingImage;

    // Time scale 1, label "Loading progress: 0 %", then the load after 0.5 s and a frame.
    void LoadScene(int i);

    static void Describe(eng::Fields<KTQ_SceneLoader>& f) {
        f.Add("LoadingScenePersentageText", &KTQ_SceneLoader::LoadingScenePersentageText);
        f.Add("LoadingImage", &KTQ_SceneLoader::LoadingImage);
        f.Method("LoadScene", &KTQ_SceneLoader::LoadScene);
    }

private:
    eng::Routine LoadYourAsyncScene(int i);
};

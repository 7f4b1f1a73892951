// See KTQ_SceneLoading.h.
#include "core/KTQ_SceneLoading.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>

#include "engine/Log.h"
#include "engine/Scene.h"

std::string KTQ_LoadingProgressText(float progress) {
    // The cast cuts towards zero, so 0.999 shows 99%, not 100%.
    int percent = int(progress * 100.0f);
    return "Loading progress: " + std::to_string(percent) + "%";
}

namespace {
// The minutes and seconds that the time string shows.
void ShownMinutesAndSeconds(double seconds, long long& m, long long& s) {
    if (!(seconds > 0)) seconds = 0;  // negative or NaN
    m = (long long)std::floor(seconds / 60.0);
    s = std::llround(std::fmod(seconds, 60.0));  // halves away from zero
}
}  // namespace

long long KTQ_TimeStringKey(double seconds) {
    long long m, s;
    ShownMinutesAndSeconds(seconds, m, s);
    // The factor must exceed the largest seconds value, 60. With a factor of 60, the strings 00:60
    // and 01:00 would both give key 60; with 61 they give 60 and 61.
    return m * 61 + s;  // s runs 0..60
}

std::string KTQ_TimeString(double seconds) {
    long long m, s;
    ShownMinutesAndSeconds(seconds, m, s);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld", m, s);
    return buf;
}

eng::Routine KTQ_LoadYourAsyncScene(eng::SceneManager& scenes, int sceneIndex, eng::Ref<eng::Text> label,
                                    eng::Ref<eng::Image> bar, KTQ_LoadingOptions options) {
    co_await eng::WaitForSeconds(options.firstWait);
    if (options.extraFrame) co_await eng::NextFrame();
    std::shared_ptr<eng::AsyncOperation> op = scenes.LoadSceneAsync(sceneIndex);
    // Set before the routine first yields after starting the load, so the new scene waits until
    // the loop below has seen the ready mark.
    op->allowSceneActivation = false;
    if (options.logProgress) {
        std::ostringstream line;
        line << "Pro :" << op->progress;
        eng::Log::Info(line.str());
    }
    while (!op->isDone) {
        if (op->failed) co_return;  // the engine logged why; nothing will come
        // Label and bar are fetched and tested in each pass, so a missing one costs only its
        // display and the load goes on.
        if (auto* t = label.Get()) t->text = KTQ_LoadingProgressText(op->progress);
        if (auto* b = bar.Get()) b->SetFillAmount(op->progress);
        // Overwrites the raw progress set just above in the same frame. The loop then keeps
        // running until the load reports itself done.
        if (op->progress >= 0.9f) {
            if (auto* b = bar.Get()) b->SetFillAmount(1);
            if (auto* t = label.Get()) t->text = "Loading progress: " + std::to_string(100) + "%";
            op->allowSceneActivation = true;
        }
        // Hands control back until the next frame; without it the loop would spin without letting
        // the engine go on.
        co_await eng::NextFrame();
    }
}

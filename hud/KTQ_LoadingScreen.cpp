// See KTQ_LoadingScreen.h.
#include "hud/KTQ_LoadingScreen.h"

#include <string>

#include "core/KTQ_Constants.h"
#include "core/KTQ_DataContainerFromMenu.h"
#include "core/KTQ_LevelInfo.h"
#include "core/KTQ_LevelInfoSaverAndLoader.h"
#include "engine/Log.h"
#include "core/KTQ_SceneLoading.h"

namespace {

// Fills a loading screen's briefing for the selected level: three text lines built from the
// level's definition, and a tick for each star the saver reports as earned. Both components go
// through the same helpers, which pass over list elements that are absent or refer to nothing, so
// a screen may carry fewer labels or ticks. Without a definition the texts stay as they were, but
// the ticks are still updated.
void SetLine(const std::vector<eng::Ref<eng::Text>>& lines, size_t i, const std::string& text) {
    if (i < lines.size())
        if (auto* t = lines[i].Get()) t->text = text;
}

// Enables the tick of each earned star of `level`; never disables one.
void TickEarnedStars(const std::vector<eng::Ref<eng::Image>>& ticks, int level) {
    // All start false, so without a saver no tick is enabled.
    bool stars[3] = {false, false, false};
    if (auto* saver = KTQ_LevelInfoSaverAndLoader::instance.Get())
        saver->StartsForMenuLevelButton(level, stars[0], stars[1], stars[2]);
    for (size_t i = 0; i < 3 && i < ticks.size(); ++i)
        if (stars[i])
            if (auto* tick = ticks[i].Get()) tick->SetEnabled(true);
}

// The selected level's definition from the container, or none (logged with who asked).
const KTQ_LevelInfo* SelectedDefinition(const char* who) {
    const int level = KTQ_Constants::CurrentlySelectedLevel;
    auto* container = KTQ_DataContainerFromMenu::instance.Get();
    // The level is a zero-based index: with 10 definitions, 0 to 9 pass, while -1, 10 or an empty
    // slot falls through to the error.
    if (container && level >= 0 && level < int(container->kTQ_LevelInfos.size()))
        if (const KTQ_LevelInfo* info = container->kTQ_LevelInfos[size_t(level)].get()) return info;
    eng::Log::Error(std::string(who) + ": level " + std::to_string(level) +
                    " has no definition in the data container; the briefing texts are left as they are");
    return nullptr;
}

}  // namespace

void KTQ_LoadingScreen::SetAllLevelUIForLoadingScreen() {
    LevelNumber = KTQ_Constants::CurrentlySelectedLevel;
    // Done before the definition check, so the early return below cannot skip the ticks.
    TickEarnedStars(Ticks, LevelNumber);
    const KTQ_LevelInfo* info = SelectedDefinition("KTQ_LoadingScreen");
    if (!info) return;
    SetLine(LevelInfoTextInLoading, 0, "Clear the mission");
    SetLine(LevelInfoTextInLoading, 1, "Finish time For mission is " + KTQ_TimeString(info->FinshInTimeRequired));
    SetLine(LevelInfoTextInLoading, 2, "Total number of head Shot " + std::to_string(info->HeadShortsRequired));
}

void KTQ_LodingScreenUI::UpdateLoadingUI() {
    const KTQ_LevelInfo* info = SelectedDefinition("KTQ_LodingScreenUI");
    if (info) {
        SetLine(LevelInfoTextInLoading, 0, "Finish The Misson");
        // The number goes in directly; the other briefing formats it with KTQ_TimeString.
        SetLine(LevelInfoTextInLoading, 1,
                "Kill All Eniemies in " + std::to_string(info->FinshInTimeRequired) + " Seconds");
        SetLine(LevelInfoTextInLoading, 2, "Get " + std::to_string(info->HeadShortsRequired) + " HeadShots");
    }
    TickEarnedStars(Ticks, KTQ_Constants::CurrentlySelectedLevel);
}

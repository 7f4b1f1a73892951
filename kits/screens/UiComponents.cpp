// Registration of the UI component types.
#include "kits/screens/UiComponents.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "kits/screens/ScreenElement.h"
#include "kits/tweens/TweenAnimation.h"

namespace kit {

// Ties each component type to the name string that scene data uses for it, in one straight run of
// registry calls. Type and string are separate arguments, so a C++ class can be renamed without
// touching the data, but a string cannot.
void RegisterUiComponents() {
    eng::ComponentRegistry::Add<eng::RectTransform>("RectTransform");
    eng::ComponentRegistry::Add<eng::CanvasGroup>("CanvasGroup");
    eng::ComponentRegistry::Add<eng::Text>("Text");
    eng::ComponentRegistry::Add<eng::Image>("Image");
    eng::ComponentRegistry::Add<eng::Button>("Button");
    eng::ComponentRegistry::Add<eng::Toggle>("Toggle");
    eng::ComponentRegistry::Add<ScreenElement>("ScreenElement");
    eng::ComponentRegistry::Add<TweenAnimation>("TweenAnimation");
}

}  // namespace kit

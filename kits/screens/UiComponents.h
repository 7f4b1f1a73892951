// Registration of the UI component types (engine widgets, screen elements,
// designer tweens) under the names scene data uses. Depends on engine/ui,
// kits/screens and kits/tweens.
#pragma once

namespace kit {

// Registers "RectTransform", "CanvasGroup", "Text", "Image", "Button", "Toggle",
// "ScreenElement" and "TweenAnimation". Call once at start-up.
void RegisterUiComponents();

}  // namespace kit

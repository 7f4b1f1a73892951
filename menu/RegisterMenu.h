// Makes the menu's components known to the data loader by their class names, and
// its data assets (shop weapons, promotion list) as asset types. Called once at
// start-up, before any scene or asset is loaded.
#pragma once

void RegisterMenuComponents();
void RegisterMenuAssets();

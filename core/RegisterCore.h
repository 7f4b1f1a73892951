// Makes the game-state, event-bus, progress, and analytics components known to
// the data loader by their class names, and the level definition as an asset type.
// Called once at start-up, before any scene or asset is loaded.
#pragma once

void RegisterCoreComponents();
void RegisterCoreAssets();

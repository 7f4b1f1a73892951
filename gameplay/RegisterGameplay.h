// Registration of the level-play components (gameplay manager, wave spawner, spawn
// points, patrol route registration, the enemy layer) for scene data.
#pragma once

// Registers each component type under the name designers write.
void RegisterGameplayComponents();

// Start-up registration of the level interface's component types for scene data.
#pragma once

void RegisterHudComponents();

// Every component and data asset type that scene data may name, from the kits and
// every game layer, made known to the data loader once. The game's start-up, the
// tools and the tests that load JSON call it before loading anything.
#pragma once

void RegisterGameTypes();

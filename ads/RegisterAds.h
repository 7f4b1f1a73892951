// Makes the ad manager known to the data loader by its class name. Called once at
// start-up, before any scene is loaded.
#pragma once

void RegisterAdsComponents();

#pragma once
// Registers the uninstaller's classes with the runtime (creation by name, actions, outlets),
// and the palette colours their interface files name. The progress bars and the sort pop-up,
// which the language screen shares, are registered by removal/ProgressAndSortClasses.

void registerAppsManagerClasses();

#pragma once

// For an instance that runs as a client only because another instance holds
// this data folder's lock: the settings file is that instance's, so this one
// keeps its settings in the globals, and saveAppSettings writes nothing.
void keepSettingsInMemory(bool inMemory = true);

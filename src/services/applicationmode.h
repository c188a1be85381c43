#pragma once

// The mode the program runs in, stored under the settings key AppMode.
enum ApplicationMode : int {
    APP_MODE_STANDALONE = 0,
    APP_MODE_SERVER = 1,
    APP_MODE_CLIENT = 2,
};

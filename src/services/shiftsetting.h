#pragma once

// The UsingShift setting, read under the settings lock (the settings dialog
// may change it while a server connection computes a report).
bool isUsingShift();

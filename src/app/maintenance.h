#pragma once

// The maintenance run "-pem": gives the data files their shared access back
// and deletes the settings file, then ends without a window. It runs on a
// console without a display (over ssh), so it is recognised before anything
// connects to one, and it reports a failure on stderr.

// True when the first argument is exactly "-pem" (any other argument is
// ignored, and "-pem" in any other place or case starts the program).
bool isMaintenanceRun(int argc, char **argv);

// 0 on success; 1 after printing the failure.
int runMaintenance();

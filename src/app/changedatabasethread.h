#pragma once

#include <string>

// Runs changeDatabase for one file off the GUI thread, whose event loop goes
// on meanwhile: its full integrity check reads the whole file, seconds for a
// large company's database. Returns changeDatabase's code, or throws again
// what it threw.
int changeDatabaseOffTheGuiThread(const std::string &path);

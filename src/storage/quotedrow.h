#pragma once

#include <string>
#include <vector>

// An SQL expression giving a row's columns as one text: each through
// quote(), which writes NULL as a word and doubles the quotes inside a text,
// so the comma between two columns cannot be mistaken for one inside a
// value. The column names are the program's own, never input.
std::string quotedRow(const std::vector<std::string> &columns);

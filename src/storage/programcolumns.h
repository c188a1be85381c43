#pragma once

// A column of one of the program's tables, as the installed database makes
// it: the build lists them from the database it makes out of schema.sql.
struct ProgramColumn
{
    const char *table;
    const char *name;
    const char *type;
};

inline constexpr ProgramColumn programColumns[] = {
#include "storage/programcolumns.inc"
};

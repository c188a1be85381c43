/*
 * Joins the quote() of each column with ||','||, so {a, b} gives quote(a)||','||quote(b).
 */
#include "storage/quotedrow.h"

std::string quotedRow(const std::vector<std::string> &columns)
{
    std::string row;
    for (const std::string &column : columns) {
        if (!row.empty())
            row += "||','||";
        row += "quote(" + column + ")";
    }
    return row;
}

#include "storage/shiftdigests.h"

#include <string>
#include <vector>

#include <soci/soci.h>

#include <QCryptographicHash>

#include "storage/quotedrow.h"

namespace {

struct DigestedRows
{
    const char *table;
    const char *shiftColumn;
    std::vector<std::string> columns;
    const char *filter; // the rows a delete of the shift takes
};

const std::vector<DigestedRows> &digestedRows()
{
    static const std::vector<DigestedRows> tables{
        {"Shifts", "ID",
         {"ID", "Name", "Start", "\"End\"", "Min", "Max", "BreakDeduction", "MinOfBreak", "RoundTo", "RoundDownIn",
          "RoundDownOut", "DeptID"},
         ""},
        {"RoundingRules", "ShiftID", {"ID", "FromTime", "ToTime", "Rounded", "ShiftType", "ShiftID"}, ""},
        // Their own columns: the copies of the shift's and the employee's
        // data they carry tell nothing of what a delete takes, and quoting
        // them costs most of a large company's read.
        {"EmployeeShift", "ShiftID", {"EmployeeID", "FromDate", "ToDate", "DayOfWeek", "IsDefault"}, "Enabled = 0"},
    };
    return tables;
}

// Each shift's rows as text, table after table, sorted within a table.
std::map<int, std::string> rowTexts(soci::session &sql, const int *onlyShift)
{
    std::map<int, std::string> texts;
    for (const DigestedRows &rows : digestedRows()) {
        std::string where;
        if (*rows.filter)
            where = std::string(" where ") + rows.filter;
        if (onlyShift)
            where += (where.empty() ? " where " : " and ") + std::string(rows.shiftColumn) + " = :ID";
        const std::string query = std::string("select ") + rows.shiftColumn + ", " + quotedRow(rows.columns)
                                  + " from " + rows.table + where + " order by 1, 2";
        int shiftId = 0;
        std::string line;
        soci::indicator shiftIdIndicator = soci::i_ok;
        soci::statement st = onlyShift ? (sql.prepare << query, soci::use(*onlyShift, "ID"),
                                          soci::into(shiftId, shiftIdIndicator), soci::into(line))
                                       : (sql.prepare << query, soci::into(shiftId, shiftIdIndicator),
                                          soci::into(line));
        st.execute();
        while (st.fetch()) {
            // A row without a shift belongs to none a list shows.
            if (shiftIdIndicator != soci::i_ok)
                continue;
            std::string &text = texts[shiftId];
            text += rows.table;
            text += ':';
            text += line;
            text += '\n';
        }
    }
    return texts;
}

std::string digestOf(const std::string &text)
{
    return QCryptographicHash::hash(QByteArray::fromStdString(text), QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

} // namespace

std::map<int, std::string> shiftDigestsOn(soci::session &sql)
{
    std::map<int, std::string> digests;
    for (const auto &[shiftId, text] : rowTexts(sql, nullptr))
        digests[shiftId] = digestOf(text);
    return digests;
}

std::string shiftDigestOn(soci::session &sql, int shiftId)
{
    int stored = 0;
    sql << "select count(*) from Shifts where ID = :ID", soci::use(shiftId, "ID"), soci::into(stored);
    if (stored == 0)
        return std::string();
    return digestOf(rowTexts(sql, &shiftId)[shiftId]);
}

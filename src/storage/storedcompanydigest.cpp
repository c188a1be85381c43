#include "storage/storedcompanydigest.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <soci/soci.h>

#include "storage/connectionpool.h"
#include "storage/quotedrow.h"
#include "storage/sqlitebackend.h"

namespace {

// Of each photo the digest takes these first bytes: a photo replaced by
// another of the same length differs in its headers and first rows.
constexpr int PHOTO_PREFIX_BYTES = 4096;

struct DigestedTable
{
    const char *name;
    std::vector<std::string> columns;
    // Its rows belong to the employee of this column.
    bool ofEmployee;
};

std::size_t combine(std::size_t digest, std::size_t part)
{
    return (digest ^ part) * 0x100000001b3ULL;
}

const std::vector<DigestedTable> &digestedTables()
{
    static const std::vector<DigestedTable> tables{
        {"Employees",
         {"AutoID", "EmployeeID", "FirstName", "LastName", "Password", "Birthday", "StartedDay", "IsActive",
          "HomePhone", "CellPhone", "EmergencyPhone", "Email", "Address", "DeptID", "Salt", "UsePassw"},
         true},
        {"Departments", {"ID", "DeptName"}, false},
        {"Bulletins",
         {"ID", "Title", "Content", "CreatedDate", "IsImportant", "IsActive", "Target", "DeptID", "StartDate",
          "EndDate"},
         false},
        {"Templates", {"ID", "EmployeeID", "EyeSide", "Data"}, true},
        // length() of a blob reads none of its pages beyond the row's own.
        {"Avatars", {"rowid", "EmployeeID", "length(Data)"}, true},
    };
    return tables;
}

// Of the rows of one employee only, when given; of all rows otherwise.
std::string employeeFilter(const std::string *onlyEmployee)
{
    return onlyEmployee != nullptr ? " where EmployeeID = :id" : "";
}

template<typename Row, typename OnRow>
void forEachRow(soci::session &sql, const std::string &query, const std::string *onlyEmployee, OnRow onRow)
{
    const auto visit = [&](soci::rowset<Row> rows) {
        for (const Row &row : rows)
            onRow(row);
    };
    if (onlyEmployee == nullptr)
        visit(sql.prepare << query);
    else
        visit((sql.prepare << query, soci::use(*onlyEmployee)));
}

template<typename Row>
std::vector<Row> selectRows(soci::session &sql, const std::string &query, const std::string *onlyEmployee)
{
    std::vector<Row> rows;
    forEachRow<Row>(sql, query, onlyEmployee, [&](const Row &row) { rows.push_back(row); });
    return rows;
}

// The first bytes of every photo, read through SQLite's blob handle, which
// reads the pages they lie on and no further.
void digestPhotoPrefixes(soci::session &sql, StoredCompanyDigest &digests, const std::string *onlyEmployee)
{
    // Both of one state of the file: the caller reads in one transaction.
    const std::string filter = employeeFilter(onlyEmployee);
    const std::vector<long long> rowIds =
        selectRows<long long>(sql, "select rowid from Avatars" + filter + " order by rowid", onlyEmployee);
    const std::vector<std::string> owners = selectRows<std::string>(
        sql, "select ifnull(EmployeeID, '') from Avatars" + filter + " order by rowid", onlyEmployee);
    auto *connection = static_cast<SqliteSessionBackend *>(sql.get_backend())->conn_;
    std::size_t digest = 0;
    std::string prefix;
    sqlite_api::sqlite3_blob *blob = nullptr;
    for (std::size_t i = 0; i < rowIds.size(); ++i) {
        const long long rowId = rowIds[i];
        const std::string &employeeId = owners[i];
        const int opened = blob == nullptr
            ? sqlite_api::sqlite3_blob_open(connection, "main", "Avatars", "Data", rowId, 0, &blob)
            : sqlite_api::sqlite3_blob_reopen(blob, rowId);
        prefix.clear();
        if (opened == SQLITE_OK) {
            prefix.resize(std::size_t(std::min(sqlite_api::sqlite3_blob_bytes(blob), PHOTO_PREFIX_BYTES)));
            if (sqlite_api::sqlite3_blob_read(blob, prefix.data(), int(prefix.size()), 0) != SQLITE_OK)
                prefix = "unread";
        } else {
            // No photo bytes (NULL), or the row went: the row digest tells.
            prefix = "none";
        }
        if (opened != SQLITE_OK && blob != nullptr) {
            sqlite_api::sqlite3_blob_close(blob);
            blob = nullptr;
        }
        const std::size_t part = std::hash<std::string>{}(prefix);
        digest = combine(digest, part);
        std::size_t &ofEmployee = digests.employees[employeeId];
        ofEmployee = combine(ofEmployee, part);
    }
    if (blob != nullptr)
        sqlite_api::sqlite3_blob_close(blob);
    digests.company = combine(digests.company, digest);
}

StoredCompanyDigest readDigests(const std::string *onlyEmployee)
{
    soci::session sql(getConnectionPool());
    // One read transaction: every row and photo of one state of the file,
    // whatever other programs commit meanwhile.
    soci::transaction snapshot(sql);
    StoredCompanyDigest digests;
    digests.company = 0xcbf29ce484222325ULL;
    const std::hash<std::string> hashText;
    for (const DigestedTable &table : digestedTables()) {
        if (onlyEmployee != nullptr && !table.ofEmployee)
            continue;
        digests.company = combine(digests.company, hashText(table.name));
        const std::string owner = table.ofEmployee ? "ifnull(EmployeeID, '')" : "''";
        const std::string query = "select " + owner + ", " + quotedRow(table.columns) + " from " + table.name
            + employeeFilter(onlyEmployee) + " order by rowid";
        forEachRow<soci::row>(sql, query, onlyEmployee, [&](const soci::row &row) {
            const std::size_t part = hashText(row.get<std::string>(1));
            digests.company = combine(digests.company, part);
            if (table.ofEmployee) {
                std::size_t &ofEmployee = digests.employees[row.get<std::string>(0)];
                ofEmployee = combine(ofEmployee, part);
            }
        });
    }
    digestPhotoPrefixes(sql, digests, onlyEmployee);
    snapshot.commit();
    return digests;
}

} // namespace

StoredCompanyDigest readStoredCompanyDigest()
{
    return readDigests(nullptr);
}

std::size_t storedCompanyDigest()
{
    return readStoredCompanyDigest().company;
}

std::size_t storedEmployeeDigest(const std::string &employeeId)
{
    const StoredCompanyDigest digests = readDigests(&employeeId);
    const auto found = digests.employees.find(employeeId);
    return found != digests.employees.end() ? found->second : 0;
}

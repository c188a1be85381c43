/*
 * Seeds the rows every database must hold. initDefaultRows leases a pooled session and holds
 * DatabaseMutex for the whole call, then hands the session to insertDefaultRows. insertDefaultRows
 * does all of its writes inside one WriteTransaction, and nothing is kept unless the commit at the
 * end is reached. An existing Admin or Settings row is left as it is. The three absence kinds are
 * written back to fixed values on every run.
 */
#include "storage/defaultrows.h"

#include <string>

#include <QMutexLocker>

#include <soci/soci.h>

#include "core/settinginfo.h"
#include "storage/connectionpool.h"
#include "storage/databasemutex.h"
#include "storage/lockedtransaction.h"
#include "storage/typeconversions.h"

void initDefaultRows()
{
    soci::session sql(getConnectionPool());
    // The session is leased before the mutex is taken. Both are released when the function
    // returns, so the mutex covers every statement of insertDefaultRows.
    QMutexLocker lock(DatabaseMutex::instance().mutex());
    insertDefaultRows(sql);
}

void insertDefaultRows(soci::session &sql)
{
    // Takes the write lock before the count, so no other process can add
    // the row between the count and the insert.
    WriteTransaction transaction(sql);

    const int adminId = 1;
    int adminRows = 0;
    // Counts only row ID 1. With no such row adminRows stays below 1 and the insert below runs.
    sql << "select count(*) from Admin where ID = :ID", soci::use(adminId), soci::into(adminRows);
    if (adminRows < 1) {
        // Stored in Password as this literal text, with no digest made here.
        const std::string unset = "default";
        sql << "insert or ignore into Admin(ID, Password) values(:ID, :Password)",
            soci::use(adminId, "ID"), soci::use(unset, "Password");
    }

    // A default-constructed SettingInfo, bound by column name. The ID is bound on its own as 1.
    // With "insert or ignore", a Settings row that already has ID 1 keeps every stored value.
    const SettingInfo settings;
    const int settingsId = 1;
    sql << "insert or ignore into Settings(StatusHeader, StatusFooter, TrackingHeader, TrackingFooter, "
           "WorkedHourHeader, WorkedHourFooter, AllowSysClockChanged, ID)  values(:StatusHeader, :StatusFooter, "
           ":TrackingHeader, :TrackingFooter, :WorkedHourHeader, :WorkedHourFooter, :AllowSysClockChanged, :ID)",
        soci::use(settings), soci::use(settingsId, "ID");

    // An upsert, not "insert or replace": replacing would delete the row and
    // take the kind's assignments with it.
    const std::pair<int, std::string> kinds[] = {{1, "Holiday"}, {2, "Vacation"}, {3, "Sickly"}};
    for (const auto &[id, name] : kinds) {
        // Every kind gets the same fixed Paid time and coefficients. On a conflict every column
        // but ID is set back to these values.
        sql << "insert into Exceptions(ID, Name, Paid, PaidCoefficient, WorkCoefficient, IsOvertimePaid, "
               "IsOvertimeWork) values(:ID, :Name, '2014-04-15 08:00:00', 1, 1, 0, 0) "
               "on conflict(ID) do update set Name = excluded.Name, Paid = excluded.Paid, "
               "PaidCoefficient = excluded.PaidCoefficient, WorkCoefficient = excluded.WorkCoefficient, "
               "IsOvertimePaid = excluded.IsOvertimePaid, IsOvertimeWork = excluded.IsOvertimeWork",
            soci::use(id, "ID"), soci::use(name, "Name");
    }

    // Until this commit, none of the three writes is visible to other connections.
    transaction.commit();
}

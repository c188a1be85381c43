#include "storage/exceptionstorage.h"

#include <soci/soci.h>

#include <QMutexLocker>

#include "core/resultcode.h"
#include "core/retexcept.h"
#include "storage/connectionpool.h"
#include "storage/databasemutex.h"
#include "storage/dberrors.h"
#include "storage/lockedtransaction.h"
#include "storage/typeconversions.h"

void selectExceptions(std::vector<Exception> *out)
{
    if (!out)
        throw RetExcept(VKR_INVALID_PARAMETER);
    withDbErrors(VKR_DB_FAILED, [&] {
        soci::session sql(getConnectionPool());
        soci::rowset<Exception> rows = sql.prepare << "select * from Exceptions";
        for (const Exception &kind : rows)
            out->push_back(kind);
    });
}

void selectExceptionById(int id, Exception *out)
{
    if (!out)
        throw RetExcept(VKR_INVALID_PARAMETER);
    withDbErrors(VKR_DB_FAILED, [&] {
        soci::session sql(getConnectionPool());
        QMutexLocker lock(DatabaseMutex::instance().mutex());
        Exception kind;
        sql << "select * from Exceptions where ID = :ID", soci::use(id, "ID"), soci::into(kind);
        if (sql.got_data())
            *out = kind;
    });
}

void insertException(Exception *exception)
{
    if (!exception)
        throw RetExcept(VKR_INVALID_PARAMETER);
    withDbErrors(VKR_DB_FAILED, [&] {
        const Exception &kind = *exception;
        soci::session sql(getConnectionPool());
        LockedTransaction transaction(sql);
        sql << "insert into Exceptions(Name, Paid, PaidCoefficient, WorkCoefficient, "
               "IsOvertimePaid, IsOvertimeWork)  values(:Name, :Paid, :PaidCoefficient, "
               ":WorkCoefficient, :IsOvertimePaid, :IsOvertimeWork)",
            soci::use(kind);
        transaction.commit();
    });
}

void updateException(const Exception &exception)
{
    withDbErrors(VKR_DB_FAILED, [&] {
        soci::session sql(getConnectionPool());
        LockedTransaction transaction(sql);
        sql << "update Exceptions set  Name = :Name, Paid = :Paid, "
               "PaidCoefficient = :PaidCoefficient, WorkCoefficient = :WorkCoefficient, "
               "IsOvertimePaid = :IsOvertimePaid, IsOvertimeWork = :IsOvertimeWork "
               "where ID = :ID",
            soci::use(exception);
        sql << "update EmployeeException set ExceptionName = :name where ExceptionID = :ExceptionID",
            soci::use(exception.Name, "name"), soci::use(exception.ID, "ExceptionID");
        transaction.commit();
    });
}

void deleteException(int id)
{
    withDbErrors(VKR_DB_FAILED, [&] {
        soci::session sql(getConnectionPool());
        LockedTransaction transaction(sql);
        int assignments = 0;
        sql << "select count(*) from EmployeeException where ExceptionID = :ExceptionID",
            soci::use(id, "ExceptionID"), soci::into(assignments);
        if (assignments > 0)
            throw RetExcept(VKR_EXCEPTION_IN_USE);
        sql << "delete from Exceptions where ID = :ID", soci::use(id, "ID");
        transaction.commit();
    });
}

/*
 * Inserts two simulator iris templates per employee, left eye then right, into Templates. It uses
 * one pooled session, one transaction and the database mutex, so the rows appear together on
 * commit.
 */
#include "simulatoririses.h"

#include <QMutexLocker>

#include <soci/soci.h>

#include "simtemplate.h"
#include "storage/connectionpool.h"
#include "storage/databasemutex.h"

void giveSimulatorIrises(const std::vector<std::string> &employeeIds)
{
    soci::session sql(getConnectionPool());
    soci::transaction transaction(sql);
    // The mutex is taken after the transaction has begun and is released when the function
    // returns, after the commit.
    QMutexLocker lock(DatabaseMutex::instance().mutex());
    for (const std::string &employeeId : employeeIds) {
        for (simtemplate::Eye eye : {simtemplate::Left, simtemplate::Right}) {
            const std::vector<uint8_t> bytes = simtemplate::encode({employeeId, eye});
            soci::blob data(sql);
            data.write(0, reinterpret_cast<const char *>(bytes.data()), bytes.size());
            // The eye value is copied into an int so it can be bound as EyeSide.
            const int eyeSide = eye;
            sql << "insert into Templates(EmployeeID, Data, EyeSide) values(:EmployeeID, :Data, :EyeSide)",
                soci::use(employeeId, "EmployeeID"), soci::use(data, "Data"), soci::use(eyeSide, "EyeSide");
        }
    }
    transaction.commit();
}

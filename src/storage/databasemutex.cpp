/*
 * Gives the one process-wide write lock, made on the first call as a function-local static.
 */
#include "storage/databasemutex.h"

DatabaseMutex &DatabaseMutex::instance()
{
    static DatabaseMutex databaseMutex;
    return databaseMutex;
}

QMutex *DatabaseMutex::mutex()
{
    return &m_mutex;
}

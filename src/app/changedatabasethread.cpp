#include "app/changedatabasethread.h"

#include "storage/databasefiles.h"

ChangeDatabaseThread::ChangeDatabaseThread(const std::string &path, QObject *parent)
    : QThread(parent), m_path(path)
{
}

int ChangeDatabaseThread::result() const
{
    if (m_failure)
        std::rethrow_exception(m_failure);
    return m_result;
}

void ChangeDatabaseThread::run()
{
    try {
        m_result = changeDatabase(m_path);
    } catch (...) {
        // Carried to the GUI thread, which shows it as before.
        m_failure = std::current_exception();
    }
}

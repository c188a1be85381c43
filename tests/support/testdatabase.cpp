/*
 * Gives a test a writable copy of the template database in its own temporary folder and points the
 * storage layer's database path at it.
 */
#include "testdatabase.h"

#include <QFile>

#include "storage/connectionpool.h"

TestDatabase::TestDatabase()
    : m_filePath(m_dir.filePath(QStringLiteral("default.sqlite")))
{
    // On an invalid folder or a failed copy, m_valid stays false, so the path setting is left
    // alone and the destructor closes no sessions.
    if (!m_dir.isValid() || !QFile::copy(templatePath(), m_filePath))
        return;
    QFile::setPermissions(m_filePath, QFile::ReadOwner | QFile::WriteOwner);
    setDatabasePath(path());
    m_valid = true;
}

TestDatabase::~TestDatabase()
{
    if (m_valid)
        closeAllSessions();
}

std::string TestDatabase::path() const
{
    return m_filePath.toStdString();
}

QString TestDatabase::filePath() const
{
    return m_filePath;
}

QString TestDatabase::folder() const
{
    return m_dir.path();
}

QString TestDatabase::templatePath()
{
    return QStringLiteral(KESTRAVION_DEFAULT_DATABASE);
}

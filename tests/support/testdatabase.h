#pragma once

#include <QString>
#include <QTemporaryDir>

#include <string>

// A fresh database for one test: a copy of the built default.sqlite in a
// temporary folder, with the connection pool pointed at it. The destructor
// closes the pooled sessions, so the folder can go.
//
//     TestDatabase db;
//     QVERIFY(db.isValid());
//     ... storage functions now work on db.path() ...
class TestDatabase
{
public:
    TestDatabase();
    ~TestDatabase();

    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    // False when the copy failed; the pool is then left as it was.
    bool isValid() const { return m_valid; }

    // The database file (UTF-8 for the storage functions, QString for Qt).
    std::string path() const;
    QString filePath() const;

    // The temporary folder holding the file, for further files of a test.
    QString folder() const;

    // The built default.sqlite every TestDatabase starts from.
    static QString templatePath();

private:
    QTemporaryDir m_dir;
    QString m_filePath;
    bool m_valid = false;
};

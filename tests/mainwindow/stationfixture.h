#pragma once

#include <memory>
#include <mutex>

#include <QDir>
#include <QFile>

#include "core/settings.h"
#include "mainwindow/quitprocess.h"
#include "storage/databaseopening.h"
#include "testdatabase.h"

// What a main window needs to start in a test: the data folder under the
// test's private root, a real database file named by the settings, the
// settings of a stand-alone station, and quitProcess turned into a thrown
// QuitRequested.
class StationFixture
{
public:
    static constexpr const char *adminPassword = "station1";

    explicit StationFixture(bool withAdminPassword = true)
    {
        QDir().mkpath(qEnvironmentVariable("KESTRAVION_DATA_ROOT") + QStringLiteral("/Brimost/Kestravion"));
        QFile::remove(QString::fromStdString(std::string(qgetenv("KESTRAVION_DATA_ROOT").constData()))
                      + QStringLiteral("/Brimost/Kestravion/settings.ini"));
        m_db = std::make_unique<TestDatabase>();
        resolveDatabasePath();
        {
            std::lock_guard lock(settingsMutex());
            databaseFullPath = m_db->path();
            appMode = 0;
            requireAdminValidSystemTime = false;
            allowSystemClockChange = false;
            language = QStringLiteral("default");
            serverPort = 50001;
            serverAddress = QStringLiteral("127.0.0.1");
            saveAppSettings();
        }
        if (withAdminPassword) {
            initDefaultRows();
            setAdminPassword(adminPassword);
        }
        setQuitProcessFunction([](int exitCode) { throw QuitRequested{exitCode}; });
    }

    ~StationFixture()
    {
        setQuitProcessFunction({});
        m_db.reset();
    }

    bool isValid() const { return m_db && m_db->isValid(); }
    const TestDatabase &database() const { return *m_db; }

private:
    std::unique_ptr<TestDatabase> m_db;
};

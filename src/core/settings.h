#pragma once

#include <memory>
#include <mutex>
#include <string>

#include <QList>
#include <QLocale>
#include <QString>
#include <QTime>

// The station settings: one global per key of "settings.ini", all keys in
// the file's general section, loaded and saved as a whole.
//
// The bool, int and time globals are constant-initialised: they hold their
// start values even while other files' static initialisers run (the
// network's message handler table is built then). The text globals are set
// by this file's own static initialisation, so no static initialiser
// elsewhere may read them.
//
// Several threads use the settings (the clock watch saves them from its own
// thread, server connections test the clock guard). Any code that reads or
// writes these globals while another thread may touch them holds
// settingsMutex(), and keeps holding it across a change and its save.

extern bool usingShift;                  // UsingShift
extern bool showWarningIrisEnroll;       // ShowWarningIrisEnroll
extern bool cameraAlwayOn;               // CameraAlwayOn
extern bool allowSystemClockChange;      // AllowSystemClockChange
extern bool requireAdminValidSystemTime; // RequireAdminValidSystemTime
extern bool playSound;                   // PlaySound
extern bool cameraOnPeriod;              // CameraOnPeriod
extern int cameraStopTimeout;            // CameraStopTimeout, minutes
extern int messageWelcomeTimeout;        // MessageWelcomeTimeout, seconds
extern int showBulletinTimeout;          // ShowBulletinTimeout, seconds
extern int resultApp;                    // ResultApp, clock shift in ms
extern int serverPort;                   // ServerPort
extern int appMode;                      // AppMode: 0 stand-alone, 1 server, 2 client
extern int overtimeType;                 // OvertimeType: 0 none, 1 daily, 2 weekly, 3 both
extern int weeklyOvertime;               // WeeklyOvertime, hours
extern std::string databaseFullPath;     // DatabaseFullPath, UTF-8
extern std::string hashSave;             // HashSave, check value of ResultApp
extern QString serverAddress;            // ServerAddress
extern QString dailyOvertime;            // DailyOvertime, "8, 8, 8, 8, 8, 8, 8"
extern QTime cameraPeriodStart;          // CameraPeriodStart
extern QTime cameraPeriodEnd;            // CameraPeriodEnd
extern QString language;                 // Language: "system", "default" or a locale name

// Whether the user's session starts the program at login. Read by
// loadSettings from the autostart entry, never written to the file.
extern bool autoStart;

// The settings file in use (UTF-8); empty until the data folder is resolved.
extern std::string settingsFilePath;
// The languages of the translation files; filled once by loadAppSettings.
extern QList<QLocale> languageList;

// A standard mutex rather than Qt's, so that thread checkers see who holds
// it; recursive, because a save runs under a lock its caller already holds.
std::recursive_mutex &settingsMutex();

// Reads every key into its global; a missing file or key gives the default,
// and so does, with a warning, a value that would break something (a
// time-out of 0 or past what its timer holds, negative overtime hours, a
// time that is no time); a port is kept as stored for the server to name,
// one that is no int reading as 0. Anything but a regular file at iniPath
// reads as a missing file, with a warning, at once. Also reads autoStart.
void loadSettings(const std::string &iniPath);
// Writes every key from its global, as one snapshot taken under the lock,
// keeping other keys of the file, into a new file beside it that is synced
// to disk and then takes its name whole (a pipe or a device at the name is
// replaced; a link to one is left), with the file's own modes, 0660 for a
// new one. Where nothing can be made beside it, a regular file is written
// in place. A read-only file is not written. Returns an empty text when the
// file was written, else the message to show, naming the file and why: the
// file was left as it was (one that cannot be read first, too), and the
// change is in memory only. PreparedSettingsSave splits it in two steps.
QString saveSettings(const std::string &iniPath);

// loadSettings on settingsFilePath, then fills languageList when it is
// empty. Always 0.
int loadAppSettings();
// saveSettings on settingsFilePath, then gives the file the data files'
// shared access. Empty when written (or when saves are kept in memory),
// else why not.
QString saveAppSettings();

class PreparedSettingsSave;

// saveAppSettings in two steps (see PreparedSettingsSave): the new file is
// on disk beside the settings file before the caller changes what must
// agree with it, and takes its name at commit(), which gives what
// saveAppSettings gives. Holds settingsMutex() while it lives.
class PreparedAppSettingsSave
{
public:
    PreparedAppSettingsSave();
    ~PreparedAppSettingsSave();
    PreparedAppSettingsSave(const PreparedAppSettingsSave &) = delete;
    PreparedAppSettingsSave &operator=(const PreparedAppSettingsSave &) = delete;

    QString failure() const;
    QString commit();

private:
    std::unique_ptr<PreparedSettingsSave> m_save;
};

#pragma once

#include <memory>
#include <mutex>
#include <string>

#include <QByteArray>
#include <QString>

class WholeFileWrite;

// Settings files are a few kilobytes; more is no settings file.
inline constexpr qint64 settingsFileLimit = 1024 * 1024;

// A save of every settings key, in two steps: the new file is written and
// synced to disk beside the settings file first, and takes its name only at
// commit(). A caller that changes something else that the settings must
// follow (Change Database writes into the chosen file) changes it only once
// the new file is sure, and commits after. From construction to the end the
// object holds settingsMutex(), so no other save slips in between.
class PreparedSettingsSave
{
public:
    explicit PreparedSettingsSave(const std::string &iniPath);
    ~PreparedSettingsSave();
    PreparedSettingsSave(const PreparedSettingsSave &) = delete;
    PreparedSettingsSave &operator=(const PreparedSettingsSave &) = delete;

    // Empty when the new content is ready, else the message to show.
    QString failure() const { return m_failure; }
    // Puts it in place. Empty when the file holds it, else the message to
    // show; the file is then as it was.
    QString commit();

private:
    QString notWritten(const QString &reason);
    void prepare();

    std::unique_lock<std::recursive_mutex> m_lock;
    QString m_path;
    QString m_failure;
    std::unique_ptr<WholeFileWrite> m_beside;
    // Where nothing can be made beside the file: it is written in place.
    QByteArray m_inPlaceBytes;
    QByteArray m_previousBytes;
};

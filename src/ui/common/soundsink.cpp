#include "ui/common/soundsink.h"

#include <mutex>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QAudioDevice>
#include <QHash>
#include <QMediaDevices>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>

#include "core/settings.h"

namespace {

// One effect per file, kept while the application lives, so a sound is
// loaded once and a replay does not cut itself off by being destroyed.
class WorkingFolderSink : public SoundSink
{
public:
    void play(const QString &fileName) override
    {
        QCoreApplication *application = QCoreApplication::instance();
        if (!application)
            return;
        const QFileInfo file(QDir::current().filePath(fileName));
        if (!file.isFile() || QMediaDevices::defaultAudioOutput().isNull())
            return;
        QPointer<QSoundEffect> &effect = m_effects[file.absoluteFilePath()];
        if (!effect) {
            effect = new QSoundEffect(application);
            effect->setSource(QUrl::fromLocalFile(file.absoluteFilePath()));
        }
        effect->play();
    }

private:
    QHash<QString, QPointer<QSoundEffect>> m_effects;
};

WorkingFolderSink workingFolderSink;
SoundSink *installedSink = nullptr;

} // namespace

void setSoundSink(SoundSink *sink)
{
    installedSink = sink;
}

SoundSink &soundSink()
{
    return installedSink ? *installedSink : workingFolderSink;
}

QString bareSoundName(const QString &translatedName, const QString &builtInName)
{
    const QString trimmed = translatedName.trimmed();
    if (trimmed.isEmpty() || trimmed.contains(QLatin1Char('/')) || trimmed.contains(QLatin1Char('\\'))
        || trimmed == QLatin1String("..") || trimmed == QLatin1String("."))
        return builtInName;
    return trimmed;
}

void playSettingSound(const QString &translatedName, const QString &builtInName)
{
    {
        std::lock_guard lock(settingsMutex());
        if (!playSound)
            return;
    }
    soundSink().play(bareSoundName(translatedName, builtInName));
}

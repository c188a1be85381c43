#pragma once

#include <QDir>
#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>

// The data folder under the test's private data root, made for the test and
// removed after it, with the files the program keeps there while it runs.
// Their names are spelled here as they lie on disk, so a test shows that
// these very files are kept.
class OwnDataFiles
{
public:
    OwnDataFiles()
        : m_folder(qEnvironmentVariable("KESTRAVION_DATA_ROOT") + QStringLiteral("/Brimost/Kestravion"))
    {
        QDir(m_folder).removeRecursively();
        QDir().mkpath(m_folder);
    }
    ~OwnDataFiles() { QDir(m_folder).removeRecursively(); }

    OwnDataFiles(const OwnDataFiles &) = delete;
    OwnDataFiles &operator=(const OwnDataFiles &) = delete;

    static QStringList names()
    {
        return {QStringLiteral("settings.ini"), QStringLiteral("{6F3C2A81-5D4E-4B7A-9C12-8E0F4D3B7A65}.lock"),
                QStringLiteral("unansweredcheckins.json"), QStringLiteral("unansweredcheckins.json.lock")};
    }

    QString folder() const { return m_folder; }

    // Writes every file but the one named missing, each with bytes of its
    // own.
    bool make(const QString &missing = QString()) const
    {
        for (const QString &name : names()) {
            QFile file(m_folder + QLatin1Char('/') + name);
            if (name != missing
                && !(file.open(QIODevice::WriteOnly) && file.write(bytesOf(name)) == bytesOf(name).size()))
                return false;
        }
        return true;
    }

    // "<data>" and "<dir>" in text stand for the data folder and for dir.
    QString expand(QString text, const QString &dir) const
    {
        return text.replace(QStringLiteral("<data>"), m_folder).replace(QStringLiteral("<dir>"), dir);
    }

    // Every entry of the folder with its bytes.
    QMap<QString, QByteArray> contents() const
    {
        QMap<QString, QByteArray> found;
        const QDir dir(m_folder);
        for (const QString &name : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
            QFile file(dir.filePath(name));
            found.insert(name, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unread)"));
        }
        return found;
    }

private:
    static QByteArray bytesOf(const QString &name) { return "the program's own " + name.toUtf8() + "\n"; }

    QString m_folder;
};

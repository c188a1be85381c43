#pragma once

#include <QTest>

#include <QProcess>
#include <QStringList>

// A netdriver process (a station or a server) driven through its stdin,
// with every line it prints kept. Waits are bounded.
class DriverProcess
{
public:
    // Far beyond what a sanitizer build of a station on a busy machine
    // needs; every wait ends as soon as its line comes.
    static constexpr int WAIT_MS = 60000;

    explicit DriverProcess(const QStringList &arguments)
    {
        QObject::connect(&process, &QProcess::readyReadStandardOutput, [this] {
            m_buffer += process.readAllStandardOutput();
            qsizetype end;
            while ((end = m_buffer.indexOf('\n')) >= 0) {
                lines << QString::fromUtf8(m_buffer.left(end));
                m_buffer.remove(0, end + 1);
            }
        });
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QStringLiteral(NETDRIVER_PATH), arguments);
    }
    ~DriverProcess()
    {
        if (process.state() != QProcess::NotRunning) {
            process.closeWriteChannel();
            if (!process.waitForFinished(3000)) {
                process.kill();
                process.waitForFinished(3000);
            }
        }
    }

    static QStringList station(quint16 port, int requestTimeoutMs = 0, int reconnectMs = 0,
                               const QString &unansweredFile = {})
    {
        QStringList arguments{"station", QString::number(port), QString::number(requestTimeoutMs),
                              QString::number(reconnectMs)};
        if (!unansweredFile.isEmpty())
            arguments << unansweredFile;
        return arguments;
    }

    void send(const QString &command) { process.write((command + '\n').toUtf8()); }

    // The first line from index `from` on that starts with prefix, or an
    // empty string when none came in time.
    QString waitLine(const QString &prefix, qsizetype from = 0, int ms = WAIT_MS)
    {
        QString found;
        QTest::qWaitFor([&] {
            for (qsizetype i = from; i < lines.size(); ++i) {
                if (lines.at(i).startsWith(prefix)) {
                    found = lines.at(i);
                    return true;
                }
            }
            return process.state() == QProcess::NotRunning && process.bytesAvailable() == 0;
        }, ms);
        return found;
    }

    QStringList linesStartingWith(const QString &prefix) const
    {
        QStringList out;
        for (const QString &line : lines) {
            if (line.startsWith(prefix))
                out << line;
        }
        return out;
    }

    QProcess process;
    QStringList lines;

private:
    QByteArray m_buffer;
};

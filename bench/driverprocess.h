#pragma once

#include <algorithm>
#include <vector>

#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>

// A netdriver process (a server or a station of its own) for the benchmarks
// that drive check-ins over loopback.

// A netdriver process and the lines it printed.
class Driver
{
public:
    explicit Driver(const QStringList &arguments)
    {
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QStringLiteral(NETDRIVER_PATH), arguments);
    }
    ~Driver()
    {
        process.closeWriteChannel();
        if (!process.waitForFinished(10000))
            process.kill();
        process.waitForFinished(10000);
    }
    void send(const QString &command) { process.write((command + '\n').toUtf8()); }
    void collect()
    {
        buffer += process.readAllStandardOutput();
        qsizetype end;
        while ((end = buffer.indexOf('\n')) >= 0) {
            lines << QString::fromUtf8(buffer.left(end));
            buffer.remove(0, end + 1);
        }
    }
    bool has(const QString &prefix) const
    {
        return std::any_of(lines.begin(), lines.end(), [&](const QString &l) { return l.startsWith(prefix); });
    }
    QString first(const QString &prefix) const
    {
        for (const QString &line : lines) {
            if (line.startsWith(prefix))
                return line;
        }
        return {};
    }
    // Microseconds of every ACK.
    std::vector<double> roundTrips() const
    {
        std::vector<double> out;
        for (const QString &line : lines) {
            if (line.startsWith("ack "))
                out.push_back(line.section(' ', 3, 3).toDouble());
        }
        return out;
    }

    QProcess process;
    QStringList lines;
    QByteArray buffer;
};

// True once every driver printed a line starting with prefix, within waitMs.
inline bool waitAll(std::vector<Driver *> drivers, const QString &prefix, int waitMs = 120000)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < waitMs) {
        bool all = true;
        for (Driver *driver : drivers) {
            driver->process.waitForReadyRead(5);
            driver->collect();
            all = all && driver->has(prefix);
        }
        if (all)
            return true;
    }
    return false;
}


#pragma once

#include <QLocalSocket>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The camera simulator as a child process of a test: a virtual camera in the
// test's own camera folder (or on a serial terminal), steered through its
// control socket.
class CameraSimulator
{
public:
    // One request from the simulator's log.
    struct Request
    {
        quint16 command = 0;
        quint32 magic = 0;
        quint32 totalLength = 0;
        bool restZero = false;
        quint32 dataLength = 0;
        int answers = 0;
        QByteArray parameters;
    };

    CameraSimulator() = default;
    ~CameraSimulator();

    // Starts kestravion_camerasim with args (a control socket is added) and
    // waits until its camera is there. False with the reason in errorText().
    bool start(const QStringList &args = {});
    void stop();

    // The folder entry, or with --serial the terminal's path.
    QString path() const { return m_path; }
    QString errorText() const { return m_errorText; }

    // Sends one control line; the reply without its newline ("ok", ...).
    QString control(const QString &line);
    QList<Request> log();
    // The command codes of the log, in order.
    QList<quint16> commands();

private:
    QString readLine(int timeoutMs);

    QTemporaryDir m_controlDir;
    QProcess m_process;
    QLocalSocket m_socket;
    QString m_path;
    QString m_errorText;
};

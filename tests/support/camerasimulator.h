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

    // One call of the USB camera's driver, from the simulator's driver log:
    // kind "connect", "ioctl", "read" or "write".
    struct DriverCall
    {
        QString kind;
        quint32 code = 0;     // ioctl: the control code
        QByteArray input;     // ioctl: its input bytes
        quint32 length = 0;   // read: bytes wanted; write: bytes sent
        quint32 got = 0;      // read: bytes delivered
        int result = 0;       // errno value, 0 for success
    };

    CameraSimulator() = default;
    ~CameraSimulator();

    // Starts kestravion_camerasim with args (a control socket is added) and
    // waits until its camera is there. False with the reason in errorText().
    bool start(const QStringList &args = {});
    // The folder it is started in (before start), where a relative camera
    // folder lies; the test's own by default.
    void setWorkingDirectory(const QString &folder) { m_process.setWorkingDirectory(folder); }
    // Asks the simulator to end and waits for it; kills it only when it
    // does not end in time.
    void stop();
    // It has ended on its own, with exit code 0.
    bool endedByItself() const;

    // The folder entry, or with --serial the terminal's path.
    QString path() const { return m_path; }
    QString errorText() const { return m_errorText; }

    // Sends one control line; the reply without its newline ("ok", ...).
    QString control(const QString &line);
    QList<Request> log();
    // The command codes of the log, in order.
    QList<quint16> commands();
    QList<DriverCall> driverLog();
    // The driver log holds a connection that got the camera: it was opened.
    bool wasOpened();

private:
    QString readLine(int timeoutMs);
    using Fields = QList<QPair<QString, QString>>;
    QList<Fields> logEntries(const QByteArray &verb);

    QTemporaryDir m_controlDir;
    QProcess m_process;
    QLocalSocket m_socket;
    QString m_path;
    QString m_errorText;
};

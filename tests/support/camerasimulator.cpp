/*
 * Runs the simulator as a child process and steers it over a local socket inside a temporary
 * folder. start launches the simulator with the socket path, takes the camera path from its first
 * output line, and then connects. control sends one line and reads one reply. log and driverLog
 * send a verb and collect reply lines until "end" or an error, then map each line's key=value
 * fields onto Request or DriverCall. stop ends the process through the socket or with a signal,
 * and the destructor calls it.
 */
#include "camerasimulator.h"

#include <QDeadlineTimer>

#include <algorithm>

namespace {

// Each wait in start may take up to this long; the wait for the first line gets its own fresh
// deadline of the same length.
constexpr int kStartTimeoutMs = 10000;
constexpr int kReplyTimeoutMs = 10000;
// A loaded machine running instrumented builds may take long to end it.
constexpr int kStopTimeoutMs = 30000;

} // namespace

CameraSimulator::~CameraSimulator()
{
    stop();
}

bool CameraSimulator::start(const QStringList &args)
{
    const QString socketPath = m_controlDir.filePath(QStringLiteral("control"));
    m_process.setProgram(QStringLiteral(KESTRAVION_CAMERASIM));
    m_process.setArguments(args + QStringList{QStringLiteral("--control"), socketPath});
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start();
    if (!m_process.waitForStarted(kStartTimeoutMs)) {
        m_errorText = m_process.errorString();
        return false;
    }
    // Output can arrive in pieces, so this loops until a whole line is there, all under one
    // deadline; a failed wait reports whatever the simulator wrote to stderr.
    QDeadlineTimer deadline(kStartTimeoutMs);
    while (!m_process.canReadLine() && !deadline.hasExpired()) {
        if (!m_process.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
            m_errorText = QString::fromUtf8(m_process.readAllStandardError());
            return false;
        }
    }
    const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
    // The path is everything after the first space: a first line "A B C" gives the path "B C",
    // while a line with no space is an error.
    const int space = line.indexOf(QLatin1Char(' '));
    if (space < 0) {
        m_errorText = QStringLiteral("unexpected first line: ") + line;
        return false;
    }
    m_path = line.mid(space + 1);
    m_socket.connectToServer(socketPath);
    if (!m_socket.waitForConnected(kStartTimeoutMs)) {
        m_errorText = m_socket.errorString();
        return false;
    }
    return true;
}

void CameraSimulator::stop()
{
    if (m_process.state() != QProcess::NotRunning) {
        // Asked in turn on its control socket, the simulator unplugs its
        // camera and ends; a signal is the way only without the socket. A
        // simulator that has to be killed leaves its camera node behind.
        if (m_socket.state() == QLocalSocket::ConnectedState) {
            m_socket.write("quit\n");
            m_socket.flush();
        } else {
            m_process.terminate();
        }
        // kill comes only after the polite request times out, and the second wait is bounded too,
        // so stop cannot hang forever.
        if (!m_process.waitForFinished(kStopTimeoutMs)) {
            m_process.kill();
            m_process.waitForFinished(kStopTimeoutMs);
        }
    }
    // Disconnecting happens only after the process is gone, so the "quit" line above is never cut
    // off.
    if (m_socket.state() == QLocalSocket::ConnectedState)
        m_socket.disconnectFromServer();
}

bool CameraSimulator::endedByItself() const
{
    return m_process.state() == QProcess::NotRunning && m_process.exitStatus() == QProcess::NormalExit
        && m_process.exitCode() == 0;
}

QString CameraSimulator::readLine(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!m_socket.canReadLine()) {
        // A timeout becomes an "error no reply" line, so callers see it like an error reply from
        // the simulator.
        if (deadline.hasExpired() || !m_socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            return QStringLiteral("error no reply");
    }
    // canReadLine guarantees a trailing newline, so chopping one character removes exactly that
    // newline.
    return QString::fromUtf8(m_socket.readLine()).chopped(1);
}

QString CameraSimulator::control(const QString &line)
{
    m_socket.write(line.toUtf8() + '\n');
    m_socket.flush();
    return readLine(kReplyTimeoutMs);
}

// The lines of a log, each as its key=value fields in order.
QList<CameraSimulator::Fields> CameraSimulator::logEntries(const QByteArray &verb)
{
    m_socket.write(verb + '\n');
    m_socket.flush();
    QList<Fields> entries;
    // Reading stops at "end" or at any line starting with "error", a timeout included; the entries
    // read up to then are still returned.
    for (QString line = readLine(kReplyTimeoutMs); line != QLatin1String("end") && !line.startsWith(QLatin1String("error"));
         line = readLine(kReplyTimeoutMs)) {
        Fields fields;
        for (const QString &field : line.split(QLatin1Char(' ')))
            fields.append({field.section(QLatin1Char('='), 0, 0), field.section(QLatin1Char('='), 1)});
        entries.append(fields);
    }
    return entries;
}

QList<CameraSimulator::Request> CameraSimulator::log()
{
    QList<Request> requests;
    for (const Fields &fields : logEntries("log")) {
        Request request;
        for (const auto &[key, value] : fields) {
            // cmd and magic are read as hex and the other numbers as decimal; unknown keys are
            // ignored and missing ones keep their defaults.
            if (key == QLatin1String("cmd"))
                request.command = static_cast<quint16>(value.toUInt(nullptr, 16));
            else if (key == QLatin1String("magic"))
                request.magic = value.toUInt(nullptr, 16);
            else if (key == QLatin1String("total"))
                request.totalLength = value.toUInt();
            else if (key == QLatin1String("rest"))
                request.restZero = value == QLatin1String("zero");
            else if (key == QLatin1String("data"))
                request.dataLength = value.toUInt();
            else if (key == QLatin1String("answers"))
                request.answers = value.toInt();
            else if (key == QLatin1String("params"))
                request.parameters = QByteArray::fromHex(value.toLatin1());
        }
        requests.append(request);
    }
    return requests;
}

QList<quint16> CameraSimulator::commands()
{
    QList<quint16> codes;
    for (const Request &request : log())
        codes << request.command;
    return codes;
}

QList<CameraSimulator::DriverCall> CameraSimulator::driverLog()
{
    QList<DriverCall> calls;
    for (const Fields &fields : logEntries("driverlog")) {
        DriverCall call;
        // The first field names the call and carries its main value.
        call.kind = fields.value(0).first;
        for (const auto &[key, value] : fields) {
            if (key == QLatin1String("ioctl"))
                call.code = value.toUInt(nullptr, 16);
            else if (key == QLatin1String("read") || key == QLatin1String("write"))
                call.length = value.toUInt();
            else if (key == QLatin1String("in"))
                call.input = QByteArray::fromHex(value.toLatin1());
            else if (key == QLatin1String("got"))
                call.got = value.toUInt();
            else if (key == QLatin1String("result"))
                call.result = value.toInt();
        }
        calls.append(call);
    }
    return calls;
}

bool CameraSimulator::wasOpened()
{
    const QList<DriverCall> calls = driverLog();
    return std::any_of(calls.begin(), calls.end(), [](const DriverCall &call) {
        // A connect counts only when its result, an errno value, is 0.
        return call.kind == QLatin1String("connect") && call.result == 0;
    });
}

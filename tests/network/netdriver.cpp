// A server or a check-in station in a process of its own, for tests that
// kill processes or run many stations. Driven through stdin, one command a
// line; reports on stdout, one line per event.
//
//   netdriver server DBFILE
//       serves DBFILE on 127.0.0.1, port 0; prints "port N" once listening.
//       Commands:
//         edit ID NAME          gives the employee a new first name and a new
//                               photo (its size, other bytes), then tells
//                               the stations as the employee page does;
//                               prints "edited ID"
//   netdriver station PORT [REQUEST_TIMEOUT_MS [RECONNECT_MS [UNANSWERED_FILE]]]
//       connects to 127.0.0.1:PORT; prints "synced N" when the company data
//       with N employees has arrived and "status CODE" when the server
//       changes the main status. With RECONNECT_MS it connects again every
//       RECONNECT_MS while not connected, as the main window's tick does.
//       With UNANSWERED_FILE its unanswered check-ins are kept in that file
//       too, as the main window keeps them.
//       Commands:
//         checkin ID [TYPE]     IN or OUT, whichever follows the cached state
//                               (the type of an unanswered check-in of the
//                               employee first, as at the main window), or
//                               TYPE (0 IN, 1 OUT) as given
//         burst ID,ID,.. ROUNDS each round checks every listed employee in
//                               once, one after the other; an employee's
//                               check-ins are at least 1.1 s apart
//         state ID              prints "state ID 0|1"
//         password ID PASSWORD  checks the password as the check-in by
//                               password does; prints "password ID ok|wrong"
//         bulletins             prints "bulletins TITLE|TITLE.."
//         shutwrite             shuts the socket's sending side at the OS
//                               level: the next write fails
//       Reports: "ack TYPE ID MICROSECONDS", "refused CODE",
//       "recorded TYPE ID" (a repeat of a check-in whose answer was lost
//       found it stored), "message TITLE", "tree ID ACTION",
//       "dept NAME ACTION", "done".
// Both end when stdin closes or on "quit".

#include <algorithm>
#include <cstdio>
#include <deque>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTcpSocket>
#include <QTextStream>
#include <QTimer>

#include <sys/socket.h>
#include <unistd.h>

#include "core/attendanceevent.h"
#include "core/bulletin.h"
#include "core/clockguard.h"
#include "core/employee.h"
#include "core/queuedcall.h"
#include "core/settings.h"
#include "core/timehelpers.h"
#include "fakecameragallery.h"
#include "network/checkinnotices.h"
#include "network/messagehandler.h"
#include "network/serverbusy.h"
#include "network/trackerclient.h"
#include "network/trackerserver.h"
#include "network/trackerserverthread.h"
#include "services/applicationmode.h"
#include "services/clientcaches.h"
#include "services/datainterfaces.h"
#include "storage/connectionpool.h"

namespace {

void say(const QString &line)
{
    std::fputs(qPrintable(line + '\n'), stdout);
    std::fflush(stdout);
}

// Calls onLine for every line arriving on stdin; quits at its end.
void readCommands(QObject *context, std::function<void(const QStringList &)> onLine)
{
    auto *notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, context);
    auto buffer = std::make_shared<QByteArray>();
    QObject::connect(notifier, &QSocketNotifier::activated, context, [=] {
        char chunk[4096];
        const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (n <= 0) {
            notifier->setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        buffer->append(chunk, n);
        qsizetype end;
        while ((end = buffer->indexOf('\n')) >= 0) {
            const QStringList words = QString::fromUtf8(buffer->left(end)).split(' ', Qt::SkipEmptyParts);
            buffer->remove(0, end + 1);
            if (words.value(0) == "quit")
                QCoreApplication::quit();
            else if (!words.isEmpty())
                onLine(words);
        }
    });
}

void editEmployee(TrackerServer *server, const std::string &employeeId, const std::string &firstName)
{
    enum : unsigned { UPDATE_ROW = 1, UPDATE_PHOTO = 8 };
    Employee employee;
    employeeDB->getEmployee(employeeId, &employee);
    employee.FirstName = firstName;
    const int length = std::max(employee.getAvatar(true)->getLength(), 1000);
    const QByteArray photo(length, 'e');
    employee.setAvatarBytes(photo.constData(), length);
    employeeDB->updateEmployee(&employee, UPDATE_ROW | UPDATE_PHOTO);
    // As the employee page tells the server.
    queueCall(server, [server, employeeId] { server->slotEditEmployee(employeeId); });
    say(QString("edited %1").arg(QString::fromStdString(employeeId)));
}

int runServer(const QString &databaseFile)
{
    setDatabasePath(databaseFile.toStdString());
    setModeHelper(APP_MODE_SERVER);
    setMode(APP_MODE_SERVER);
    registerNetworkMetaTypes();
    allowSystemClockChange = false;
    resultApp = 0;
    hashSave = clockOffsetDigest(0);
    setServerBusy(false);

    FakeCameraGallery gallery;
    TrackerServerThread thread;
    thread.setAddress(QHostAddress(QHostAddress::LocalHost));
    thread.setPort(0);
    QObject::connect(&thread, &TrackerServerThread::connectTrackerServer, qApp, [&thread] {
        TrackerServer *server = thread.getServer();
        wireCheckInNotices(server);
        // The server is reported as soon as it exists; it listens a moment later.
        auto *poll = new QTimer(qApp);
        QObject::connect(poll, &QTimer::timeout, qApp, [poll, &thread] {
            if (!thread.isListening())
                return;
            poll->stop();
            say(QString("port %1").arg(thread.getServer()->boundPort()));
        });
        poll->start(5);
    }, Qt::QueuedConnection);
    readCommands(qApp, [&thread](const QStringList &words) {
        if (words.value(0) == "edit" && words.size() == 3)
            editEmployee(thread.getServer(), words.value(1).toStdString(), words.value(2).toStdString());
    });
    thread.start();
    const int result = QCoreApplication::exec();
    if (thread.isRunning()) {
        QMetaObject::invokeMethod(thread.getServer(), &TrackerServer::slotStopServer, Qt::BlockingQueuedConnection);
        thread.wait();
    }
    return result;
}

// One check-in at a time, as the main window allows.
class CheckInQueue : public QObject
{
public:
    explicit CheckInQueue(TrackerClient &client)
        : m_client(client)
    {
        MessageHandler *handler = MessageHandler::getInstance();
        connect(handler, &MessageHandler::updateEmployeeStatus, this, [this](int type, const std::string &id) {
            say(QString("ack %1 %2 %3").arg(type).arg(QString::fromStdString(id)).arg(m_sent.nsecsElapsed() / 1000));
            finishOne();
        });
        connect(handler, &MessageHandler::raiseErrorAddEvent, this, [this](VKR_RESULT_CODE code, bool) {
            say(QString("refused %1").arg(int(code)));
            finishOne();
        });
        connect(&client, &TrackerClient::checkInRecordedEarlier, this, [this](int type, const std::string &id) {
            say(QString("recorded %1 %2").arg(type).arg(QString::fromStdString(id)));
            finishOne();
        });
        connect(&client, &TrackerClient::showMessage, this, [this](const QString &title, const QString &) {
            say("message " + title);
            if (title == "Request timeout" && m_busy && !m_client.isAddEventPending())
                finishOne();
        });
    }

    void add(const QStringList &employees, int rounds, int type = -1)
    {
        for (int round = 0; round < rounds; ++round) {
            for (const QString &id : employees)
                m_queue.push_back({id.toStdString(), round, type});
        }
        if (!m_busy)
            sendNext();
    }

private:
    struct Item
    {
        std::string employeeId;
        int round;
        int type; // -1: the one that follows the cached state
    };

    void finishOne()
    {
        if (!m_busy)
            return;
        m_busy = false;
        QTimer::singleShot(0, this, &CheckInQueue::sendNext);
    }

    void sendNext()
    {
        if (m_busy)
            return;
        if (m_queue.empty()) {
            say("done");
            return;
        }
        const Item item = m_queue.front();
        // The server stamps whole seconds; an employee's next check-in must
        // come in a later one.
        if (item.round > 0 && m_roundStart.isValid() && m_round != item.round) {
            const qint64 wait = 1100 - m_roundStart.elapsed();
            if (wait > 0) {
                QTimer::singleShot(int(wait), this, &CheckInQueue::sendNext);
                return;
            }
        }
        if (m_round != item.round || !m_roundStart.isValid()) {
            m_round = item.round;
            m_roundStart.start();
        }
        m_queue.pop_front();
        send(item.employeeId, item.type);
    }

    void send(const std::string &employeeId, int type)
    {
        Employee employee;
        employeeDB->getEmployee(employeeId, &employee);
        AttendanceEvent event;
        event.EmployeeID = employeeId;
        event.EventType = type >= 0 ? type : (employee.IsWorking ? 1 : 0);
        if (type < 0) {
            if (const std::optional<int> unanswered = m_client.unansweredCheckInType(employeeId))
                event.EventType = *unanswered;
        }
        event.EventTime = currentLocalTm();
        event.Hash = employeeId + "-" + std::to_string(++m_counter);
        eventDB->addEvent(&event);
        m_busy = true;
        m_sent.start();
        m_client.slotAddEvent(event.Hash);
    }

    TrackerClient &m_client;
    std::deque<Item> m_queue;
    bool m_busy = false;
    int m_round = -1;
    int m_counter = 0;
    QElapsedTimer m_roundStart;
    QElapsedTimer m_sent;
};

int runStation(int port, int requestTimeoutMs, int reconnectMs, const QString &unansweredFile)
{
    setModeHelper(APP_MODE_CLIENT);
    setMode(APP_MODE_CLIENT);
    clearClientCaches();
    FakeCameraGallery gallery;
    TrackerClient client(QHostAddress(QHostAddress::LocalHost), port, nullptr);
    if (requestTimeoutMs > 0)
        client.setRequestTimeout(requestTimeoutMs);
    if (!unansweredFile.isEmpty())
        client.keepUnansweredCheckInsIn(unansweredFile);
    CheckInQueue checkIns(client);

    MessageHandler *handler = MessageHandler::getInstance();
    bool synced = false;
    QObject::connect(handler, &MessageHandler::clearLastStatusError, qApp, [&synced] {
        synced = true;
        say(QString("synced %1").arg(employeeCache.size()));
    });
    QObject::connect(handler, &MessageHandler::changeMainStatus, qApp, [](VKR_RESULT_CODE code) {
        say(QString("status %1").arg(int(code)));
    });
    QTimer reconnectTick;
    QObject::connect(&reconnectTick, &QTimer::timeout, qApp, [&client] {
        if (!client.isConnected())
            client.connectToServer();
    });
    if (reconnectMs > 0)
        reconnectTick.start(reconnectMs);
    QObject::connect(handler, &MessageHandler::updateEmployeeTreeView, qApp, [](const Employee &e, int action) {
        say(QString("tree %1 %2").arg(QString::fromStdString(e.EmployeeID)).arg(action));
    });
    QObject::connect(handler, &MessageHandler::updateDepartmentTreeView, qApp, [](const Department &d, int action) {
        say(QString("dept %1 %2").arg(QString::fromStdString(d.DeptName)).arg(action));
    });

    readCommands(qApp, [&](const QStringList &words) {
        const QString command = words.value(0);
        if (command == "checkin") {
            checkIns.add({words.value(1)}, 1, words.size() > 2 ? words.value(2).toInt() : -1);
        } else if (command == "burst") {
            checkIns.add(words.value(1).split(',', Qt::SkipEmptyParts), words.value(2).toInt());
        } else if (command == "state") {
            Employee employee;
            employeeDB->getEmployee(words.value(1).toStdString(), &employee);
            say(QString("state %1 %2").arg(words.value(1)).arg(employee.IsWorking));
        } else if (command == "password") {
            bool matches = true;
            try {
                employeeDB->verifyPassword(words.value(1).toStdString(), words.value(2).toStdString());
            } catch (const std::exception &) {
                matches = false;
            }
            say(QString("password %1 %2").arg(words.value(1), matches ? "ok" : "wrong"));
        } else if (command == "shutwrite") {
            if (auto *socket = client.findChild<QTcpSocket *>())
                ::shutdown(int(socket->socketDescriptor()), SHUT_WR);
            say("shut");
        } else if (command == "bulletins") {
            QStringList titles;
            for (const Bulletin &bulletin : bulletinCache)
                titles << QString::fromStdString(bulletin.Title);
            say("bulletins " + titles.join('|'));
        }
    });
    client.connectToServer();
    return QCoreApplication::exec();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == "server" && args.size() == 3)
        return runServer(args.value(2));
    if (args.value(1) == "station" && args.size() >= 3)
        return runStation(args.value(2).toInt(), args.value(3).toInt(), args.value(4).toInt(), args.value(5));
    std::fputs("usage: netdriver server DBFILE | netdriver station PORT [REQUEST_TIMEOUT_MS [RECONNECT_MS [UNANSWERED_FILE]]]\n",
               stderr);
    return 2;
}

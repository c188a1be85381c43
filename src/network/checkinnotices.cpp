#include "network/checkinnotices.h"

#include "core/queuedcall.h"
#include "network/messagehandler.h"
#include "network/trackerserver.h"

QMetaObject::Connection wireCheckInNotices(TrackerServer *server)
{
    QMetaObject::Connection wired = connectQueued(MessageHandler::getInstance(),
                                                  &MessageHandler::addAttendanceCommand, server,
                                                  &TrackerServer::slotAddAttendaceEvent);
    // The connection is made here and used on the connection threads, which
    // the server's thread starts: handed over to that thread, so that the
    // thread sanitizer sees it made before them.
    queueCall(server, [] {});
    return wired;
}

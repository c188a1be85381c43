#include "network/checkinnotices.h"

#include "core/queuedcall.h"
#include "network/messagehandler.h"
#include "network/trackerserver.h"

QMetaObject::Connection wireCheckInNotices(TrackerServer *server)
{
    return connectQueued(MessageHandler::getInstance(), &MessageHandler::addAttendanceCommand, server,
                         &TrackerServer::slotAddAttendaceEvent);
}

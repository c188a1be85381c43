#include "network/trackerserver.h"

TrackerServer::TrackerServer(QObject *parent)
    : QObject(parent)
{
}

void TrackerServer::slotServerDBChange()
{
}

void TrackerServer::slotServerTimeChange()
{
}

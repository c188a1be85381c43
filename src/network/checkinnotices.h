#pragma once

#include <QMetaObject>

class TrackerServer;

// Wires the notice of each check-in the stations' handler stored to the
// server, which tells every station of it: through queueCall, whose
// hand-over from the connection's thread to the server's the thread
// sanitizer sees. The program and every test that starts a server wire it
// here. The connection ends with the server.
QMetaObject::Connection wireCheckInNotices(TrackerServer *server);

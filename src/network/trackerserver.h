#pragma once

#include <QObject>

// PLACEHOLDER until the network server is built: only the two slots that the
// settings and database dialogs connect to, both doing nothing yet. The real
// server broadcasts the time change and the new company data to its clients.
class TrackerServer : public QObject
{
    Q_OBJECT

public:
    explicit TrackerServer(QObject *parent = nullptr);

public slots:
    // The server's database changed: clear the busy flag, send the clients
    // the new company data.
    void slotServerDBChange();
    // The server's clock was synchronised: tell the clients, then as above.
    void slotServerTimeChange();
};

#pragma once

#include <QTest>

#include <memory>

#include "../../network/handwrittenframes.h"
#include "../../network/stationfixture.h"
#include "core/queuedcall.h"
#include "network/messagetypes.h"

// A real server on the loopback address with one raw station, for the
// pages' change signals. A page's signal turns into a broadcast or into
// nothing; a marker command sent after the action tells the two apart
// without waiting for a time-out.
class PageServer
{
public:
    bool start()
    {
        if (!server.start())
            return false;
        station = std::make_unique<Station>(server.port());
        if (!station->waitConnected())
            return false;
        // A station from its first company-data request: only stations are
        // sent the changes.
        station->send(frames::frame(GET_DB_REQUEST, 1, 1, 0, {}));
        if (!station->waitForMessages(1))
            return false;
        station->messages.clear();
        return true;
    }

    TrackerServer *trackerServer() const { return server.server(); }

    // The commands that reached the station before the marker, which is a
    // deletion of the bulletin ID -1 sent through the same server thread.
    // Each message stays in commands; its body is left for the caller.
    bool collectUntilMarker()
    {
        commands.clear();
        TrackerServer *target = trackerServer();
        queueCall(target, [target] { target->slotDeleteBulletinForAll({markerId}); });
        const bool marked = QTest::qWaitFor([this] { return takeUntilMarker(); }, WAIT_MS);
        return marked;
    }

    static constexpr qint32 markerId = -1;

    RunningServer server;
    std::unique_ptr<Station> station;
    std::vector<std::unique_ptr<TrackerMessage>> commands;

private:
    bool takeUntilMarker()
    {
        auto &messages = station->messages;
        for (std::size_t i = 0; i < messages.size(); ++i) {
            TrackerMessage &message = *messages[i];
            if (message.type == DELETE_BULLETIN_CMD && isMarker(message)) {
                messages.erase(messages.begin(), messages.begin() + qsizetype(i) + 1);
                return true;
            }
            commands.push_back(std::move(messages[i]));
            messages.erase(messages.begin() + qsizetype(i));
            --i;
        }
        return false;
    }

    static bool isMarker(const TrackerMessage &message)
    {
        // Peek without consuming: the marker's body is count 1, ID -1.
        TrackerMessage copy(message);
        qint32 count = 0;
        qint32 id = 0;
        copy.readInt32(&count);
        if (count != 1)
            return false;
        copy.readInt32(&id);
        return id == markerId;
    }
};

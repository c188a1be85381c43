#pragma once

#include <cstdint>
#include <deque>
#include <memory>

#include <QByteArray>

#include "network/trackermessage.h"

// Cuts the byte stream of one connection into TrackerMessages, whatever the
// read boundaries: a header may arrive split, a read may hold several
// messages or the start of the next one, and a body may contain the product
// name. Every message comes out once, complete, in the order it was sent.
//
// The stream trusts nothing it has not received: a header must carry the
// product name and announce 40 <= totalLength <= the cap, and the buffers
// grow only by bytes that arrived. Anything else breaks the stream for good,
// because the start of the next message can no longer be found; its owner
// then closes the connection. Messages completed before the break can still
// be taken.
//
//     stream.append(socket->readAll());
//     while (auto message = stream.takeMessage())
//         dispatch(std::move(message));
//     if (stream.isBroken())
//         socket->abort();
class MessageStream
{
public:
    // The largest message a station sends (read by the server) and the
    // largest the server sends (read by a station, the whole company).
    static constexpr std::int64_t STATION_MESSAGE_CAP = std::int64_t(1) << 20;
    static constexpr std::int64_t SERVER_MESSAGE_CAP = std::int64_t(1) << 30;

    explicit MessageStream(std::int64_t maxTotalLength);

    // Adds received bytes; false once the stream is broken (they are then
    // ignored).
    bool append(const char *bytes, std::int64_t length);
    bool append(const QByteArray &bytes);

    // The oldest complete message not taken yet, or null.
    std::unique_ptr<TrackerMessage> takeMessage();
    bool hasMessage() const { return !m_ready.empty(); }

    bool isBroken() const { return m_error != 0; }
    // 0 while intact; 7 after a bad header; otherwise the code of a body
    // append that failed (1, or 4 when memory ran out).
    int error() const { return m_error; }

    // Bytes of the message being received, header included; 0 between
    // messages.
    std::int64_t pendingLength() const;
    // The message being received, or null: its body may be read while it
    // arrives (reading never changes how many bytes it still awaits). It
    // comes out of takeMessage as the same object once complete.
    TrackerMessage *pendingMessage() const { return m_pending.get(); }

private:
    // Consumes bytes of the header being collected; false when it is bad.
    bool takeHeaderBytes(const char *&bytes, std::int64_t &length);
    void fail(int code);

    std::int64_t m_maxTotalLength;
    char m_header[TrackerMessage::HEADER_SIZE];
    int m_headerFill = 0;
    std::unique_ptr<TrackerMessage> m_pending;
    std::deque<std::unique_ptr<TrackerMessage>> m_ready;
    int m_error = 0;
};

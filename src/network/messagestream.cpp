/*
 * Reassembles messages from a connection's reads. Header bytes collect in a fixed buffer until
 * they are complete and pass validation. A TrackerMessage is then parsed from them and takes body
 * bytes up to its totalLength. Finished messages queue in order for takeMessage. A failure records
 * its code and drops the partial message, and later appends do nothing.
 */
#include "network/messagestream.h"

#include <algorithm>
#include <cstring>

namespace {

// Reads this large are worth keeping as they are rather than copying.
constexpr qsizetype SHARED_READ_MIN = 64 * 1024;

} // namespace

MessageStream::MessageStream(std::int64_t maxTotalLength)
    : m_maxTotalLength(maxTotalLength)
{
}

bool MessageStream::append(const QByteArray &bytes)
{
    // A large read that lies wholly inside the body being received (most
    // reads of a company push) joins it as it is, without a copy.
    if (!isBroken() && m_pending && bytes.size() >= SHARED_READ_MIN
        && bytes.size() <= m_pending->totalLength - m_pending->receivedLength()) {
        m_pending->writeShared(bytes);
        if (m_pending->isComplete())
            m_ready.push_back(std::move(m_pending));
        return true;
    }
    return append(bytes.constData(), bytes.size());
}

bool MessageStream::append(const char *bytes, std::int64_t length)
{
    // Each pass completes at most one header and one body, so a read holding three messages loops
    // three times.
    while (!isBroken() && length > 0) {
        if (!m_pending && !takeHeaderBytes(bytes, length))
            break;
        if (m_pending && length > 0) {
            // Only the missing bytes are taken: with 100 missing from a 150-byte read, 50 are left
            // for the next header.
            const std::int64_t missing = m_pending->totalLength - m_pending->receivedLength();
            const std::int64_t take = std::min(missing, length);
            const int result = m_pending->append(bytes, unsigned(take));
            if (result != 0) {
                fail(result);
                break;
            }
            bytes += take;
            length -= take;
        }
        if (m_pending && m_pending->isComplete())
            m_ready.push_back(std::move(m_pending));
    }
    return !isBroken();
}

bool MessageStream::takeHeaderBytes(const char *&bytes, std::int64_t &length)
{
    // Copies only what the header still lacks: if 10 bytes are lacking and 25 arrive, 10 are
    // copied and 15 stay for the body.
    const int take = int(std::min<std::int64_t>(TrackerMessage::HEADER_SIZE - m_headerFill, length));
    std::memcpy(m_header + m_headerFill, bytes, size_t(take));
    m_headerFill += take;
    bytes += take;
    length -= take;
    if (m_headerFill < TrackerMessage::HEADER_SIZE)
        return false;

    // Reset before the checks, so a good header leaves the buffer empty and ready for the next
    // message.
    m_headerFill = 0;
    if (!TrackerMessage::isMessageStart(m_header, TrackerMessage::HEADER_SIZE, m_maxTotalLength)) {
        fail(MESSAGE_READ_FAILED);
        return false;
    }
    int parseError = 0;
    m_pending.reset(TrackerMessage::parseMessage(m_header, TrackerMessage::HEADER_SIZE, &parseError));
    if (!m_pending) {
        fail(parseError != 0 ? parseError : MESSAGE_READ_FAILED);
        return false;
    }
    return true;
}

std::unique_ptr<TrackerMessage> MessageStream::takeMessage()
{
    if (m_ready.empty())
        return nullptr;
    std::unique_ptr<TrackerMessage> message = std::move(m_ready.front());
    m_ready.pop_front();
    return message;
}

std::int64_t MessageStream::pendingLength() const
{
    return m_pending ? m_pending->receivedLength() : m_headerFill;
}

void MessageStream::fail(int code)
{
    m_error = code;
    // A body half-received at the break is discarded and never comes out of takeMessage.
    m_pending.reset();
    m_headerFill = 0;
}

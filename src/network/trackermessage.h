#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <QByteArrayList>
#include <QMetaType>

#include "core/retexcept.h"
#include "network/messagechunk.h"

class QIODevice;

// Grows by one for every TrackerMessage constructed new (not for copies), so
// the first message gets 1. Messages are built in several threads at once.
extern std::atomic<std::int32_t> messageSequence;

// A read that runs past the end of the body, or a length or count that the
// body cannot hold, fails with this code. Request handlers answer it with a
// NACK; its text is the one the stations already show for it.
constexpr unsigned MESSAGE_READ_FAILED = 7;

// A string whose length is negative: a read failure like any other (code
// MESSAGE_READ_FAILED, so handlers can answer it), shown as "Invalid data".
class InvalidDataExcept : public RetExcept
{
public:
    InvalidDataExcept();
    const char *what() const noexcept override;
};

// The unit the server and its stations exchange, and also the unit each side
// hands to its own handler table.
//
// On the wire: a 40-byte header, all integers little-endian,
//   0  productName  15 bytes, "Kestravion" and NUL bytes
//   15 type         int32
//   19 reference    int32  request number; a reply carries the request's
//   23 sequence     int32
//   27 version      int32  1 on every message built, never checked
//   31 broadcast    uint8  1 for every station, 0 a reply to one
//   32 totalLength  int64  header plus body
// then the body: values end to end, no separators, no self-description.
// int32, int64 and float are 4, 8 and 4 little-endian bytes; a string or blob
// is an int32 byte count and the bytes; a time is int64 milliseconds since
// 1970-01-01 00:00:00 UTC; a vector is an int32 count and the elements.
//
// Reading consumes: the chunks a value came from are freed once read, and
// what is written afterwards lands in new chunks. A handler that turns a
// message into another type in place calls clearBody before it writes the
// reply, so that unread request bytes are not sent back.
class TrackerMessage
{
public:
    static constexpr int HEADER_SIZE = 40;
    // No message anywhere is larger. Streams set tighter caps of their own.
    static constexpr std::int64_t MAX_TOTAL_LENGTH = std::int64_t(1) << 30;

    TrackerMessage();
    // A deep copy that keeps each chunk's read position and the source's
    // sequence; the header chunk is not copied.
    TrackerMessage(const TrackerMessage &other);
    TrackerMessage &operator=(const TrackerMessage &other);
    ~TrackerMessage();

    // Name, version 1, the next sequence, everything else 0.
    void resetHeader();
    void copyFrom(const TrackerMessage &source);
    // Frees every body chunk; the header fields stay.
    void clearBody();

    // Writing; every value goes to the end of the body.
    // append gives 0, 4 (out of memory) or 1 (any other failure); the others
    // throw RetExcept with that code.
    int append(const char *bytes, unsigned length);
    void write(const void *bytes, int length);
    void writeInt32(const void *value);
    void writeInt64(const void *value);
    void writeFloat(const float *value);
    // int32 length, then the bytes: strings and blobs.
    void writeBytes(const char *bytes, int length);
    void writeString(const std::string &text);
    // Adds bytes another message or connection may hold too, without
    // copying them: they are sent as they are and never written to again.
    void writeShared(const QByteArray &bytes);

    // Reading; every read consumes from the front of the body.
    // readRaw gives 0, 3 (null destination or zero length) or 7 (the body ends
    // first; what was there stays consumed); the others throw RetExcept.
    int readRaw(char *dst, unsigned length);
    void read(void *dst, int length);
    void readInt32(void *out);
    void readInt64(void *out);
    void readFloat(float *out);
    // A string of n bytes as an array of n + 1 with a NUL at n, owned by the
    // caller. A text with NUL bytes in it ends at the first: records use the
    // overload below, which keeps every byte.
    char *readString();
    void readString(std::string &out);
    // A blob of n bytes as an array of n (an empty array for 0), owned by the
    // caller, whose own length it does not tell; the overload does.
    char *readBlob();
    void readBlob(std::vector<char> &out);
    // Bytes of the body not read yet. Every length and count read is checked
    // against it before anything is allocated for it.
    std::int64_t unreadSize() const { return m_unread; }
    // Copies length bytes lying offset bytes past the read position without
    // consuming them; false when the body does not hold them (yet).
    bool peek(std::int64_t offset, void *dst, unsigned length) const;

    // Receiving. parseMessage gives a new message holding the header and as
    // many body bytes as the input has (at most totalLength - 40; the caller
    // keeps the rest as the start of the next message), or null with *error
    // 0 when the bytes are no message start, 4 when no message could be
    // allocated, or the code of the failed body append.
    static TrackerMessage *parseMessage(const char *bytes, int length, int *error);
    bool parseHeader(const char *bytes, unsigned length, int *error);
    // At least 40 bytes that begin with the product name (the text up to its
    // first NUL within 15 bytes; bytes after that NUL are not compared) and
    // announce 40 <= totalLength <= maxTotalLength. A stream that meets
    // anything else cannot find the next message again.
    static bool isMessageStart(const char *bytes, unsigned length, std::int64_t maxTotalLength);
    static int headerSize() { return HEADER_SIZE; }
    // Header and body bytes received so far; complete when equal to totalLength.
    std::int64_t receivedLength() const { return m_receivedLength; }
    bool isComplete() const { return m_receivedLength == totalLength; }

    // Sending. buildHeader sets totalLength and makes the 40 header bytes
    // afresh; the chunk stays owned by the message. writeMessage sends the
    // header and then every body chunk whole, whatever has been read of it,
    // and gives the bytes written or -1.
    int bodySize() const;
    MessageChunk *buildHeader();
    static int writeMessage(QIODevice *device, TrackerMessage *message);
    // The bytes writeMessage sends, as pieces: the header, then the body, in
    // which shared bytes stay shared and the others are copied together.
    QByteArrayList framePieces();

    char productName[15];
    std::int32_t type = 0;
    std::int32_t reference = 0;
    std::int32_t sequence = 0;
    std::int32_t version = 1;
    std::uint8_t broadcast = 0;
    std::int64_t totalLength = 0;

private:
    // The length of the next string or blob, checked against the bytes left.
    std::int32_t readLength(bool negativeIsInvalidData);

    std::deque<std::unique_ptr<MessageChunk>> m_body;
    std::int64_t m_receivedLength = 0;
    std::int64_t m_unread = 0;
    std::unique_ptr<MessageChunk> m_headerChunk;
};

Q_DECLARE_METATYPE(TrackerMessage)

// Registers the message under the name "TrackerMessage", so it travels by
// value through queued signals. Safe to call more than once.
void registerTrackerMessageMetaType();

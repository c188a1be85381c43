/*
 * Encodes and decodes the framed messages that the server and its stations exchange: a fixed
 * 40-byte little-endian header followed by a body kept as a queue of chunks. Writers append values
 * to the back of the body, reusing the free space of the last owned chunk, while readers consume
 * from the front and free each chunk once it is drained. Received bytes go through isMessageStart
 * and parseHeader, which keep at most totalLength bytes so the caller can hold the rest for the
 * next message. For sending, buildHeader rebuilds the header from the current body size, and
 * writeMessage or framePieces emit it followed by every body chunk.
 */
#include "network/trackermessage.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

#include <QIODevice>
#include <QtEndian>

#include "core/resultcode.h"

// Shared by every thread that builds messages; the atomic fetch_add in resetHeader keeps sequences
// unique across threads.
std::atomic<std::int32_t> messageSequence{0};

namespace {

constexpr char PRODUCT_NAME[] = "Kestravion";
constexpr int NAME_FIELD_SIZE = 15;

// Header offsets.
constexpr int TYPE_AT = 15;
constexpr int REFERENCE_AT = 19;
constexpr int SEQUENCE_AT = 23;
constexpr int VERSION_AT = 27;
constexpr int BROADCAST_AT = 31;
constexpr int TOTAL_LENGTH_AT = 32;

std::int32_t int32At(const char *bytes, int offset)
{
    // The pointer overload reads from any byte offset, so the header fields need no alignment.
    return qFromLittleEndian<qint32>(bytes + offset);
}

std::int64_t int64At(const char *bytes, int offset)
{
    return qFromLittleEndian<qint64>(bytes + offset);
}

// The first 15 bytes as the name field: the 15th is forced to NUL and the
// text up to the first NUL must be the product name.
bool hasProductName(const char *bytes, char *nameField)
{
    // nameField must hold NAME_FIELD_SIZE bytes; forcing its last byte to NUL bounds strcmp to the
    // 15-byte field even when the input has no NUL in it.
    std::memcpy(nameField, bytes, NAME_FIELD_SIZE);
    nameField[NAME_FIELD_SIZE - 1] = '\0';
    return std::strcmp(nameField, PRODUCT_NAME) == 0;
}

} // namespace

InvalidDataExcept::InvalidDataExcept()
    : RetExcept(MESSAGE_READ_FAILED)
{
}

const char *InvalidDataExcept::what() const noexcept
{
    return "Invalid data";
}

TrackerMessage::TrackerMessage()
{
    resetHeader();
}

TrackerMessage::TrackerMessage(const TrackerMessage &other)
{
    copyFrom(other);
}

TrackerMessage &TrackerMessage::operator=(const TrackerMessage &other)
{
    if (this != &other)
        copyFrom(other);
    return *this;
}

TrackerMessage::~TrackerMessage() = default;

void TrackerMessage::resetHeader()
{
    std::memset(productName, 0, sizeof productName);
    std::memcpy(productName, PRODUCT_NAME, sizeof PRODUCT_NAME - 1);
    type = 0;
    reference = 0;
    // fetch_add returns the old value, so the counter's first use gives 1 and each later message
    // gets one more.
    sequence = messageSequence.fetch_add(1) + 1;
    version = 1;
    broadcast = 0;
    totalLength = 0;
    m_receivedLength = 0;
}

void TrackerMessage::copyFrom(const TrackerMessage &source)
{
    clearBody();
    for (const auto &chunk : source.m_body) {
        std::unique_ptr<MessageChunk> copy;
        // A shared chunk is taken over as its QByteArray rather than byte by byte; an owned chunk
        // gets a fresh buffer of the same capacity.
        if (chunk->isShared()) {
            copy = std::make_unique<MessageChunk>(chunk->shared);
        } else {
            copy = std::make_unique<MessageChunk>(chunk->capacity);
            std::memcpy(copy->data.get(), chunk->data.get(), size_t(chunk->size));
            copy->size = chunk->size;
        }
        // Keeping readPos means a copy of a partly read message resumes reading at the same point.
        copy->readPos = chunk->readPos;
        m_body.push_back(std::move(copy));
    }
    m_unread = source.m_unread;
    std::memcpy(productName, source.productName, sizeof productName);
    type = source.type;
    reference = source.reference;
    sequence = source.sequence;
    m_receivedLength = source.m_receivedLength;
    version = source.version;
    broadcast = source.broadcast;
    totalLength = source.totalLength;
}

void TrackerMessage::clearBody()
{
    m_body.clear();
    m_unread = 0;
}

int TrackerMessage::append(const char *bytes, unsigned length)
{
    if (length == 0)
        return VKR_OK;
    // The bound keeps remaining + MessageChunk::room within int32 when a new chunk is sized below.
    if (!bytes || length > unsigned(std::numeric_limits<std::int32_t>::max() - MessageChunk::room))
        return VKR_FAILED;
    try {
        unsigned copied = 0;
        // A shared last chunk is never written into, so bytes after writeShared always start a new
        // chunk. Example: with 10 bytes free in the last owned chunk, appending 25 puts 10 there
        // and 15 in a new chunk of capacity 15 + room.
        if (!m_body.empty() && !m_body.back()->isShared()) {
            MessageChunk &last = *m_body.back();
            copied = std::min<unsigned>(length, unsigned(last.freeSpace()));
            std::memcpy(last.data.get() + last.size, bytes, copied);
            last.size += std::int32_t(copied);
        }
        if (copied < length) {
            const auto remaining = std::int32_t(length - copied);
            auto chunk = std::make_unique<MessageChunk>(remaining + MessageChunk::room);
            std::memcpy(chunk->data.get(), bytes + copied, remaining);
            chunk->size = remaining;
            m_body.push_back(std::move(chunk));
        }
    } catch (const std::bad_alloc &) {
        // What reached the last chunk stays; the new one was never added.
        return VKR_OBJECT_NOT_FOUND;
    }
    // Both counters move only after every byte is stored.
    m_receivedLength += length;
    m_unread += length;
    return VKR_OK;
}

void TrackerMessage::write(const void *bytes, int length)
{
    const int result = append(static_cast<const char *>(bytes), unsigned(length));
    if (result != VKR_OK)
        throw RetExcept(result);
}

void TrackerMessage::writeInt32(const void *value)
{
    const qint32 wire = qToLittleEndian(*static_cast<const qint32 *>(value));
    write(&wire, sizeof wire);
}

void TrackerMessage::writeInt64(const void *value)
{
    const qint64 wire = qToLittleEndian(*static_cast<const qint64 *>(value));
    write(&wire, sizeof wire);
}

void TrackerMessage::writeFloat(const float *value)
{
    quint32 bits;
    // The float's bit pattern is sent as an int32, so the byte order matches the integers.
    std::memcpy(&bits, value, sizeof bits);
    writeInt32(&bits);
}

void TrackerMessage::writeBytes(const char *bytes, int length)
{
    // Checked before the length prefix is written, so a refused call adds nothing to the body.
    if (length < 0)
        throw RetExcept(VKR_INVALID_PARAMETER);
    writeInt32(&length);
    const int result = append(bytes, unsigned(length));
    if (result != VKR_OK)
        throw RetExcept(result);
}

void TrackerMessage::writeShared(const QByteArray &bytes)
{
    // An empty array adds no chunk, so no chunk ever holds zero bytes.
    if (bytes.isEmpty())
        return;
    if (bytes.size() > std::numeric_limits<std::int32_t>::max() - MessageChunk::room)
        throw RetExcept(VKR_FAILED);
    m_body.push_back(std::make_unique<MessageChunk>(bytes));
    m_receivedLength += bytes.size();
    m_unread += bytes.size();
}

void TrackerMessage::writeString(const std::string &text)
{
    if (text.size() > size_t(std::numeric_limits<std::int32_t>::max()))
        throw RetExcept(VKR_FAILED);
    writeBytes(text.data(), int(text.size()));
}

int TrackerMessage::readRaw(char *dst, unsigned length)
{
    if (!dst || length == 0)
        return VKR_OUT_OF_MEMORY;
    unsigned copied = 0;
    while (!m_body.empty()) {
        MessageChunk &chunk = *m_body.front();
        // Each pass takes what the front chunk still holds, up to what is left to copy, and drops
        // the chunk once it is drained. Example: reading 6 bytes from chunks with 4 and 10 unread
        // frees the first and leaves 8 in the second.
        const unsigned take = std::min<unsigned>(length - copied, unsigned(chunk.unread()));
        std::memcpy(dst + copied, chunk.bytes() + chunk.readPos, take);
        chunk.readPos += std::int32_t(take);
        copied += take;
        m_unread -= take;
        const bool exhausted = chunk.unread() == 0;
        if (exhausted)
            m_body.pop_front();
        if (copied == length)
            return VKR_OK;
    }
    return MESSAGE_READ_FAILED;
}

bool TrackerMessage::peek(std::int64_t offset, void *dst, unsigned length) const
{
    // The range check against m_unread makes the loop below stop only once every byte is copied.
    if (offset < 0 || offset + length > m_unread)
        return false;
    auto *out = static_cast<char *>(dst);
    for (const auto &chunk : m_body) {
        if (length == 0)
            break;
        const std::int64_t unread = chunk->unread();
        // Chunks lying wholly before offset are skipped. Example: offset 6 over chunks with 4 and
        // 10 unread copies from the second chunk starting at readPos + 2.
        if (offset >= unread) {
            offset -= unread;
            continue;
        }
        const unsigned take = unsigned(std::min<std::int64_t>(length, unread - offset));
        std::memcpy(out, chunk->bytes() + chunk->readPos + offset, take);
        out += take;
        length -= take;
        offset = 0;
    }
    return length == 0;
}

void TrackerMessage::read(void *dst, int length)
{
    const int result = readRaw(static_cast<char *>(dst), unsigned(length));
    if (result != VKR_OK)
        throw RetExcept(result);
}

void TrackerMessage::readInt32(void *out)
{
    qint32 wire;
    read(&wire, sizeof wire);
    *static_cast<qint32 *>(out) = qFromLittleEndian(wire);
}

void TrackerMessage::readInt64(void *out)
{
    qint64 wire;
    read(&wire, sizeof wire);
    *static_cast<qint64 *>(out) = qFromLittleEndian(wire);
}

void TrackerMessage::readFloat(float *out)
{
    quint32 bits;
    readInt32(&bits);
    std::memcpy(out, &bits, sizeof bits);
}

std::int32_t TrackerMessage::readLength(bool negativeIsInvalidData)
{
    std::int32_t length;
    readInt32(&length);
    // Only string reads report a negative length as InvalidDataExcept; blob reads fail with the
    // plain read code.
    if (length < 0 && negativeIsInvalidData)
        throw InvalidDataExcept();
    // Compared with m_unread before the caller allocates anything, so a forged length cannot
    // request a huge buffer.
    if (length < 0 || length > m_unread)
        throw RetExcept(MESSAGE_READ_FAILED);
    return length;
}

char *TrackerMessage::readString()
{
    const std::int32_t length = readLength(true);
    // length + 1 cannot overflow: length is at most m_unread, and append keeps every chunk well
    // below int32 max.
    std::unique_ptr<char[]> text(new char[length + 1]);
    text[length] = '\0';
    if (length > 0)
        read(text.get(), length);
    return text.release();
}

void TrackerMessage::readString(std::string &out)
{
    const std::int32_t length = readLength(true);
    out.resize(size_t(length));
    if (length > 0)
        read(out.data(), length);
}

char *TrackerMessage::readBlob()
{
    const std::int32_t length = readLength(false);
    // The value-initialised array is all zeros and is still allocated for a length of 0.
    std::unique_ptr<char[]> blob(new char[length]());
    if (length > 0)
        read(blob.get(), length);
    return blob.release();
}

void TrackerMessage::readBlob(std::vector<char> &out)
{
    const std::int32_t length = readLength(false);
    out.assign(size_t(length), '\0');
    if (length > 0)
        read(out.data(), length);
}

TrackerMessage *TrackerMessage::parseMessage(const char *bytes, int length, int *error)
{
    int parseError = VKR_OK;
    // nothrow new lets an allocation failure come back as an error code rather than an exception.
    TrackerMessage *message = new (std::nothrow) TrackerMessage;
    if (!message) {
        parseError = VKR_OBJECT_NOT_FOUND;
    } else if (length < 0 || !message->parseHeader(bytes, unsigned(length), &parseError)) {
        delete message;
        message = nullptr;
    }
    if (error)
        *error = parseError;
    return message;
}

bool TrackerMessage::isMessageStart(const char *bytes, unsigned length, std::int64_t maxTotalLength)
{
    if (!bytes || length < unsigned(HEADER_SIZE))
        return false;
    char nameField[NAME_FIELD_SIZE];
    if (!hasProductName(bytes, nameField))
        return false;
    const std::int64_t announced = int64At(bytes, TOTAL_LENGTH_AT);
    // Both bounds are needed: less than 40 cannot hold the header, and the stream's cap and
    // MAX_TOTAL_LENGTH limit what a receiver will buffer.
    return announced >= HEADER_SIZE && announced <= std::min(maxTotalLength, MAX_TOTAL_LENGTH);
}

bool TrackerMessage::parseHeader(const char *bytes, unsigned length, int *error)
{
    if (error)
        *error = VKR_OK;
    if (!isMessageStart(bytes, length, MAX_TOTAL_LENGTH))
        return false;
    clearBody();
    // Run again to fill productName; its result was already checked by isMessageStart.
    hasProductName(bytes, productName);
    type = int32At(bytes, TYPE_AT);
    reference = int32At(bytes, REFERENCE_AT);
    sequence = int32At(bytes, SEQUENCE_AT);
    version = int32At(bytes, VERSION_AT);
    broadcast = std::uint8_t(bytes[BROADCAST_AT]);
    totalLength = int64At(bytes, TOTAL_LENGTH_AT);

    // Bytes past totalLength belong to the next message and stay with the caller. Example: 100
    // input bytes announcing 60 keep 20 body bytes and leave 40 over.
    const std::int64_t taken = std::min<std::int64_t>(length, totalLength);
    if (taken > HEADER_SIZE) {
        const int result = append(bytes + HEADER_SIZE, unsigned(taken - HEADER_SIZE));
        if (result != VKR_OK) {
            if (error)
                *error = result;
            return false;
        }
    }
    // Replaces what append counted, so the 40 header bytes are included.
    m_receivedLength = taken;
    return true;
}

int TrackerMessage::bodySize() const
{
    std::int64_t size = 0;
    // Counts whole chunk sizes rather than unread bytes, so bytes already read are still sent.
    for (const auto &chunk : m_body)
        size += chunk->size;
    return int(size);
}

MessageChunk *TrackerMessage::buildHeader()
{
    totalLength = HEADER_SIZE + bodySize();
    // Each call replaces the previous header chunk, so the header always follows the current
    // fields and body size.
    auto chunk = std::make_unique<MessageChunk>(HEADER_SIZE + MessageChunk::room);
    char *header = chunk->data.get();
    std::memcpy(header, productName, NAME_FIELD_SIZE);
    qToLittleEndian<qint32>(type, header + TYPE_AT);
    qToLittleEndian<qint32>(reference, header + REFERENCE_AT);
    qToLittleEndian<qint32>(sequence, header + SEQUENCE_AT);
    qToLittleEndian<qint32>(version, header + VERSION_AT);
    header[BROADCAST_AT] = char(broadcast);
    qToLittleEndian<qint64>(totalLength, header + TOTAL_LENGTH_AT);
    chunk->size = HEADER_SIZE;
    m_headerChunk = std::move(chunk);
    return m_headerChunk.get();
}

int TrackerMessage::writeMessage(QIODevice *device, TrackerMessage *message)
{
    if (!device || !message)
        return -1;
    const MessageChunk *header = message->buildHeader();
    // Only -1 from the device is treated as failure; the counts of bytes written are added up as
    // the device returns them.
    qint64 written = device->write(header->data.get(), header->size);
    if (written == -1)
        return -1;
    for (const auto &chunk : message->m_body) {
        const qint64 chunkWritten = device->write(chunk->bytes(), chunk->size);
        if (chunkWritten == -1)
            return -1;
        written += chunkWritten;
    }
    return int(written);
}

QByteArrayList TrackerMessage::framePieces()
{
    const MessageChunk *header = buildHeader();
    QByteArrayList pieces{QByteArray(header->data.get(), header->size)};
    QByteArray owned;
    // Consecutive owned chunks are merged into one array, which is flushed before each shared
    // chunk. Example: owned A, owned B, shared S, owned C gives header, A+B, S, C.
    for (const auto &chunk : m_body) {
        if (!chunk->isShared()) {
            owned.append(chunk->data.get(), chunk->size);
            continue;
        }
        if (!owned.isEmpty())
            pieces.append(std::exchange(owned, QByteArray()));
        pieces.append(chunk->shared);
    }
    if (!owned.isEmpty())
        pieces.append(owned);
    return pieces;
}

void registerTrackerMessageMetaType()
{
    // Registering under an explicit name lets queued connections that name the type as
    // "TrackerMessage" find it.
    qRegisterMetaType<TrackerMessage>("TrackerMessage");
}

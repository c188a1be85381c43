/*
 * Emulates the camera's side of a block protocol in which every request and answer header is 88
 * bytes. receive() buffers the incoming bytes and cuts them into blocks. takeBlock() logs and
 * checks each block, then either passes it to handle() at once or keeps its header in
 * m_pendingBlock until a data block of the announced length has arrived. answer() and
 * answerWithData() queue each reply with a due time, and takeDueOutput() drains the replies in
 * order. A fault set with setFault() changes only the next answer it applies to, and the capture
 * state moves forward by frames read or by elapsed time.
 */
#include "simcamera.h"

#include <algorithm>
#include <cstring>

#include "camera/kit/kesatypes.h"
#include "camera/kit/kesawire.h"

using namespace kesawire;

namespace {

constexpr uint32_t kMagic = 0xADDE3201;
// Requests and answer headers are always this size: a 12-byte header followed by 76 parameter or
// payload bytes.
constexpr std::size_t kBlock = 88;
// The header holds the magic word at 0, the total length at 4 and the command at 8; answers put
// their status at 10.
constexpr std::size_t kHeader = 12;
// A request announcing more data than this is refused with KESA_DEV_BAD_DATA before any data phase
// starts.
constexpr uint32_t kLongestDataBlock = 16 * 1024 * 1024;
// The Oversize fault announces this length but sends only kOversizedFiller bytes after the header.
constexpr uint32_t kOversizedLength = 0x7FFFFF00;
constexpr std::size_t kOversizedFiller = 16 * 1024;
// The Short fault cuts the answer block to this many bytes and drops its trailing data.
constexpr std::size_t kShortAnswer = 40;
// The Stall fault announces a length that passes the size check, then sends only kStalledPart
// bytes of it.
constexpr uint32_t kStalledLength = 600000;
constexpr std::size_t kStalledPart = 1000;


void append(SimCamera::Bytes &to, const SimCamera::Bytes &more)
{
    to.insert(to.end(), more.begin(), more.end());
}

// The announced length of a data block, then the rest of the payload.
SimCamera::Bytes dataPayload(uint32_t length, const SimCamera::Bytes &more)
{
    // The payload is a 4-byte length word followed by the other bytes. For example, 8 bytes of
    // morePayload give a 12-byte payload with the data length at offset 0.
    SimCamera::Bytes payload(4 + more.size());
    put32(payload.data(), length);
    std::copy(more.begin(), more.end(), payload.begin() + 4);
    return payload;
}

} // namespace

// The default settings block is 46 bytes, with a few fixed fields and zeros elsewhere. 0x10C1
// overwrites it, and settingsBlock() returns a firmware-dependent slice of it.
SimCamera::SimCamera(const Settings &settings)
    : m_settings(settings)
    , m_settingsBlock(46, 0)
{
    m_settingsBlock[0] = 1;
    putFloat(m_settingsBlock.data() + 2, 1.0f);
    putFloat(m_settingsBlock.data() + 6, 1.0f);
    m_settingsBlock[13] = 1;
    m_settingsBlock[14] = 2;
    m_settingsBlock[15] = 50;
    putFloat(m_settingsBlock.data() + 22, 0.5f);
    putFloat(m_settingsBlock.data() + 26, 0.5f);
}

// Models listed here get two eye images in frames and results, and four quality bytes instead of
// two.
bool SimCamera::isDualEye() const
{
    return m_settings.model == 0xF005 || m_settings.model == 0xB018 || m_settings.model == 0xA008
        || m_settings.model == 0xC003 || m_settings.model == 0xD018;
}

// This clears queued answers as well as input, unlike dropInput(), which keeps m_output. Both
// discard a half-received data block.
void SimCamera::resetLine()
{
    m_input.clear();
    m_output.clear();
    m_awaitedData = 0;
}

void SimCamera::dropInput()
{
    m_input.clear();
    m_awaitedData = 0;
}

// Each call uses up one round, so setBusyRounds(2) yields 1, 1, then 0. takeBlock() answers BUSY
// while rounds remain, and only these calls count the rounds down.
uint32_t SimCamera::takeBusyWord()
{
    if (m_busyRounds <= 0)
        return 0;
    --m_busyRounds;
    return 1;
}

void SimCamera::receive(const uint8_t *data, std::size_t length)
{
    m_input.insert(m_input.end(), data, data + length);
    for (;;) {
        // The header block was already removed from m_input, so the request's parameters come from
        // the copy saved in m_pendingBlock.
        if (m_awaitedData > 0) {
            if (m_input.size() < m_awaitedData)
                return;
            Bytes block(m_input.begin(), m_input.begin() + m_awaitedData);
            m_input.erase(m_input.begin(), m_input.begin() + m_awaitedData);
            m_awaitedData = 0;
            // takeBlock() rejected totals below kHeader before setting m_awaitedData, so this
            // subtraction cannot wrap. A total of 20 gives 8 parameter bytes, and any total is
            // capped at 76.
            const uint32_t total = get32(m_pendingBlock + 4);
            handle({get16(m_pendingBlock + 8), m_pendingBlock + kHeader,
                    static_cast<uint32_t>(std::min<std::size_t>(total - kHeader, kBlock - kHeader)), &block});
            continue;
        }
        // An incomplete block stays buffered until a later receive() call completes it.
        if (m_input.size() < kBlock)
            return;
        uint8_t block[kBlock];
        std::copy(m_input.begin(), m_input.begin() + kBlock, block);
        m_input.erase(m_input.begin(), m_input.begin() + kBlock);
        takeBlock(block);
    }
}

void SimCamera::takeBlock(const uint8_t *block)
{
    // Every block is logged before any check, so ignored and malformed requests also show up in
    // the control log.
    LogEntry entry;
    entry.magic = get32(block);
    entry.totalLength = get32(block + 4);
    entry.command = get16(block + 8);
    // A totalLength below the header size gives no parameters rather than an unsigned wrap, and
    // larger lengths are capped at the 76 bytes the block holds.
    const uint32_t parameterLength = entry.totalLength >= kHeader
        ? std::min<uint32_t>(entry.totalLength - kHeader, kBlock - kHeader)
        : 0;
    entry.parameters.assign(block + kHeader, block + kHeader + parameterLength);
    entry.restZero = std::all_of(block + kHeader + parameterLength, block + kBlock, [](uint8_t b) { return b == 0; });
    m_log.push_back(entry);

    // Ignored commands get no answer at all; the kit sees silence.
    if (m_ignored.count(entry.command))
        return;
    if (entry.magic != kMagic || entry.totalLength < kHeader || entry.totalLength > kBlock) {
        answer(entry.command, KESA_DEV_BAD_DATA);
        return;
    }
    // A busy answer does not use up a round; only takeBusyWord() does.
    if (m_busyRounds > 0) {
        answer(entry.command, KESA_DEV_BUSY);
        return;
    }
    const uint32_t dataLength = dataBlockLength(entry.command, block + kHeader);
    // Commands with no data phase are handled at once with a null data pointer.
    if (dataLength == 0 && !sendsEmptyDataBlock(entry.command)) {
        handle({entry.command, block + kHeader, parameterLength, nullptr});
        return;
    }
    if (dataLength > kLongestDataBlock) {
        answer(entry.command, KESA_DEV_BAD_DATA);
        return;
    }
    // The camera says it is ready for the data block; a fault in this first
    // answer makes the kit give up, so no data will follow.
    const Fault fault = m_fault;
    // The fault is read before answer() clears it, so these four faults stop here and no data
    // phase is awaited. Oversize and Stall are left for answerWithData().
    answer(entry.command, KESA_OK);
    if (fault == Fault::Status || fault == Fault::Silent || fault == Fault::Short || fault == Fault::Echo)
        return;
    if (dataLength == 0) {
        // Nothing more comes on the line: the block is complete as it is.
        const Bytes empty;
        handle({entry.command, block + kHeader, parameterLength, &empty});
        return;
    }
    // The caller's block is a temporary buffer, so the header is copied for when the data arrives.
    std::memcpy(m_pendingBlock, block, kBlock);
    m_awaitedData = dataLength;
    // back() is the entry pushed above for this request.
    m_log.back().dataLength = dataLength;
}

// The length of the data block the kit sends after the first answer.
uint32_t SimCamera::dataBlockLength(uint16_t command, const uint8_t *p) const
{
    // The length word's offset depends on the command, the firmware and the model. For 0x200D it
    // is at offset 8 on a dual-eye camera with newer firmware and at offset 3 on a single-eye
    // camera with older firmware. For 0x100C two words are summed. Unknown commands return 0.
    const bool newer = m_settings.firmware > SimCamera::kNewerFirmware;
    switch (command) {
    case 0x100C:
        return get32(p) + get32(p + 4);
    case 0x100D: case 0x100E: case 0x10C1: case 0x3006: case 0x3007: case 0x3018:
    case 0x301B: case 0x301D: case 0x301E: case 0x301F:
        return get32(p);
    case 0x200D:
        return get32(p + (isDualEye() ? (newer ? 8 : 4) : (newer ? 7 : 3)));
    case 0x2015:
        return get32(p + (newer ? 18 : 4));
    default:
        return 0;
    }
}

// The kit sends these commands' data block after the first answer even when
// it announced zero bytes; the others then skip the data phase altogether.
bool SimCamera::sendsEmptyDataBlock(uint16_t command)
{
    switch (command) {
    case 0x100C: case 0x100D: case 0x10C1: case 0x3007: case 0x3018: case 0x301B: case 0x301D: case 0x301F:
        return true;
    default:
        return false;
    }
}

// The value is used by Status as the reported status, by Echo as the echoed command, and by
// Truncate as the claimed payload length.
void SimCamera::setFault(Fault fault, uint32_t value)
{
    m_fault = fault;
    m_faultValue = value;
}

void SimCamera::answer(uint16_t command, uint16_t status, const Bytes &payload, const Bytes &data,
                       Clock::time_point due)
{
    Bytes block(kBlock, 0);
    put32(block.data(), kMagic);
    // The length counts the header and payload only; the trailing data block is not included.
    put32(block.data() + 4, static_cast<uint32_t>(kHeader + payload.size()));
    put16(block.data() + 8, command);
    put16(block.data() + 10, status);
    std::copy(payload.begin(), payload.end(), block.begin() + kHeader);
    Bytes trailing = data;

    // Oversize and Stall stay in m_fault for answerWithData(), which clears them itself. Every
    // other fault applies to this one answer and is then cleared.
    const Fault fault = m_fault == Fault::Oversize || m_fault == Fault::Stall ? Fault::None : m_fault;
    if (fault != Fault::None)
        m_fault = Fault::None;
    switch (fault) {
    case Fault::Silent:
        return;
    case Fault::Status:
        // The answer becomes a bare header carrying the fault value as its status, with the
        // payload and any data dropped.
        std::fill(block.begin() + 4, block.end(), 0);
        put32(block.data() + 4, kHeader);
        put16(block.data() + 8, command);
        put16(block.data() + 10, static_cast<uint16_t>(m_faultValue));
        trailing.clear();
        break;
    case Fault::Short:
        block.resize(kShortAnswer);
        trailing.clear();
        break;
    case Fault::Echo:
        put16(block.data() + 8, static_cast<uint16_t>(m_faultValue));
        break;
    case Fault::Truncate:
        // This claims kHeader plus the fault value as the length while the payload bytes stay as
        // they were.
        put32(block.data() + 4, static_cast<uint32_t>(kHeader + m_faultValue));
        break;
    case Fault::Miscount:
        put32(block.data() + kHeader, get32(block.data() + kHeader) + 1);
        break;
    default:
        break;
    }
    // This counts on the most recent log entry, which is the request being handled.
    if (!m_log.empty())
        ++m_log.back().answers;
    append(block, trailing);
    // A due time is never earlier than the last queued one, so the queue stays ordered and
    // takeDueOutput() can stop at the first entry that is not yet due. A default due of {} means
    // the answer is due at once.
    if (!m_output.empty())
        due = std::max(due, m_output.back().due);
    m_output.push_back({due, std::move(block)});
}

void SimCamera::answerWithData(uint16_t command, uint16_t status, const Bytes &data, Clock::time_point due,
                               const Bytes &morePayload)
{
    // answer() sees Fault::None here because the fault is cleared first, so the header goes out
    // unchanged apart from the false length.
    if (m_fault == Fault::Oversize) {
        m_fault = Fault::None;
        // Announces far more than any buffer holds, then sends only a part.
        Bytes payload = dataPayload(kOversizedLength, morePayload);
        answer(command, status, payload, Bytes(kOversizedFiller, 0xA5), due);
        return;
    }
    if (m_fault == Fault::Stall) {
        m_fault = Fault::None;
        // Announces a large block that fits, then stops sending part-way.
        Bytes payload = dataPayload(kStalledLength, morePayload);
        answer(command, status, payload, Bytes(kStalledPart, 0x5A), due);
        return;
    }
    Bytes payload = dataPayload(static_cast<uint32_t>(data.size()), morePayload);
    answer(command, status, payload, data, due);
}

bool SimCamera::hasDueOutput(Clock::time_point now) const
{
    return !m_output.empty() && m_output.front().due <= now;
}

SimCamera::Clock::time_point SimCamera::nextDue() const
{
    // time_point::max() lets the caller wait with no deadline when nothing is queued.
    return m_output.empty() ? Clock::time_point::max() : m_output.front().due;
}

SimCamera::Bytes SimCamera::takeDueOutput(Clock::time_point now)
{
    Bytes out;
    // Because due times never decrease, this takes only the answers at the front of the queue and
    // leaves later ones.
    while (hasDueOutput(now)) {
        append(out, m_output.front().bytes);
        m_output.pop_front();
    }
    return out;
}

void SimCamera::presentSubject(const std::string &subject, uint8_t eye)
{
    m_subject = subject;
    m_subjectEye = eye;
    m_subjectPresent = true;
}

void SimCamera::removeSubject()
{
    m_subjectPresent = false;
}

// Status 3 is what hasResult() checks. The subject is copied, so presenting someone else later
// does not change the captured identity.
void SimCamera::completeCapture()
{
    m_captureStatus = 3;
    m_capturedSubject = m_subject;
    m_capturedEye = m_subjectEye;
}

void SimCamera::abortCapture()
{
    m_captureStatus = 5;
}

// Someone in front of the camera is captured after a number of frames. A
// capture whose frames are read counts them, so a slow reader still sees
// every frame up to the complete one; one that is only polled for its status
// completes once those frames' time has passed.
void SimCamera::advanceCapture(Clock::time_point now)
{
    if (m_captureStatus != 2 || !m_subjectPresent)
        return;
    // With the defaults of 100 ms and 10 frames, a capture that is only polled completes after
    // 1000 ms.
    const auto enough = std::chrono::milliseconds(m_settings.frameIntervalMs * m_settings.completeAfterFrames);
    // The time path applies only while no frame has been read; once frames are read, only their
    // count completes the capture.
    if (m_framesSent >= m_settings.completeAfterFrames || (m_framesSent == 0 && now - m_captureStart >= enough))
        completeCapture();
}

simtemplate::Identity SimCamera::capturedIdentity() const
{
    return {m_capturedSubject, m_capturedEye};
}

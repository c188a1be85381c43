#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "camera/kit/kesawire.h"
#include "simtemplate.h"

// Little-endian words one after another, as the protocol's payloads hold them.
inline std::vector<uint8_t> words(std::initializer_list<uint32_t> values)
{
    std::vector<uint8_t> bytes;
    for (uint32_t value : values) {
        bytes.resize(bytes.size() + 4);
        kesawire::put32(bytes.data() + bytes.size() - 4, value);
    }
    return bytes;
}

// The simulated camera and its firmware: takes the bytes the kit writes and
// queues the answers of the command protocol. It never sends anything that
// was not asked for.
class SimCamera
{
public:
    using Clock = std::chrono::steady_clock;
    using Bytes = std::vector<uint8_t>;

    struct Settings
    {
        uint16_t model = 0xF001;
        uint32_t firmware = 0x30000;
        std::string serialNumber = "SIM0000000000001";
        int frameIntervalMs = 100;
        int completeAfterFrames = 10;
        int imageWidth = 640;
        int imageHeight = 480;
        // A serial camera is asked for its firmware (0x10A1); over USB the
        // driver reports it and the command is not answered.
        bool serialLine = false;
    };

    // One request as it arrived, for the control channel's log.
    struct LogEntry
    {
        uint32_t magic = 0;
        uint32_t totalLength = 0;
        uint16_t command = 0;
        Bytes parameters;            // the announced parameter bytes
        bool restZero = true;        // the block's unused parameter bytes are all zero
        uint32_t dataLength = 0;     // bytes of a data block sent after the first answer
        int answers = 0;             // answer blocks sent
    };

    // Faults that the next command meets, once.
    // Miscount adds one to the answer's first payload word (a count that no
    // longer agrees with the length after it).
    enum class Fault { None, Status, Silent, Short, Echo, Truncate, Miscount, Oversize, Stall };

    // Firmware above this version takes the newer commands' parameters.
    static constexpr uint32_t kNewerFirmware = 0x2001B;

    explicit SimCamera(const Settings &settings);

    void receive(const uint8_t *data, std::size_t length);
    // Answers ready to go out: bytes whose due time has come.
    bool hasDueOutput(Clock::time_point now) const;
    Clock::time_point nextDue() const;
    bool hasOutput() const { return !m_output.empty(); }
    Bytes takeDueOutput(Clock::time_point now);
    // A new connection starts with an empty line in both directions.
    void resetLine();
    // Drops the answers not yet taken / the part of a request not yet handled.
    void dropOutput() { m_output.clear(); }
    void dropInput();

    // Control.
    void presentSubject(const std::string &subject, uint8_t eye);
    void removeSubject();
    void setQuality(uint8_t score1, uint8_t score2) { m_quality[0] = score1; m_quality[1] = score2; }
    void setDistance(float distance) { m_distance = distance; }
    void completeCapture();
    void abortCapture();
    void setFault(Fault fault, uint32_t value = 0);
    void setBadInformationBlock(bool bad) { m_badInformation = bad; }
    // These commands go unanswered until the set is replaced.
    void setIgnoredCommands(const std::set<uint16_t> &commands) { m_ignored = commands; }
    void setModel(uint16_t model) { m_settings.model = model; }
    void setFirmware(uint32_t firmware) { m_settings.firmware = firmware; }
    uint32_t firmware() const { return m_settings.firmware; }
    // Busy for the next rounds busy queries: until then every request is
    // answered KESA_DEV_BUSY. takeBusyWord() is one query: 1 busy, 0 ready.
    void setBusyRounds(int rounds) { m_busyRounds = rounds; }
    uint32_t takeBusyWord();
    uint16_t model() const { return m_settings.model; }
    bool isDualEye() const;
    const std::deque<LogEntry> &log() const { return m_log; }
    void clearLog() { m_log.clear(); }

private:
    struct Request
    {
        uint16_t command;
        const uint8_t *parameters; // 76 bytes
        uint32_t parameterLength;
        const Bytes *data;         // a data block that followed, or null
    };

    void takeBlock(const uint8_t *block);
    uint32_t dataBlockLength(uint16_t command, const uint8_t *parameters) const;
    static bool sendsEmptyDataBlock(uint16_t command);
    void handle(const Request &request);
    void answer(uint16_t command, uint16_t status, const Bytes &payload = {}, const Bytes &data = {},
                Clock::time_point due = {});
    // The data block's length is payload word 0; more payload may follow it.
    void answerWithData(uint16_t command, uint16_t status, const Bytes &data, Clock::time_point due = {},
                        const Bytes &morePayload = {});
    void advanceCapture(Clock::time_point now);
    bool hasResult() const { return m_captureStatus == 3; }
    simtemplate::Identity capturedIdentity() const;
    Bytes informationBlock() const;
    Bytes settingsBlock() const;
    Bytes frameSet();
    Bytes eyeImage(int eyeIndex, int frame) const;
    Bytes resultImages(uint8_t kind, uint8_t format) const;
    Bytes galleryAnswer(uint16_t command, bool withList, Bytes *list) const;
    Bytes identifyMatches(float maxDistance, uint32_t *count) const;

    struct Output
    {
        Clock::time_point due;
        Bytes bytes;
    };

    Settings m_settings;
    Bytes m_input;
    uint32_t m_awaitedData = 0;      // a data block is expected before the command is handled
    uint8_t m_pendingBlock[88] = {};
    std::deque<Output> m_output;
    std::deque<LogEntry> m_log;

    Fault m_fault = Fault::None;
    uint32_t m_faultValue = 0;
    bool m_badInformation = false;
    std::set<uint16_t> m_ignored;
    int m_busyRounds = 0;

    bool m_cameraInitialised = false;
    int m_captureStatus = 0;
    Clock::time_point m_captureStart;
    Clock::time_point m_nextFrame;
    int m_framesSent = 0;
    std::string m_subject;
    uint8_t m_subjectEye = simtemplate::Right;
    bool m_subjectPresent = false;
    std::string m_capturedSubject;
    uint8_t m_capturedEye = simtemplate::Right;
    uint8_t m_quality[2] = {80, 75};
    float m_distance = 0.4f;
    Bytes m_settingsBlock;
    std::map<std::string, std::vector<Bytes>> m_gallery;
};

#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "camera/kit/cameradriverlink.h"
#include "simcamera.h"

// The USB camera's driver side: a node of the camera folder that serves the
// driver link (cameradriverlink.h) for the simulated camera. One connection
// holds the camera; others are turned away with EBUSY.
class SimDriver
{
public:
    using Clock = SimCamera::Clock;
    using Bytes = SimCamera::Bytes;

    SimDriver(SimCamera &camera, uint32_t driverVersion);
    ~SimDriver();
    SimDriver(const SimDriver &) = delete;
    SimDriver &operator=(const SimDriver &) = delete;

    // Creates the node at path and listens; false with errorText on failure.
    bool plug(const std::string &path, std::string *errorText);
    // Removes the node and drops the connection: the camera is gone.
    void unplug();
    bool isPlugged() const { return m_listener >= 0; }
    const std::string &nodePath() const { return m_nodePath; }

    int listenerFd() const { return m_listener; }
    int clientFd() const { return m_client; }
    bool hasReplies() const { return !m_out.empty(); }
    void accept();
    void readClient();
    void writeClient();
    // Moves the camera's answers into the bulk-in pipe and ends a waiting
    // read when it can; the time by which it should run again.
    Clock::time_point pump(Clock::time_point now);

    // The bulk-in pipe halts: reads time out until pipe 0 is reset.
    void halt() { m_halted = true; }
    void setDriverVersion(uint32_t version) { m_driverVersion = version; }
    // One line per driver call, oldest first.
    const std::deque<std::string> &log() const { return m_log; }
    void clearLog() { m_log.clear(); }

private:
    struct PendingRead
    {
        bool active = false;
        uint32_t tag = 0;
        uint32_t wanted = 0;
        Clock::time_point deadline;
    };

    void dropClient();
    void handle(const cameradriverlink::Header &request, const Bytes &input);
    void ioControl(const cameradriverlink::Header &request, const Bytes &input);
    void pipeControl(uint32_t pipe, uint32_t value);
    void reply(const cameradriverlink::Header &request, uint32_t result, const Bytes &output = {});
    void endRead(uint32_t count, uint32_t result);
    uint32_t timeoutMs() const;

    SimCamera &m_camera;
    uint32_t m_driverVersion;
    std::string m_nodePath;
    int m_listener = -1;
    int m_client = -1;
    Bytes m_in;
    Bytes m_out;
    Bytes m_inPipe;          // answers the camera sent that no read has taken yet
    bool m_halted = false;
    uint32_t m_timeoutMs = 0;
    PendingRead m_read;
    std::deque<std::string> m_log;
};

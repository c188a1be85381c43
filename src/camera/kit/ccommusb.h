#pragma once

#include <cstdint>

#include "camera/kit/ccommobj.h"

// A USB camera behind its driver: a node of the camera folder that speaks the
// driver link of cameradriverlink.h. Blocks and data blocks move as the
// link's writes and reads; the driver version, the firmware version, the
// time-out, the pipe resets and the vendor requests are its I/O controls.
class CCommUSB : public CCommObj
{
public:
    ~CCommUSB() override;

    bool init() override { return createWakePipe(); }
    void deinit() override;
    int open(const char *path, const uint32_t *speed) override;
    int write(const void *data, uint32_t length) override;
    int read(void *data, uint32_t length) override;
    int queryState() override;
    bool setTimeout(uint32_t ms) override;
    int control(int kind, int value, KesaBuffer *drain) override;
    int vendorRequest(int direction, uint8_t request, int *value) override;
    // Nothing to do here: after the refused transfer the next one drains the
    // pipe and resets it.
    void drainInput(int, int) override {}

    // The camera's firmware version as its driver reports it.
    int firmwareVersion(uint32_t *version);
    // The time-out the driver last confirmed (0: its default).
    uint32_t driverTimeout() const { return m_driverTimeoutMs; }

private:
    struct Reply
    {
        uint32_t result = 0;  // the driver's errno value, 0 for success
        uint32_t length = 0;  // bytes placed at the output
    };

    // One request and its reply. KESA_OK when a reply came (its result may
    // still be a failure), else why none came.
    int transact(uint32_t code, const void *in, uint32_t inLength, void *out, uint32_t outCapacity,
                 Reply *reply);
    // An I/O control that must succeed with exactly outLength bytes out.
    bool ioControl(uint32_t code, const void *in, uint32_t inLength, void *out, uint32_t outLength);
    int transfer(bool reading, void *data, uint32_t length);
    int readGreeting();
    void resetPipesAfterFailure();
    uint32_t replyWaitMs() const;

    uint32_t m_driverTimeoutMs = 0;
    uint32_t m_nextTag = 1;
};

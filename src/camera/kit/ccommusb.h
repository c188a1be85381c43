#pragma once

#include "camera/kit/ccommobj.h"

// A camera behind a device node of the camera folder (see cameranodes.h). The
// node carries the same block stream as the serial line; the part a USB
// driver would play (driver version, time-out control, pipe reset) is
// answered here.
class CCommUSB : public CCommObj
{
public:
    ~CCommUSB() override;

    // What the node's "driver" reports; opening refuses anything not above
    // kMinimumDriverVersion.
    static constexpr uint32_t kDriverVersion = 0x30100;
    static constexpr uint32_t kMinimumDriverVersion = 0x30000;

    bool init() override { return createWakePipe(); }
    void deinit() override;
    int open(const char *path, const uint32_t *speed) override;
    int write(const void *data, uint32_t length) override;
    int read(void *data, uint32_t length) override;
    int queryState() override;
    bool setTimeout(uint32_t ms) override;
    int control(int kind, int value, KesaBuffer *drain) override;

    uint32_t transferTimeout() const { return m_transferTimeoutMs; }

private:
    void resetPipesAfterFailure();

    uint32_t m_transferTimeoutMs = kDefaultTimeoutMs;
};

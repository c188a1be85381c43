/*
 * Declares the serial-port transport, which adds line setup and a settable read time-out to
 * CCommObj; it has no state query, and its control() accepts every request without doing anything.
 */
#pragma once

#include "camera/kit/ccommobj.h"

// A camera on a serial port: raw 8N1 at the configured speed, optionally with
// hardware flow control.
class CCommUART : public CCommObj
{
public:
    explicit CCommUART(bool flowControl = false);
    ~CCommUART() override;

    bool init() override;
    void deinit() override;
    int open(const char *path, const uint32_t *speed) override;
    int write(const void *data, uint32_t length) override;
    int read(void *data, uint32_t length) override;
    void purgeInput(int, int) override;
    int queryState() override { return KESA_UNSUPPORTED_COMMAND; }
    bool setTimeout(uint32_t ms) override;
    int control(int, int, KesaBuffer *) override { return KESA_OK; }

    uint32_t speed() const { return m_speed; }
    uint32_t readTimeoutConstant() const { return m_readConstantMs; }

private:
    bool configureLine();

    bool m_flowControl;
    uint32_t m_speed = 115200;
    // Both the idle limit and the base deadline of each read.
    uint32_t m_readConstantMs = kDefaultTimeoutMs;
};

/*
 * Drives a camera over a serial line: open locks the node and sets up a raw line, then read and
 * write go through the shared stream loops, with the read time-out taken from setTimeout.
 */
#include "camera/kit/ccommuart.h"

#include <sys/ioctl.h>
#include <termios.h>

#include "camera/kit/serialspeed.h"

namespace {

// Writes get a fixed 2000 ms plus 1 ms per byte, whatever the command time-out is.
constexpr uint32_t kWriteConstantMs = 2000;

} // namespace

CCommUART::CCommUART(bool flowControl)
    : m_flowControl(flowControl)
{
}

CCommUART::~CCommUART()
{
    deinit();
}

bool CCommUART::init()
{
    m_speed = 115200;
    // Without the wake pipe, close() cannot interrupt a waiting transfer.
    return createWakePipe();
}

void CCommUART::deinit()
{
    if (isOpen())
        close();
    closeWakePipe();
}

int CCommUART::open(const char *path, const uint32_t *speed)
{
    // A null speed means 115200.
    m_speed = speed ? *speed : 115200;
    if (isOpen())
        close();
    int result = openNode(path, KESA_DEVICE_NOT_FOUND);
    if (result != KESA_OK)
        return result;
    if (!configureLine()) {
        close();
        return KESA_DEVICE_OPEN_FAILED;
    }
    return KESA_OK;
}

bool CCommUART::configureLine()
{
    termios line{};
    if (::tcgetattr(handle(), &line) != 0)
        return false;
    ::cfmakeraw(&line);
    line.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
    line.c_cflag |= CS8 | CLOCAL | CREAD;
    if (m_flowControl)
        line.c_cflag |= CRTSCTS;
    line.c_iflag &= ~(IXON | IXOFF | IXANY);
    // VMIN and VTIME of 0 make read return at once, so all timing is left to readStream's poll
    // loop.
    line.c_cc[VMIN] = 0;
    line.c_cc[VTIME] = 0;
    speed_t standard = standardSpeedCode(m_speed);
    if (standard != 0 && ::cfsetspeed(&line, standard) != 0)
        return false;
    if (::tcsetattr(handle(), TCSANOW, &line) != 0)
        return false;
    // A speed with no standard code is applied through setCustomSpeed only after the other
    // attributes are in force.
    if (standard == 0 && !setCustomSpeed(handle(), m_speed))
        return false;
    // DTR off and the modem status are what a real port expects; a
    // pseudo-terminal has neither, so both are best effort.
    int dtr = TIOCM_DTR;
    ::ioctl(handle(), TIOCMBIC, &dtr);
    int modemStatus = 0;
    ::ioctl(handle(), TIOCMGET, &modemStatus);
    return true;
}

int CCommUART::write(const void *data, uint32_t length)
{
    return writeStream(data, length, kWriteConstantMs);
}

int CCommUART::read(void *data, uint32_t length)
{
    return readStream(data, length, m_readConstantMs);
}

void CCommUART::purgeInput(int, int)
{
    if (isOpen())
        ::tcflush(handle(), TCIFLUSH);
}

bool CCommUART::setTimeout(uint32_t ms)
{
    // 0 stands for the transport default of 3000 ms.
    m_readConstantMs = ms == 0 ? kDefaultTimeoutMs : ms;
    return true;
}

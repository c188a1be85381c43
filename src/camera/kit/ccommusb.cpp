#include "camera/kit/ccommusb.h"

#include <termios.h>

#include "camera/kit/kesabuffer.h"

namespace {

bool failedTransfer(int result)
{
    return result == KESA_DEVICE_IO_FAILED || result == KESA_DEVICE_IO_TIMEOUT
        || result == KESA_DEVICE_IO_DATA_INVALID;
}

} // namespace

CCommUSB::~CCommUSB()
{
    deinit();
}

void CCommUSB::deinit()
{
    if (isOpen())
        close();
    closeWakePipe();
}

int CCommUSB::open(const char *path, const uint32_t *)
{
    if (isOpen())
        close();
    int result = openNode(path, KESA_DEVICE_OPEN_FAILED);
    if (result != KESA_OK)
        return result;
    // A node that is a terminal must pass the blocks untouched.
    termios line{};
    if (::tcgetattr(handle(), &line) == 0) {
        ::cfmakeraw(&line);
        line.c_cc[VMIN] = 0;
        line.c_cc[VTIME] = 0;
        if (::tcsetattr(handle(), TCSANOW, &line) != 0) {
            close();
            return KESA_DEVICE_IO_FAILED;
        }
    }
    if (kDriverVersion <= kMinimumDriverVersion) {
        close();
        return KESA_VERSION_INCOMPATIBLE;
    }
    setLastTransferResult(KESA_OK);
    return KESA_OK;
}

int CCommUSB::write(const void *data, uint32_t length)
{
    if (failedTransfer(lastTransferResult()))
        resetPipesAfterFailure();
    int result = writeStream(data, length, m_transferTimeoutMs);
    setLastTransferResult(result);
    return result;
}

int CCommUSB::read(void *data, uint32_t length)
{
    if (failedTransfer(lastTransferResult()))
        resetPipesAfterFailure();
    int result = readStream(data, length, m_transferTimeoutMs);
    setLastTransferResult(result);
    return result;
}

// What is left of a failed exchange would otherwise be read as the next
// answer: drop it with short reads, then reset both pipes.
void CCommUSB::resetPipesAfterFailure()
{
    setTimeout(1);
    uint8_t scratch[1024];
    while (readStream(scratch, sizeof scratch, m_transferTimeoutMs) == KESA_OK) {
    }
    setTimeout(timeoutMs());
    control(0, 3, nullptr);
    control(1, 3, nullptr);
}

int CCommUSB::queryState()
{
    return isOpen() ? KESA_OK : KESA_DEVICE_NOT_OPEN;
}

bool CCommUSB::setTimeout(uint32_t ms)
{
    if (!isOpen())
        return false;
    m_transferTimeoutMs = ms == 0 ? kDefaultTimeoutMs : ms;
    return true;
}

int CCommUSB::control(int kind, int, KesaBuffer *drain)
{
    if (!isOpen())
        return KESA_DEVICE_NOT_OPEN;
    if (kind == 4)
        return KESA_OK;
    if (kind < 0 || kind > 3)
        return KESA_INVALID_PARAMETER;
    if (drain && drain->data && setTimeout(1)) {
        drain->used = drain->capacity;
        readStream(drain->data, drain->used, m_transferTimeoutMs);
        setTimeout(timeoutMs());
    }
    // Without a real pipe there is nothing more to reset: the input is empty.
    return KESA_OK;
}

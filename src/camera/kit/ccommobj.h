#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "camera/kit/kesatypes.h"

struct KesaBuffer;

// A transport of the camera kit: moves the protocol's blocks to and from one
// camera over a file descriptor. Results are _KesaResult_ codes.
//
// Every blocking wait also watches a wake pipe, so close() from another thread
// ends a read or write that waits at once (with KESA_DEVICE_IO_FAILED).
class CCommObj
{
public:
    CCommObj() = default;
    CCommObj(const CCommObj &) = delete;
    CCommObj &operator=(const CCommObj &) = delete;
    virtual ~CCommObj();

    virtual bool init() = 0;
    virtual void deinit() = 0;
    virtual int open(const char *path, const uint32_t *speed) = 0;
    virtual int close();
    virtual int write(const void *data, uint32_t length) = 0;
    virtual int read(void *data, uint32_t length) = 0;
    virtual void purgeInput(int, int) {}
    virtual int queryState() = 0;
    virtual bool setTimeout(uint32_t ms) = 0;
    virtual int control(int kind, int value, KesaBuffer *drain) = 0;
    virtual int vendorRequest(int direction, uint8_t request, int *value);

    bool isOpen() const { return m_handle >= 0; }
    int handle() const { return m_handle; }
    const std::string &name() const { return m_name; }
    uint32_t blockSize() const { return KESA_BLOCK_SIZE; }

    // The command time-out the device object sets before each request
    // (0: the transport's default).
    uint32_t timeoutMs() const { return m_timeoutMs; }
    bool setCommandTimeout(uint32_t ms);

    int lastTransferResult() const { return m_lastTransferResult; }
    void setLastTransferResult(int result) { m_lastTransferResult = result; }

    // Reads and drops input until none has come for quietMs (at most limitMs
    // in all): what is left of an answer the kit refused to take.
    virtual void drainInput(int quietMs, int limitMs);

protected:
    // Read and write deadlines: constantMs plus perByteMs for every byte of
    // the transfer, and a read also ends when no byte has come for constantMs.
    int readStream(void *data, uint32_t length, uint32_t constantMs);
    int writeStream(const void *data, uint32_t length, uint32_t constantMs);

    // open() with an exclusive lock on the node. notFoundResult is the answer
    // when the path does not exist; a node locked elsewhere is access denied.
    int openNode(const char *path, int notFoundResult);
    // Takes fd, opened on path, as the transport's handle. A socket is
    // written without raising SIGPIPE when its peer has gone.
    void adoptHandle(int fd, const char *path, bool isSocket);
    bool createWakePipe();
    void closeWakePipe();
    void releaseHandle();

    static constexpr uint32_t kDefaultTimeoutMs = 3000;

private:
    void wake();
    void clearWake();
    int waitFor(short events, int timeoutMs);

    int m_handle = -1;
    bool m_isSocket = false;
    std::string m_name;
    uint32_t m_timeoutMs = 0;
    int m_lastTransferResult = KESA_OK;
    int m_wakeRead = -1;
    int m_wakeWrite = -1;
    std::mutex m_ioMutex; // held by a transfer; close() takes it after waking it
};

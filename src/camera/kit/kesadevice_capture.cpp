// The device's capture operations and its capture thread.
#include "camera/kit/kesadevice.h"

#include <chrono>
#include <cstring>
#include <exception>
#include <thread>

#include "camera/kit/kesawire.h"

using namespace kesawire;

namespace {

// Command codes of the capture exchanges. Each is sent through exchange or exchangeRead while
// m_lock is held.
constexpr uint16_t kCmdInitCamera = 0x2003;
constexpr uint16_t kCmdDeinitCamera = 0x2007;
constexpr uint16_t kCmdStartCapture = 0x2009;
constexpr uint16_t kCmdStopCapture = 0x200A;
constexpr uint16_t kCmdCaptureStatus = 0x200E;
constexpr uint16_t kCmdCaptureFrames = 0x200F;
// Bytes ahead of the pixels in a frame-set answer. The status is at 0, the format at 1, the width
// as a 32-bit word at 2 and the height at 6.
constexpr uint32_t kFrameHeader = 10;
// Pause between status polls once the camera streams no frames. While streaming, the thread only
// yields between frames.
constexpr int kStatusPollMs = 30;
// How long startCapture waits for a new capture thread to signal that it has read its run number.
constexpr int kThreadReadyMs = 5000;
// Larger sizes are no camera's: refuse them before sizing buffers by them.
constexpr uint32_t kMaxImageSide = 4096;

} // namespace

// If the camera is already initialised, it is deinitialised first, and only an I/O failure from
// that stops the call. Other results fall through to a fresh init. The answer carries width and
// height as two 32-bit words, and the buffers are sized from them. For example, a 640x480 camera
// gets a frame buffer of 640*480*2+10 = 614410 bytes.
int KesaDevice::initCamera(int *width, int *height)
{
    // The capture thread is waited for before the lock is taken.
    if (m_capturing.load())
        stopCapture();
    std::lock_guard lock(m_lock);
    if (!isOpen())
        return KESA_DEVICE_NOT_OPEN;
    try {
        if (m_cameraInitialised) {
            const int result = deinitCamera();
            if (result == KESA_DEVICE_IO_FAILED)
                return result;
        }
        const int result = exchange(kCmdInitCamera, 0, 8);
        if (result != KESA_OK)
            return result;
        const uint32_t w = get32(payload());
        const uint32_t h = get32(payload() + 4);
        // Zero or oversized sides are refused before any buffer is sized. This keeps the largest
        // frame buffer at 4096*4096*2+10 bytes, well inside 32 bits.
        if (w == 0 || h == 0 || w > kMaxImageSide || h > kMaxImageSide)
            return KESA_DEVICE_IO_DATA_INVALID;
        if (width)
            *width = static_cast<int>(w);
        if (height)
            *height = static_cast<int>(h);
        // If any reservation fails, the initialised flag stays false (deinitCamera cleared it), so
        // a later initCamera runs the whole sequence again.
        if (!m_listBuffer.reserve(kListBufferSize) || !m_templateBuffer.reserve(0x7E00)
            || !m_frameBuffer.reserve(w * h * 2 + kFrameHeader)
            || !reserveImageBuffers(static_cast<int>(w), static_cast<int>(h))
            || !m_bulkBuffer.reserve(kBulkBufferSize))
            return KESA_MEMORY_ALLOCATION_FAILED;
        // The image size and the flag are set only after every check and reservation has passed.
        setImageSize(static_cast<int>(w), static_cast<int>(h));
        m_cameraInitialised = true;
        return KESA_OK;
    } catch (const std::exception &) {
        // A standard exception from the exchange or the reservations becomes a result code instead
        // of leaving the function.
        return KESA_UNEXPECTED_ERROR;
    }
}

// Any running capture is stopped before the lock is taken, because stopCapture waits for the
// capture thread, which needs the lock.
int KesaDevice::deinitCamera()
{
    if (!isOpen())
        return KESA_DEVICE_NOT_OPEN;
    if (!m_cameraInitialised)
        return KESA_SE_NOT_INIT;
    if (m_capturing.load())
        stopCapture();
    std::lock_guard lock(m_lock);
    // Cleared before the exchange, so even a failed deinit leaves the camera counted as
    // uninitialised, and initCamera must run again.
    m_cameraInitialised = false;
    return exchange(kCmdDeinitCamera, 0, 0);
}

// The accepted ranges are: mode 1 to 2, count 1 to 60000 (sent as 16 bits), level 1 to 3, and
// operation 1, or 2 only on newer firmware. The eye subtype may be 0 to 3 on a dual-eye camera and
// must be 0 otherwise. The checks run only after any earlier capture has ended.
int KesaDevice::startCapture(int mode, int count, int level, int operation, int eyeSubtype, uint8_t flag,
                             KesaCaptureCallback callback, void *context)
{
    // A capture still polling is ended first; its thread is waited for
    // outside the lock, since it needs the lock to finish its poll. From the
    // callback the thread is the caller's own and is not waited for.
    if (!m_captureThread.isCurrentThread()) {
        if (m_capturing.load())
            stopCapture();
        // Waits for the thread of an earlier capture, even one that ended by itself, so that two
        // capture threads never run at once.
        m_captureThread.stop();
    }
    std::lock_guard lock(m_lock);
    if (!isOpen())
        return KESA_DEVICE_NOT_OPEN;
    if (!m_cameraInitialised)
        return KESA_SE_NOT_INIT;
    // Checked again under the lock: when called from the callback the block above was skipped, so
    // a capture restarted from there ends the current one here.
    if (m_capturing.load())
        stopCapture();
    const bool operationValid = operation == 1 || (operation == 2 && hasNewerFirmware());
    const bool eyeValid = m_dualEye ? eyeSubtype >= 0 && eyeSubtype <= 3 : eyeSubtype == 0;
    if (!operationValid || level < 1 || level > 3 || count < 1 || count > 60000 || mode < 1 || mode > 2
        || !eyeValid)
        return KESA_INVALID_PARAMETER;
    try {
        m_captureMode = mode;
        m_captureOperation = operation;
        m_eyeSubtype = eyeSubtype;
        m_captureFlag = flag ? 1 : 0;
        m_callback = callback;
        m_callbackContext = context;
        // Frames are asked for until the camera answers a frame request with
        // KESA_DEV_FUNCTION_DISABLED. runCapture then switches to polling the status alone.
        m_streaming.store(true);
        m_captureStatus.store(0);
        // Seven parameter bytes: mode at 0, the 16-bit count at 1, level at 3, operation at 4, the
        // flag (0 or 1) at 5 and the eye subtype at 6.
        uint8_t *p = parameters();
        p[0] = static_cast<uint8_t>(mode);
        put16(p + 1, static_cast<uint16_t>(count));
        p[3] = static_cast<uint8_t>(level);
        p[4] = static_cast<uint8_t>(operation);
        p[5] = m_captureFlag;
        p[6] = static_cast<uint8_t>(eyeSubtype);
        const int result = exchange(kCmdStartCapture, 7, 0);
        if (result != KESA_OK)
            return result;
        // Set only after the camera accepted the start. A failed start therefore leaves
        // stopCapture returning KESA_SE_STARTSTOP_CAPTURE_FAILED.
        m_capturing.store(true);
        if (callback) {
            // The new run number makes a loop of the previous run that is still on the stack (when
            // restarted from its callback) end, and skip its final abort report.
            ++m_captureRun;
            // Without a callback no thread runs, and the caller fetches frames with captureFrames
            // or the status with pollCaptureStatus.
            if (!m_captureThread.start(&KesaDevice::captureThreadEntry, this)
                || !m_captureThread.waitReady(kThreadReadyMs)) {
                // A thread that fails to start or to signal readiness ends the capture on the
                // camera too, so the camera is not left capturing with no one reading.
                stopCapture();
                return KESA_THREAD_FAILED;
            }
        }
        return KESA_OK;
    } catch (const std::exception &) {
        return KESA_UNEXPECTED_ERROR;
    }
}

// Safe to call from the callback. The final stop then returns at once, and the loop ends after the
// callback returns because isRunning is false.
int KesaDevice::stopCapture()
{
    // Told before the lock is taken: the thread takes the lock again at once
    // between frames, and ends after its current poll instead.
    if (m_capturing.load())
        m_captureThread.setRunning(false);
    int result;
    {
        std::lock_guard lock(m_lock);
        if (!m_cameraInitialised)
            return KESA_SE_NOT_INIT;
        if (!m_capturing.load())
            return KESA_SE_STARTSTOP_CAPTURE_FAILED;
        // Cleared under the lock before the stop exchange. captureFrames then answers
        // KESA_SE_NO_FRAME_AVAILABLE, and the capture counts as stopped even if the exchange
        // fails.
        m_capturing.store(false);
        m_captureThread.setRunning(false);
        result = exchange(kCmdStopCapture, 0, 0);
    }
    // Waiting happens after the lock is released, because the thread may be blocked on the lock to
    // finish its current poll.
    m_captureThread.stop(); // returns at once on the capture thread itself
    return result;
}

// Image records point into m_frameBuffer and stay valid until the next frame request. For example,
// on a dual-eye camera with subtype 0 and 640x480 eyes, the answer needs at least 10+307200*2
// bytes, and the second image starts at offset 307210.
int KesaDevice::captureFrames(KesaImage **frames, int *count, int *status)
{
    std::lock_guard lock(m_lock);
    if (!m_capturing.load()) {
        // The records are cleared, so a caller that still holds m_frames sees no image from an
        // earlier set once capture has ended.
        std::memset(m_frames, 0, sizeof m_frames);
        return KESA_SE_NO_FRAME_AVAILABLE;
    }
    if (!frames || !count)
        return KESA_INVALID_PARAMETER;
    uint32_t length = 0;
    int result = exchangeRead(kCmdCaptureFrames, 0, 12, m_frameBuffer, &length);
    if (result != KESA_OK)
        return result;
    const uint8_t *set = m_frameBuffer.data;
    const int eyes = m_dualEye ? 2 : 1;
    if (length < kFrameHeader)
        return KESA_DEVICE_IO_DATA_INVALID;
    const uint32_t width = get32(set + 2);
    const uint32_t height = get32(set + 6);
    // Computed in 64 bits, so width*height*delivered cannot wrap before it is compared with the
    // received length.
    const uint64_t eyeBytes = uint64_t(width) * height;
    // A single-eye or one-eye subtype answer carries one image, else two.
    const int delivered = m_dualEye && m_eyeSubtype != 1 && m_eyeSubtype != 2 ? 2 : 1;
    if (width > kMaxImageSide || height > kMaxImageSide || kFrameHeader + eyeBytes * delivered > length)
        return KESA_DEVICE_IO_DATA_INVALID;
    std::memset(m_frames, 0, sizeof m_frames);
    auto fill = [&](KesaImage &image, uint32_t offset) {
        image.imageKind = 0;
        image.imageFormat = set[1];
        image.width = static_cast<int32_t>(width);
        image.height = static_cast<int32_t>(height);
        image.data = m_frameBuffer.data + offset;
        image.size = static_cast<int32_t>(eyeBytes);
    };
    // Subtype 2 fills only the second slot and subtype 1 only the first. *count is still the eye
    // count, so on a dual-eye camera one record can be all zero.
    if (m_dualEye && m_eyeSubtype == 2) {
        fill(m_frames[1], kFrameHeader);
    } else {
        fill(m_frames[0], kFrameHeader);
        if (m_dualEye && m_eyeSubtype != 1)
            fill(m_frames[1], kFrameHeader + static_cast<uint32_t>(eyeBytes));
    }
    *frames = m_frames;
    *count = eyes;
    // The first byte of the answer is the capture status that runCapture compares against
    // KESA_CAPTURE_COMPLETE and KESA_CAPTURE_ABORTED.
    if (status)
        *status = set[0];
    return KESA_OK;
}

// Does not check m_capturing, so the status can be read after capture has ended.
int KesaDevice::pollCaptureStatus(int *status)
{
    std::lock_guard lock(m_lock);
    const int result = exchange(kCmdCaptureStatus, 0, 1);
    if (result == KESA_OK && status)
        *status = payload()[0];
    return result;
}

// Entry point with the plain void* signature that the thread start takes; the device pointer comes
// back as its argument.
void KesaDevice::captureThreadEntry(void *device)
{
    static_cast<KesaDevice *>(device)->runCapture();
}

// The callback gets no frames, a count of 0 and no error, only the status.
void KesaDevice::reportStatus(int status)
{
    if (m_callback)
        m_callback(m_callbackContext, nullptr, 0, &status, nullptr);
}

// Streams frames (or polls the status where the camera has no frames) until
// the capture completes, aborts, fails or is stopped. The lock is held for
// one poll at a time, and never while the callback runs.
void KesaDevice::runCapture()
{
    // The run number is read before readiness is signalled, so startCapture's wait returns only
    // after this thread knows which run it belongs to.
    const unsigned run = m_captureRun.load();
    m_captureThread.signalReady();
    int lastReported = 0;
    // The loop ends on stopCapture, on a new startCapture (a new run number) or when the device is
    // closed.
    auto goOn = [&] { return m_captureThread.isRunning() && m_captureRun.load() == run && isOpen(); };
    while (goOn()) {
        int result = KESA_OK;
        // Starts from the last stored status, so a frame request that fails before reading one
        // keeps the previous value.
        int status = m_captureStatus.load();
        bool polled = false;
        if (m_streaming.load()) {
            KesaImage *frames = nullptr;
            int count = 0;
            result = captureFrames(&frames, &count, &status);
            if (result == KESA_OK) {
                m_captureStatus.store(status);
                int reported = status;
                // The status pointer is passed only when the status changed, so the callback sees
                // each status once, while frames are passed on every request.
                const bool changed = status != lastReported;
                if (changed)
                    lastReported = status;
                if (m_callback)
                    m_callback(m_callbackContext, frames, count, changed ? &reported : nullptr, nullptr);
            } else if (result == KESA_SE_NO_FRAME_AVAILABLE || result == KESA_DEV_FUNCTION_DISABLED) {
                // Streaming stays off for the rest of this capture, and later turns only poll the
                // status.
                if (result == KESA_DEV_FUNCTION_DISABLED)
                    m_streaming.store(false);
                result = pollCaptureStatus(&status);
                polled = true;
            }
        } else {
            result = pollCaptureStatus(&status);
            polled = true;
        }
        // On any other failure the loop ends, and the callback gets the code through its last
        // argument. The abort report below may follow.
        if (result != KESA_OK) {
            m_captureThread.setRunning(false);
            int failure = result;
            if (m_callback)
                m_callback(m_callbackContext, nullptr, 0, nullptr, &failure);
            break;
        }
        if (polled) {
            m_captureStatus.store(status);
            if (status != lastReported) {
                lastReported = status;
                reportStatus(status);
            }
        }
        // A complete or aborted status ends the loop. A polling loop sleeps, so that it does not
        // keep m_lock and the camera busy.
        if (status == KESA_CAPTURE_COMPLETE || status == KESA_CAPTURE_ABORTED)
            m_captureThread.setRunning(false);
        else if (!m_streaming.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(kStatusPollMs));
        else
            std::this_thread::yield(); // let a waiting caller take the lock between frames
    }
    // A capture started again from the callback reports for itself.
    if (m_captureRun.load() != run)
        return;
    // A stored status at or below KESA_CAPTURE_CAPTURING means the loop ended before the camera
    // finished (stopped, failed or closed). The run is recorded as aborted and reported once,
    // unless that was the last status reported.
    if (m_captureStatus.load() <= KESA_CAPTURE_CAPTURING) {
        m_captureStatus.store(KESA_CAPTURE_ABORTED);
        if (lastReported != KESA_CAPTURE_ABORTED)
            reportStatus(KESA_CAPTURE_ABORTED);
    }
}

#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "camera/kit/ccommobj.h"
#include "camera/kit/kesabuffer.h"
#include "camera/kit/kesatypes.h"
#include "camera/kit/kesaworkerthread.h"

// One open camera: its transport, its lock, the request and response blocks
// of the command protocol and the buffers its answers are read into. Every
// operation that talks to the camera takes the lock for its whole exchange,
// so blocks of two commands never interleave on the wire. The lock is
// re-entrant: an operation may call another one.
//
// Results point into the device's buffers and stay valid until the next call.
class KesaDevice
{
public:
    static constexpr uint32_t kListBufferSize = 360396;   // 10,011 matches of 36 bytes
    static constexpr uint32_t kTemplateBufferSize = 0xAB000;
    static constexpr uint32_t kBulkBufferSize = 0xAB000;
    static constexpr uint32_t kNewerFirmware = 0x2001B;   // newer firmware: above this
    static constexpr uint32_t kBusyCheckFirmware = 0x40000;

    KesaDevice();
    KesaDevice(const KesaDevice &) = delete;
    KesaDevice &operator=(const KesaDevice &) = delete;
    ~KesaDevice();

    // Lifecycle. prepare() picks the transport from the configuration, which
    // the device keeps for open and for the settings checks.
    bool prepare(const KesaSdkConfig &config);
    int open(const char *path);
    int close();
    void destroy();
    int reset(int kind);

    bool isOpen() const { return m_transport && m_transport->isOpen(); }
    CCommObj *transport() const { return m_transport.get(); }
    std::recursive_mutex &mutex() { return m_lock; }
    const KesaSdkConfig &config() const { return m_config; }
    bool isSerial() const { return m_config.commStandard == KESA_COMM_SERIAL; }

    uint32_t firmwareVersion() const { return m_firmwareVersion; }
    bool hasNewerFirmware() const { return m_firmwareVersion > kNewerFirmware; }
    bool isDualEye() const { return m_dualEye; }
    void setDualEye(bool dualEye) { m_dualEye = dualEye; }
    // The open-device slot and the product ID it was opened with (0 on serial).
    int slot() const { return m_slot; }
    void setSlot(int slot, uint16_t productId);

    // The exchange shapes. Parameters are written into parameters() before
    // send(); unused parameter bytes are zeroed. Each returns at the first
    // failing step with its code; statuses 0x3007 and 0x3008 count as success
    // and are returned as they are.
    int send(uint16_t command, uint32_t parameterLength);
    int receive(uint16_t command, uint32_t minPayload);
    int exchange(uint16_t command, uint32_t parameterLength, uint32_t minPayload);
    // The camera's first answer is read also when there is no data (length 0).
    int exchangeWithData(uint16_t command, uint32_t parameterLength, uint32_t minPayload,
                         const void *data, uint32_t length);
    // The answer's data block, announced in payload word 0, goes into buffer.
    // An announced length beyond the buffer's capacity (or beyond limit, when
    // given) is drained and answered KESA_DEVICE_IO_DATA_INVALID.
    int exchangeRead(uint16_t command, uint32_t parameterLength, uint32_t minPayload,
                     KesaBuffer &buffer, uint32_t *length);
    int exchangeWriteRead(uint16_t command, uint32_t parameterLength, uint32_t minPayload,
                          const void *data, uint32_t dataLength, KesaBuffer &buffer, uint32_t *length);
    // Reads length bytes announced by the last answer into buffer, with the
    // same check; for answers whose length is not payload word 0.
    int readDataBlock(KesaBuffer &buffer, uint32_t length);

    // Statuses whose answer carries data: success, and one eye's result unusable.
    static bool deliversData(int status)
    {
        return status == KESA_OK || status == KESA_SE_RIGHT_FRAME_UNQUALIFIED
            || status == KESA_SE_LEFT_FRAME_UNQUALIFIED;
    }

    uint8_t *parameters() { return m_request + 12; }
    const uint8_t *payload() const { return m_response + 12; }
    uint32_t payloadLength() const;
    uint16_t responseStatus() const;

    // The command time-out (0: the transport's default), used from the next send.
    void setCommandTimeout(uint32_t ms) { m_commandTimeoutMs = ms; }
    uint32_t commandTimeout() const { return m_commandTimeoutMs; }

    // Operations outside capture and identification, one per kit function.
    uint16_t modelCode();
    int deviceInfo(KesaDeviceInfo *info);
    int getSettings(KesaDeviceSettings *settings);
    int setSettings(const KesaDeviceSettings *settings);
    int setCaptureOption(uint8_t value);
    int enrollTemplate(const char *enrolleeId, const KesaData *tpl);
    int enrollTemplateEx(const char *enrolleeId, const KesaData *tpl);
    int removeEnrollee(const char *enrolleeId);
    int verifyEnrollee(const char *enrolleeId, float *distance);
    int compareTemplate(const KesaData *tpl, float *distance, bool extended);
    int outputChannel(int channel, int state, uint32_t duration);
    int outputChannelPeriodic(int channel, int state, uint32_t period, uint32_t duration);
    int cmd4005(uint8_t a, int b);
    int cmd1010(int a, int b);
    int cmd100C(const KesaData *a, const KesaData *b);
    int cmd100D(const KesaData *in);
    int cmd100E(const KesaData *in);
    int cmd100F(KesaData *out);
    int cmd2010();
    int cmd3006(const KesaData *in, KesaData *out);
    int cmd3007(const KesaData *in, KesaRecord24 *out);
    int cmd3019(const char *enrolleeId, KesaData *out);
    int cmd301E(const KesaData *in, const char *enrolleeId, KesaData *out);
    int cmd3021(const char *enrolleeId, KesaRecord24 *out);
    int identifierCommand(uint16_t command, const char *enrolleeId);           // 0x8007, 0x9002, 0x9003
    int identifierValueCommand(uint16_t command, const char *enrolleeId, uint8_t value); // 0x9001, 0x9004
    int cmd8016();
    int plainCommand(uint16_t command);                                         // 0x9005 to 0x9007

    // Capture and identification. Each takes the lock for its exchange only;
    // the capture thread polls between the caller's operations.
    int initCamera(int *width, int *height);
    int deinitCamera();
    int startCapture(int mode, int count, int level, int operation, int eyeSubtype, uint8_t flag,
                     KesaCaptureCallback callback, void *context);
    int stopCapture();
    int captureFrames(KesaImage **frames, int *count, int *status);
    int pollCaptureStatus(int *status);
    int resultImages(int imageKind, int imageFormat, uint8_t compressionValue, KesaImage **images, int *count);
    int resultImagesEx(int imageKind, int imageFormat, uint8_t compressionValue, const KesaData *extra,
                       KesaData **images, int *count);
    // 0x2014, or 0x2015 with an extra block (null, or data with a size above 0).
    int codedRecord(int recordKind, int imageFormat, int imageKind, uint8_t compressionValue, int eyeSubtype,
                    const KesaData *extra, KesaData *out, bool withExtra);
    int resultQuality(KesaQuality **quality, int *count);
    int resultTemplate(KesaData *tpl);
    // 0x8003 (kind ignored), 0x8004 with a kind, 0x9008.
    int galleryInfo(uint16_t command, int kind, char ***enrolleeIds, int *count, int *value1, int *value2);
    int identify(float maxDistance, KesaMatch **matches, int *count);
    bool isCapturing() const { return m_capturing.load(); }
    int captureStatus() const { return m_captureStatus.load(); }

    // Capture state shared with the capture operations.
    bool isCameraInitialised() const { return m_cameraInitialised; }
    void setCameraInitialised(bool initialised) { m_cameraInitialised = initialised; }
    int imageWidth() const { return m_imageWidth; }
    int imageHeight() const { return m_imageHeight; }
    void setImageSize(int width, int height)
    {
        m_imageWidth = width;
        m_imageHeight = height;
    }

    // The two-record result arrays handed to callers (right eye first), and
    // the capture thread, for the capture operations.
    KesaImage *images() { return m_images; }
    KesaData *resultData() { return m_resultData; }
    KesaQuality *qualities() { return m_qualities; }
    KesaWorkerThread &captureThread() { return m_captureThread; }

    // Buffers, reserved by prepare() and only ever grown.
    KesaBuffer &frameBuffer() { return m_frameBuffer; }
    KesaBuffer &imageBuffer(int eye) { return m_imageBuffers[eye]; }
    KesaBuffer &listBuffer() { return m_listBuffer; }
    KesaBuffer &templateBuffer() { return m_templateBuffer; }
    KesaBuffer &bulkBuffer() { return m_bulkBuffer; }
    bool reserveImageBuffers(int width, int height);

private:
    static void captureThreadEntry(void *device);
    void runCapture();
    void reportStatus(int status);
    int unpackResultImage(uint32_t offset, uint32_t length, KesaImage *image, uint32_t *next) const;
    int unpackDataEntry(uint32_t offset, uint32_t length, KesaData *entry, uint32_t *next) const;
    int splitIdentifierList(uint32_t length, uint32_t count, char ***enrolleeIds);
    int openLocked(const char *path);
    void busyCheck();
    int readFirmwareVersion();
    int rejectOversized();
    // Writes a checked identifier at offset; the parameter length, 0 when invalid.
    uint32_t writeIdentifier(uint32_t offset, const char *enrolleeId);
    static void deliver(int result, const KesaBuffer &buffer, uint32_t length, KesaData *out);
    int readDataOut(uint16_t command, uint32_t parameterLength, KesaBuffer &buffer, KesaData *out);
    int unpackRecord24(int result, KesaRecord24 *out);
    int distanceExchange(uint16_t command, uint32_t parameterLength, const void *data, uint32_t length,
                         float *distance);

    std::recursive_mutex m_lock;
    uint8_t m_request[KESA_BLOCK_SIZE] = {};
    uint8_t m_response[KESA_BLOCK_SIZE] = {};
    KesaBuffer m_frameBuffer;
    KesaImage m_images[2] = {};
    KesaData m_resultData[2] = {};
    KesaQuality m_qualities[2] = {};
    KesaBuffer m_listBuffer;
    KesaBuffer m_templateBuffer;
    KesaBuffer m_imageBuffers[2];
    KesaBuffer m_bulkBuffer;
    int m_imageWidth = 640;
    int m_imageHeight = 480;
    bool m_cameraInitialised = false;
    std::atomic<bool> m_capturing{false};
    std::atomic<bool> m_streaming{false};
    std::atomic<int> m_captureStatus{0};
    std::atomic<unsigned> m_captureRun{0};    // which capture thread may go on polling
    int m_captureMode = 0;
    int m_captureOperation = 0;
    int m_eyeSubtype = 0;
    uint8_t m_captureFlag = 0;
    KesaCaptureCallback m_callback = nullptr;
    void *m_callbackContext = nullptr;
    KesaImage m_frames[2] = {};
    KesaWorkerThread m_captureThread;
    std::unique_ptr<CCommObj> m_transport;
    KesaSdkConfig m_config = {KESA_COMM_USB, 0, 115200, 0, 0};
    uint32_t m_firmwareVersion = 0;
    uint32_t m_commandTimeoutMs = 0;
    bool m_dualEye = false;
    int m_slot = -1;
    uint16_t m_productId = 0;
    bool m_prepared = false;
};

// The kit's per-device functions: a handle lookup, then the device's operation.
#include "camera/kit/kesasdk.h"

#include "camera/kit/kesadevice.h"
#include "camera/kit/kesasdkstate.h"

namespace {

// Command codes passed to galleryInfo; the three gallery queries here differ only by code and
// kind.
constexpr uint16_t kCmdGalleryInfo = 0x8003;
constexpr uint16_t kCmdGalleryList = 0x8004;
// This code is always sent with kind 0, which Kesa_Cmd8004Kind refuses for its own code.
constexpr uint16_t kCmdGalleryList0 = 0x9008;

// Runs operation on the device behind handle; KESA_INVALID_HANDLE when there is none.
template <typename Operation>
int onDevice(KesaHandle handle, Operation operation)
{
    // The handle is validated here, and any further argument checks happen in the lambda or the
    // device method.
    KesaDevice *device = kesaDeviceOf(handle);
    // KESA_ codes are wrapped in int(...) in the lambdas so that every return deduces the same
    // type as the device methods' int results.
    return device ? operation(*device) : KESA_INVALID_HANDLE;
}

} // namespace

extern "C" {

int Kesa_IsDualEyeDevice(KesaHandle handle, uint8_t *out)
{
    return onDevice(handle, [&](KesaDevice &d) {
        // The open state is tested before the pointer, so a closed device reports
        // KESA_DEVICE_NOT_OPEN even when out is null.
        if (!d.isOpen())
            return int(KESA_DEVICE_NOT_OPEN);
        if (!out)
            return int(KESA_INVALID_PARAMETER);
        *out = d.isDualEye() ? 1 : 0;
        return int(KESA_OK);
    });
}

int Kesa_GetDeviceSettings(KesaHandle handle, KesaDeviceSettings *out)
{
    // out is handed over unchecked; any null check is up to getSettings.
    return onDevice(handle, [&](KesaDevice &d) { return d.getSettings(out); });
}

int Kesa_SetDeviceSettings(KesaHandle handle, const KesaDeviceSettings *in)
{
    return onDevice(handle, [&](KesaDevice &d) { return d.setSettings(in); });
}

int Kesa_InitCamera(KesaHandle handle, int *width, int *height)
{
    // The width and height pointers go to initCamera as given.
    return onDevice(handle, [&](KesaDevice &d) { return d.initCamera(width, height); });
}

int Kesa_DeinitCamera(KesaHandle handle)
{
    return onDevice(handle, [&](KesaDevice &d) { return d.deinitCamera(); });
}

int Kesa_StartCapture(KesaHandle handle, int mode, int count, int level, int operation, int eyeSubtype,
                      uint8_t flag, KesaCaptureCallback callback, void *context)
{
    return onDevice(handle, [&](KesaDevice &d) {
        // All nine arguments, including the callback and its context, go to the device unchanged.
        return d.startCapture(mode, count, level, operation, eyeSubtype, flag, callback, context);
    });
}

int Kesa_StopCapture(KesaHandle handle)
{
    return onDevice(handle, [&](KesaDevice &d) { return d.stopCapture(); });
}

int Kesa_SetCaptureOption(KesaHandle handle, uint8_t value)
{
    return onDevice(handle, [&](KesaDevice &d) { return d.setCaptureOption(value); });
}

int Kesa_GetCaptureFrames(KesaHandle handle, KesaImage **frames, int *count, int *status)
{
    return onDevice(handle, [&](KesaDevice &d) { return d.captureFrames(frames, count, status); });
}

int Kesa_Cmd200E(KesaHandle handle, int *status)
{
    return onDevice(handle, [&](KesaDevice &d) {
        // A null status is refused here, before the device is reached.
        return status ? d.pollCaptureStatus(status) : int(KESA_INVALID_PARAMETER);
    });
}

int Kesa_Cmd2010(KesaHandle handle)
{
    return onDevice(handle, [&](KesaDevice &d) { return d.cmd2010(); });
}

int Kesa_GetResultImage(KesaHandle handle, int imageKind, int imageFormat, uint8_t compressionValue,
                        KesaImage **images, int *count)
{
    return onDevice(handle, [&](KesaDevice &d) {
        // The output pointers go unchecked to resultImages.
        return d.resultImages(imageKind, imageFormat, compressionValue, images, count);
    });
}

int Kesa_GetResultImageEx(KesaHandle handle, int imageKind, int imageFormat, uint8_t compressionValue,
                          const KesaData *extra, KesaData **images, int *count)
{
    return onDevice(handle, [&](KesaDevice &d) {
        return d.resultImagesEx(imageKind, imageFormat, compressionValue, extra, images, count);
    });
}

int Kesa_GetResultIsoImage(KesaHandle handle, int recordKind, int imageFormat, int imageKind,
                           uint8_t compressionValue, int eyeSubtype, KesaData *out)
{
    return onDevice(handle, [&](KesaDevice &d) {
        // The plain form passes null extra and false, so the device tells the two forms apart by
        // the last flag rather than by extra.
        return d.codedRecord(recordKind, imageFormat, imageKind, compressionValue, eyeSubtype, nullptr, out, false);
    });
}

int Kesa_GetResultIsoImageEx(KesaHandle handle, int recordKind, int imageFormat, int imageKind,
                             uint8_t compressionValue, int eyeSubtype, const KesaData *extra, KesaData *out)
{
    return onDevice(handle, [&](KesaDevice &d) {
        // The Ex form passes extra as given, possibly null, with true.
        return d.codedRecord(recordKind, imageFormat, imageKind, compressionValue, eyeSubtype, extra, out, true);
    });
}

int Kesa_GetResultQuality(KesaHandle handle, KesaQuality **quality, int *count)
{
    return onDevice(handle, [&](KesaDevice &d) { return d.resultQuality(quality, count); });
}

int Kesa_GetResultTemplate(KesaHandle handle, KesaData *tpl)
{
    return onDevice(handle, [&](KesaDevice &d) { return d.resultTemplate(tpl); });
}

int Kesa_GetGalleryInfo(KesaHandle handle, char ***enrolleeIds, int *count, int *value1, int *value2)
{
    return onDevice(handle, [&](KesaDevice &d) {
        // Asking for identifiers without a count pointer is refused; leaving both null is passed
        // through.
        if (enrolleeIds && !count)
            return int(KESA_INVALID_PARAMETER);
        // Gallery info is always requested with kind 0.
        return d.galleryInfo(kCmdGalleryInfo, 0, enrolleeIds, count, value1, value2);
    });
}

int Kesa_Cmd8004(KesaHandle handle, char ***ids, int *count, int *value1, int *value2)
{
    // Fixed kind 3, routed through the kind-checking variant.
    return Kesa_Cmd8004Kind(handle, 3, ids, count, value1, value2);
}

int Kesa_Cmd8004Kind(KesaHandle handle, int kind, char ***ids, int *count, int *value1, int *value2)
{
    return onDevice(handle, [&](KesaDevice &d) {
        // Kind 0 is refused for this code, though Kesa_GetGalleryInfo and Kesa_Cmd9008 send 0 with
        // their own codes.
        if (kind == 0)
            return int(KESA_INVALID_PARAMETER);
        return d.galleryInfo(kCmdGalleryList, kind, ids, count, value1, value2);
    });
}

int Kesa_Cmd9008(KesaHandle handle, char ***ids, int *count, int *value1, int *value2)
{
    // Unlike Kesa_GetGalleryInfo, ids without count is not refused here.
    return onDevice(handle, [&](KesaDevice &d) { return d.galleryInfo(kCmdGalleryList0, 0, ids, count, value1, value2); });
}

int Kesa_EnrollTemplate(KesaHandle handle, const char *enrolleeId, const KesaData *tpl)
{
    // Kesa_EnrollTemplate and Kesa_EnrollTemplateEx reach separate device methods, not one method
    // with a flag.
    return onDevice(handle, [&](KesaDevice &d) { return d.enrollTemplate(enrolleeId, tpl); });
}

int Kesa_EnrollTemplateEx(KesaHandle handle, const char *enrolleeId, const KesaData *tpl)
{
    return onDevice(handle, [&](KesaDevice &d) { return d.enrollTemplateEx(enrolleeId, tpl); });
}

int Kesa_RemoveEnrollee(KesaHandle handle, const char *enrolleeId)
{
    return onDevice(handle, [&](KesaDevice &d) { return d.removeEnrollee(enrolleeId); });
}

int Kesa_Identify(KesaHandle handle, float maxDistance, KesaMatch **matches, int *count)
{
    // maxDistance goes to identify unchanged.
    return onDevice(handle, [&](KesaDevice &d) { return d.identify(maxDistance, matches, count); });
}

int Kesa_VerifyEnrollee(KesaHandle handle, const char *enrolleeId, float *distance)
{
    return onDevice(handle, [&](KesaDevice &d) { return d.verifyEnrollee(enrolleeId, distance); });
}

int Kesa_CompareTemplate(KesaHandle handle, const KesaData *tpl, float *distance)
{
    // false selects the plain comparison; Kesa_CompareTemplateEx passes true to the same method.
    return onDevice(handle, [&](KesaDevice &d) { return d.compareTemplate(tpl, distance, false); });
}

int Kesa_CompareTemplateEx(KesaHandle handle, const KesaData *tpl, float *distance)
{
    return onDevice(handle, [&](KesaDevice &d) { return d.compareTemplate(tpl, distance, true); });
}

int Kesa_Cmd8007(KesaHandle handle, const char *id)
{
    // 0x8007 shares identifierCommand with 0x9002 and 0x9003; the command code is the only
    // difference between them.
    return onDevice(handle, [&](KesaDevice &d) { return d.identifierCommand(0x8007, id); });
}

int Kesa_Cmd8016(KesaHandle handle)
{
    return onDevice(handle, [&](KesaDevice &d) { return d.cmd8016(); });
}

int Kesa_Cmd3021(KesaHandle handle, const char *enrolleeId, KesaRecord24 *out)
{
    return onDevice(handle, [&](KesaDevice &d) { return d.cmd3021(enrolleeId, out); });
}

int Kesa_Cmd3019(KesaHandle handle, const char *enrolleeId, KesaData *out)
{
    return onDevice(handle, [&](KesaDevice &d) { return d.cmd3019(enrolleeId, out); });
}

int Kesa_Cmd3006(KesaHandle handle, const KesaData *in, KesaData *out)
{
    return onDevice(handle, [&](KesaDevice &d) { return d.cmd3006(in, out); });
}

int Kesa_Cmd3007(KesaHandle handle, const KesaData *in, KesaRecord24 *out)
{
    return onDevice(handle, [&](KesaDevice &d) { return d.cmd3007(in, out); });
}

int Kesa_Cmd301E(KesaHandle handle, const KesaData *in, const char *enrolleeId, KesaData *out)
{
    return onDevice(handle, [&](KesaDevice &d) { return d.cmd301E(in, enrolleeId, out); });
}

int Kesa_Cmd100C(KesaHandle handle, const KesaData *a, const KesaData *b)
{
    return onDevice(handle, [&](KesaDevice &d) { return d.cmd100C(a, b); });
}

int Kesa_Cmd100D(KesaHandle handle, const KesaData *in)
{
    return onDevice(handle, [&](KesaDevice &d) { return d.cmd100D(in); });
}

int Kesa_Cmd100E(KesaHandle handle, const KesaData *in)
{
    return onDevice(handle, [&](KesaDevice &d) { return d.cmd100E(in); });
}

int Kesa_Cmd100F(KesaHandle handle, KesaData *out)
{
    return onDevice(handle, [&](KesaDevice &d) { return d.cmd100F(out); });
}

int Kesa_Cmd1010(KesaHandle handle, int a, int b)
{
    return onDevice(handle, [&](KesaDevice &d) { return d.cmd1010(a, b); });
}

int Kesa_Cmd5001(KesaHandle handle, int channel, int state, uint32_t duration)
{
    // The one-shot form takes a duration; Kesa_Cmd5002 adds a period and calls a separate device
    // method.
    return onDevice(handle, [&](KesaDevice &d) { return d.outputChannel(channel, state, duration); });
}

int Kesa_Cmd5002(KesaHandle handle, int channel, int state, uint32_t period, uint32_t duration)
{
    return onDevice(handle, [&](KesaDevice &d) { return d.outputChannelPeriodic(channel, state, period, duration); });
}

int Kesa_Cmd4005(KesaHandle handle, uint8_t a, int b)
{
    return onDevice(handle, [&](KesaDevice &d) { return d.cmd4005(a, b); });
}

int Kesa_Cmd9001(KesaHandle handle, const char *id, uint8_t value)
{
    // 0x9001 and 0x9004 share identifierValueCommand and differ only in the code.
    return onDevice(handle, [&](KesaDevice &d) { return d.identifierValueCommand(0x9001, id, value); });
}

int Kesa_Cmd9002(KesaHandle handle, const char *id)
{
    return onDevice(handle, [&](KesaDevice &d) { return d.identifierCommand(0x9002, id); });
}

int Kesa_Cmd9003(KesaHandle handle, const char *id)
{
    return onDevice(handle, [&](KesaDevice &d) { return d.identifierCommand(0x9003, id); });
}

int Kesa_Cmd9004(KesaHandle handle, const char *id, uint8_t value)
{
    return onDevice(handle, [&](KesaDevice &d) { return d.identifierValueCommand(0x9004, id, value); });
}

int Kesa_Cmd9005(KesaHandle handle)
{
    // 0x9005, 0x9006 and 0x9007 go through plainCommand with no arguments beyond the code.
    return onDevice(handle, [&](KesaDevice &d) { return d.plainCommand(0x9005); });
}

int Kesa_Cmd9006(KesaHandle handle)
{
    return onDevice(handle, [&](KesaDevice &d) { return d.plainCommand(0x9006); });
}

int Kesa_Cmd9007(KesaHandle handle)
{
    return onDevice(handle, [&](KesaDevice &d) { return d.plainCommand(0x9007); });
}

} // extern "C"

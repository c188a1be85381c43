/*
 * Declares the kit's C entry points: lifecycle and configuration, capture, results of the last
 * capture, gallery and matching, and further device commands. Every per-device function takes a
 * KesaHandle from Kesa_OpenDevice, checks it against the table of open devices, and forwards to
 * that device's object. Kesa_Initialize allocates the name strings that Kesa_ScanDevices returns.
 * Kesa_OpenDevice scans on its own when the scan table is empty. Kesa_CloseDevice, Kesa_Finalize,
 * some configuration changes and a reset of kind 3 invalidate handles.
 */
#ifndef KESTRAVION_CAMERA_KIT_KESASDK_H
#define KESTRAVION_CAMERA_KIT_KESASDK_H

/* The camera kit's flat interface. Every function returns a _KesaResult_
   code (0 is KESA_OK) and throws nothing. Results that point into kit memory
   stay valid until the next call on the same device. The kit's tables
   (configuration, scan, open devices) are used from one thread only. */

#include "camera/kit/kesatypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Process and device lifecycle. */
int Kesa_Initialize(void); /* 1 on success, 0 on failure */
/* Frees the scan name strings and closes every open device. */
int Kesa_Finalize(void);
int Kesa_GetSdkConfig(KesaSdkConfig *config);
/* Switching transport, or changing the baud rate on serial, closes every open device. */
int Kesa_SetSdkConfig(const KesaSdkConfig *config);
/* On a short buffer, *size receives the needed size including the terminator. */
int Kesa_GetSdkVersion(char *buffer, int *size);
int Kesa_GetSdkVersionNumber(void);
/* *names points at kit-owned strings that the next scan rewrites; on serial this returns
   KESA_UNSUPPORTED_COMMAND. */
int Kesa_ScanDevices(char ***names, int *count);
/* On USB, name is a display name or model name from the scan; on serial, it is the port path. */
int Kesa_OpenDevice(const char *name, KesaHandle *handle);
int Kesa_CloseDevice(KesaHandle handle);
/* A successful reset of kind 3 also closes the handle. */
int Kesa_ResetDevice(KesaHandle handle, int kind);
int Kesa_GetDeviceInfo(KesaHandle handle, KesaDeviceInfo *info);
/* Reports the dual-eye flag set when the device was opened. */
int Kesa_IsDualEyeDevice(KesaHandle handle, uint8_t *out);
int Kesa_GetDeviceSettings(KesaHandle handle, KesaDeviceSettings *out);
int Kesa_SetDeviceSettings(KesaHandle handle, const KesaDeviceSettings *in);
const char *Kesa_GetResultName(int code);
/* Called with out->data null, it only sets out->size to the needed byte count. */
int Kesa_ParseRecord(const KesaImage *coded, KesaImage *out);

/* Camera and capture. */
int Kesa_InitCamera(KesaHandle handle, int *width, int *height);
int Kesa_DeinitCamera(KesaHandle handle);
int Kesa_StartCapture(KesaHandle handle, int mode, int count, int level, int operation, int eyeSubtype,
                      uint8_t flag, KesaCaptureCallback callback, void *context);
int Kesa_StopCapture(KesaHandle handle);
int Kesa_SetCaptureOption(KesaHandle handle, uint8_t value);
int Kesa_GetCaptureFrames(KesaHandle handle, KesaImage **frames, int *count, int *status);
/* A null status is rejected with KESA_INVALID_PARAMETER. */
int Kesa_Cmd200E(KesaHandle handle, int *status);
int Kesa_Cmd2010(KesaHandle handle);

/* Results of the last capture. */
int Kesa_GetResultImage(KesaHandle handle, int imageKind, int imageFormat, uint8_t compressionValue,
                        KesaImage **images, int *count);
int Kesa_GetResultImageEx(KesaHandle handle, int imageKind, int imageFormat, uint8_t compressionValue,
                          const KesaData *extra, KesaData **images, int *count);
int Kesa_GetResultIsoImage(KesaHandle handle, int recordKind, int imageFormat, int imageKind,
                           uint8_t compressionValue, int eyeSubtype, KesaData *out);
int Kesa_GetResultIsoImageEx(KesaHandle handle, int recordKind, int imageFormat, int imageKind,
                             uint8_t compressionValue, int eyeSubtype, const KesaData *extra, KesaData *out);
int Kesa_GetResultQuality(KesaHandle handle, KesaQuality **quality, int *count);
int Kesa_GetResultTemplate(KesaHandle handle, KesaData *tpl);

/* Gallery and matching. */
int Kesa_GetGalleryInfo(KesaHandle handle, char ***enrolleeIds, int *count, int *value1, int *value2);
int Kesa_Cmd8004(KesaHandle handle, char ***ids, int *count, int *value1, int *value2);
/* Kind 0 is rejected; Kesa_Cmd8004 uses kind 3. */
int Kesa_Cmd8004Kind(KesaHandle handle, int kind, char ***ids, int *count, int *value1, int *value2);
int Kesa_Cmd9008(KesaHandle handle, char ***ids, int *count, int *value1, int *value2);
int Kesa_EnrollTemplate(KesaHandle handle, const char *enrolleeId, const KesaData *tpl);
int Kesa_EnrollTemplateEx(KesaHandle handle, const char *enrolleeId, const KesaData *tpl);
int Kesa_RemoveEnrollee(KesaHandle handle, const char *enrolleeId);
int Kesa_Identify(KesaHandle handle, float maxDistance, KesaMatch **matches, int *count);
int Kesa_VerifyEnrollee(KesaHandle handle, const char *enrolleeId, float *distance);
/* The Ex form differs only in the flag it passes to the device's comparison. */
int Kesa_CompareTemplate(KesaHandle handle, const KesaData *tpl, float *distance);
int Kesa_CompareTemplateEx(KesaHandle handle, const KesaData *tpl, float *distance);

/* Further device commands. */
int Kesa_Cmd8007(KesaHandle handle, const char *id);
int Kesa_Cmd8016(KesaHandle handle);
int Kesa_Cmd3021(KesaHandle handle, const char *enrolleeId, KesaRecord24 *out);
int Kesa_Cmd3019(KesaHandle handle, const char *enrolleeId, KesaData *out);
int Kesa_Cmd3006(KesaHandle handle, const KesaData *in, KesaData *out);
int Kesa_Cmd3007(KesaHandle handle, const KesaData *in, KesaRecord24 *out);
int Kesa_Cmd301E(KesaHandle handle, const KesaData *in, const char *enrolleeId, KesaData *out);
int Kesa_Cmd100C(KesaHandle handle, const KesaData *a, const KesaData *b);
int Kesa_Cmd100D(KesaHandle handle, const KesaData *in);
int Kesa_Cmd100E(KesaHandle handle, const KesaData *in);
int Kesa_Cmd100F(KesaHandle handle, KesaData *out);
int Kesa_Cmd1010(KesaHandle handle, int a, int b);
int Kesa_Cmd5001(KesaHandle handle, int channel, int state, uint32_t duration);
int Kesa_Cmd5002(KesaHandle handle, int channel, int state, uint32_t period, uint32_t duration);
int Kesa_Cmd4005(KesaHandle handle, uint8_t a, int b);
int Kesa_Cmd9001(KesaHandle handle, const char *id, uint8_t value);
int Kesa_Cmd9002(KesaHandle handle, const char *id);
int Kesa_Cmd9003(KesaHandle handle, const char *id);
int Kesa_Cmd9004(KesaHandle handle, const char *id, uint8_t value);
int Kesa_Cmd9005(KesaHandle handle);
int Kesa_Cmd9006(KesaHandle handle);
int Kesa_Cmd9007(KesaHandle handle);

#ifdef __cplusplus
}
#endif

#endif

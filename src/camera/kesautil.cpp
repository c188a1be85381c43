/*
 * Holds the single open camera and the last kit result as globals. openCamera reuses cameraHandle
 * unless the last result marks the device as needing a reopen. Otherwise it closes the camera,
 * initialises the kit once, opens the first single-eye device from a scan, initialises it and runs
 * cameraOpenedCallback. The wrappers store their kit result in lastKitResult, which the next
 * openCamera reads. The file also keeps the check-in pause flag and the employee being enrolled.
 */
#include "camera/kesautil.h"

#include <cstdlib>

#include "camera/kit/kesasdk.h"
#include "core/errorhelper.h"

KesaHandle cameraHandle = nullptr;
int lastKitResult = KESA_OK;
void (*cameraOpenedCallback)() = nullptr;
bool kitInitialized = false;
QVector<unsigned int> cameraColorTable;
std::string enrollingEmployeeId;
bool enrollingIsNew = true;

namespace {

bool checkInPaused = false;
constexpr unsigned kAllCamerasBusy = 2048;

// Results after which the open camera is not trusted and is opened afresh.
bool needsReopen(int result)
{
    switch (result) {
    case KESA_DEVICE_NOT_FOUND:
    case KESA_DEVICE_OPEN_FAILED:
    case KESA_DEVICE_IO_FAILED:
    case KESA_DEVICE_IO_TIMEOUT:
    case KESA_DEVICE_IO_DATA_INVALID:
    case KESA_INVALID_HANDLE:
        return true;
    default:
        return false;
    }
}

// Opens the first single-eye camera of the scan into cameraHandle.
int openFirstSingleEyeCamera()
{
    char **names = nullptr;
    int count = 0;
    lastKitResult = Kesa_ScanDevices(&names, &count);
    if (lastKitResult != KESA_OK || !names || count == 0)
        return lastKitResult;
    for (int i = 0; i < count; ++i) {
        lastKitResult = Kesa_OpenDevice(names[i], &cameraHandle);
        if (lastKitResult != KESA_OK)
            continue;
        KesaDeviceInfo info{};
        lastKitResult = Kesa_GetDeviceInfo(cameraHandle, &info);
        // A dual-eye device, or one whose info cannot be read, is closed and the next scanned
        // device is tried.
        if (lastKitResult == KESA_OK && info.isDualEye == 0)
            break;
        Kesa_CloseDevice(cameraHandle);
        cameraHandle = nullptr;
    }
    return lastKitResult;
}

} // namespace

KesaHandle getCameraHandle()
{
    return cameraHandle;
}

void initKit()
{
    if (kitInitialized)
        return;
    // Without a kit no camera call can work, so the process ends with exit status 1.
    if (!Kesa_Initialize())
        std::exit(1);
    kitInitialized = true;
    KesaSdkConfig config{};
    lastKitResult = Kesa_GetSdkConfig(&config);
    // resetOnOpen is switched on only when the kit reports it off, and it is written back once.
    if (lastKitResult == KESA_OK && config.resetOnOpen == 0) {
        config.resetOnOpen = 1;
        lastKitResult = Kesa_SetSdkConfig(&config);
    }
}

bool isCameraPresent()
{
    initKit();
    char **names = nullptr;
    int count = 0;
    return Kesa_ScanDevices(&names, &count) == KESA_OK && names && count > 0;
}

int openCamera()
{
    // Example: after KESA_DEVICE_IO_TIMEOUT from any wrapper, the next openCamera closes and
    // reopens; after KESA_OK the open handle is returned at once.
    if (cameraHandle && !needsReopen(lastKitResult))
        return KESA_OK;
    closeCamera();
    initKit();
    openFirstSingleEyeCamera();
    try {
        if (lastKitResult == KESA_OK) {
            if (initCamera() != KESA_OK)
                throwRuntimeError(KesaUtil::tr("Cannot initialize camera."));
            if (cameraOpenedCallback)
                cameraOpenedCallback();
        }
        // Access denial is reported with the all-cameras-busy message.
        if (lastKitResult == KESA_DEVICE_ACCESS_DENIED)
            throwRuntimeError(ErrorHelper::getErrorMessage(kAllCamerasBusy));
    } catch (...) {
        // A throw from initialisation, the callback or the busy check closes the camera, so no
        // half-opened handle stays.
        closeCamera();
        throw;
    }
    return lastKitResult;
}

int initCamera()
{
    lastKitResult = Kesa_InitCamera(cameraHandle, nullptr, nullptr);
    return lastKitResult;
}

int closeCamera()
{
    // Closing with no handle open reports KESA_OK.
    lastKitResult = KESA_OK;
    if (cameraHandle) {
        lastKitResult = Kesa_CloseDevice(cameraHandle);
        cameraHandle = nullptr;
    }
    return lastKitResult;
}

int stopCapture()
{
    if (!cameraHandle) {
        lastKitResult = KESA_DEVICE_NOT_OPEN;
        return lastKitResult;
    }
    lastKitResult = Kesa_StopCapture(cameraHandle);
    // Deinitialisation runs only after a successful stop; a failed stop keeps its own result.
    if (lastKitResult == KESA_OK)
        lastKitResult = Kesa_DeinitCamera(cameraHandle);
    return lastKitResult;
}

void clearCameraState()
{
    if (!cameraHandle) {
        lastKitResult = KESA_DEVICE_NOT_OPEN;
        return;
    }
    lastKitResult = Kesa_SetCaptureOption(cameraHandle, 0);
    // This assignment replaces the option call's result, so only the result of removing every
    // enrollee is kept.
    lastKitResult = Kesa_RemoveEnrollee(cameraHandle, nullptr);
}

void setCheckInPaused(bool paused)
{
    checkInPaused = paused;
}

bool isCheckInPaused()
{
    return checkInPaused;
}

void setEnrollingEmployee(bool isNew, const std::string &employeeId)
{
    enrollingIsNew = isNew;
    enrollingEmployeeId = employeeId;
}

// The kit's process-wide tables: configuration, scan and open devices.
#include "camera/kit/kesasdk.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <vector>

#include "camera/kit/cameranodes.h"
#include "camera/kit/kesadevice.h"
#include "camera/kit/kesamodels.h"
#include "camera/kit/kesasdkstate.h"

namespace {

// Cameras found beyond this many in one scan are dropped.
constexpr int kMaxScanEntries = 5;
constexpr int kNameSize = 64;
constexpr std::size_t kPathSize = 260;

// One camera from the last scan; copyText truncates each text field to its array size.
struct ScanEntry
{
    uint16_t vendorId;
    uint16_t productId;
    char path[kPathSize];
    char displayName[kNameSize];
    char modelName[kNameSize];
};

// A slot is free exactly when device is null; path is what later opens are matched against.
struct OpenSlot
{
    uint16_t vendorId;
    uint16_t productId;
    char path[kPathSize];
    KesaDevice *device;
};

KesaSdkConfig sdkConfig = {KESA_COMM_USB, 0, 115200, 0, 0};
ScanEntry scanTable[kMaxScanEntries];
int scanCount = 0;
OpenSlot openSlots[kKesaOpenSlots];
// Kesa_ScanDevices hands out this array itself, so the strings stay owned by the kit and are
// overwritten by the next scan.
char *nameBuffers[kMaxScanEntries];

void copyText(char *to, std::size_t size, const char *from)
{
    // snprintf always terminates and keeps at most size - 1 characters.
    std::snprintf(to, size, "%s", from);
}

void closeSlot(OpenSlot &slot)
{
    delete slot.device; // closes the device on its way out
    // Clearing the slot nulls device, which marks it free for the next open.
    slot = OpenSlot{};
}

void closeAllDevices()
{
    for (OpenSlot &slot : openSlots)
        if (slot.device)
            closeSlot(slot);
}

// Paths compare case-insensitively, as do names in the scan lookups.
OpenSlot *slotOfPath(const char *path)
{
    for (OpenSlot &slot : openSlots)
        if (slot.device && strcasecmp(slot.path, path) == 0)
            return &slot;
    return nullptr;
}

bool scanHasPath(const char *path)
{
    for (int i = 0; i < scanCount; ++i)
        if (strcasecmp(scanTable[i].path, path) == 0)
            return true;
    return false;
}

// The path behind a name: the last display name that matches, else the last
// model name (so a bare model name opens the last camera of that model).
const ScanEntry *entryOfName(const char *name)
{
    const ScanEntry *found = nullptr;
    for (int i = 0; i < scanCount; ++i)
        if (strcasecmp(scanTable[i].displayName, name) == 0)
            found = &scanTable[i];
    if (found)
        return found;
    for (int i = 0; i < scanCount; ++i)
        if (strcasecmp(scanTable[i].modelName, name) == 0)
            found = &scanTable[i];
    return found;
}

} // namespace

// Only a pointer currently stored in a slot is accepted, so the handle of a closed device is
// refused; null and all-ones are rejected before the search.
KesaDevice *kesaDeviceOf(KesaHandle handle)
{
    if (!handle || handle == reinterpret_cast<KesaHandle>(~uintptr_t(0)))
        return nullptr;
    for (const OpenSlot &slot : openSlots)
        if (slot.device && slot.device == handle)
            return slot.device;
    return nullptr;
}

extern "C" {

int Kesa_Initialize(void)
{
    // Only missing buffers are allocated, so a repeated call keeps the existing ones; if any
    // allocation fails, every buffer is freed and 0 is returned.
    for (char *&buffer : nameBuffers) {
        if (!buffer)
            buffer = new (std::nothrow) char[kNameSize]();
        if (!buffer) {
            for (char *&created : nameBuffers) {
                delete[] created;
                created = nullptr;
            }
            return 0;
        }
    }
    // Empties the scan table and marks every slot free.
    scanCount = 0;
    for (OpenSlot &slot : openSlots)
        slot = OpenSlot{};
    return 1;
}

int Kesa_Finalize(void)
{
    for (char *&buffer : nameBuffers) {
        delete[] buffer;
        buffer = nullptr;
    }
    closeAllDevices();
    scanCount = 0;
    return KESA_OK;
}

int Kesa_GetSdkConfig(KesaSdkConfig *config)
{
    if (!config)
        return KESA_INVALID_PARAMETER;
    *config = sdkConfig;
    // The flag field is reported as 0 whatever sdkConfig holds.
    config->flag = 0;
    return KESA_OK;
}

int Kesa_SetSdkConfig(const KesaSdkConfig *config)
{
    if (!config || (config->commStandard != KESA_COMM_USB && config->commStandard != KESA_COMM_SERIAL)
        || config->resetOnOpen > 1)
        return KESA_INVALID_PARAMETER;
    // The baud rate and flow control checks apply to serial only; on USB they are ignored.
    if (config->commStandard == KESA_COMM_SERIAL
        && (static_cast<uint32_t>(config->baudRate) < 56000 || config->flowControl < 0 || config->flowControl > 1))
        return KESA_INVALID_PARAMETER;
    // Changing transport, or changing the baud rate while on serial, closes every open handle and
    // empties the scan, so nothing opened under the old settings survives.
    if (config->commStandard != sdkConfig.commStandard
        || (sdkConfig.commStandard == KESA_COMM_SERIAL && config->baudRate != sdkConfig.baudRate)) {
        closeAllDevices();
        scanCount = 0;
    }
    // The flag field of the caller's config is not copied.
    sdkConfig.resetOnOpen = config->resetOnOpen;
    sdkConfig.commStandard = config->commStandard;
    sdkConfig.baudRate = config->baudRate;
    sdkConfig.flowControl = config->flowControl;
    return KESA_OK;
}

int Kesa_ScanDevices(char ***names, int *count)
{
    // Serial has no discovery; Kesa_OpenDevice then uses the given name directly as the port path.
    if (sdkConfig.commStandard == KESA_COMM_SERIAL)
        return KESA_UNSUPPORTED_COMMAND;
    if (!names || !count)
        return KESA_INVALID_PARAMETER;
    // The table is rebuilt from scratch, so numbering restarts at #1 on each scan.
    scanCount = 0;
    std::vector<CameraNode> nodes;
    try {
        if (!findCameraNodes(&nodes))
            return KESA_INVALID_HANDLE;
    } catch (const std::exception &) {
        return KESA_UNEXPECTED_ERROR;
    }
    for (const CameraNode &node : nodes) {
        if (scanCount == kMaxScanEntries)
            break;
        ScanEntry &entry = scanTable[scanCount];
        entry.vendorId = node.vendorId;
        entry.productId = node.productId;
        copyText(entry.path, sizeof entry.path, node.path.c_str());
        copyText(entry.modelName, sizeof entry.modelName, kesaModelName(node.productId));
        // Model name plus 1-based position, e.g. a second camera with code 0xF001 becomes
        // "Lumavisor Q7780 #2".
        std::snprintf(entry.displayName, sizeof entry.displayName, "%s #%d", kesaModelName(node.productId), scanCount + 1);
        if (nameBuffers[scanCount])
            copyText(nameBuffers[scanCount], kNameSize, entry.displayName);
        ++scanCount;
    }
    // When nothing is found, open slots are left untouched and count is not written.
    if (scanCount == 0) {
        *names = nullptr;
        return KESA_DEVICE_NOT_FOUND;
    }
    // A camera that is gone leaves its slot: its handle is stale from now on.
    for (OpenSlot &slot : openSlots)
        if (slot.device && !scanHasPath(slot.path))
            closeSlot(slot);
    *names = nameBuffers;
    *count = scanCount;
    return KESA_OK;
}

int Kesa_OpenDevice(const char *name, KesaHandle *handle)
{
    if (!name || !*name || !handle)
        return KESA_INVALID_PARAMETER;
    char path[kPathSize];
    copyText(path, sizeof path, name);
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    const bool serial = sdkConfig.commStandard == KESA_COMM_SERIAL;
    if (!serial) {
        // A scan runs only when the table is empty; otherwise the last scan's entries are used.
        if (scanCount == 0) {
            char **names = nullptr;
            int count = 0;
            const int scanned = Kesa_ScanDevices(&names, &count);
            if (scanned != KESA_OK)
                return scanned;
        }
        // Display names are matched before model names.
        const ScanEntry *entry = entryOfName(path);
        if (!entry)
            return KESA_DEVICE_NOT_FOUND;
        copyText(path, sizeof path, entry->path);
        vendorId = entry->vendorId;
        productId = entry->productId;
    }
    // Opening a path that is already open hands back the existing handle alongside
    // KESA_DEVICE_ALREADY_OPEN.
    if (OpenSlot *open = slotOfPath(path)) {
        *handle = open->device;
        return KESA_DEVICE_ALREADY_OPEN;
    }
    auto *device = new (std::nothrow) KesaDevice;
    // A prepare failure is reported as an allocation failure as well.
    if (!device || !device->prepare(sdkConfig)) {
        delete device;
        return KESA_MEMORY_ALLOCATION_FAILED;
    }
    const int opened = device->open(path);
    if (opened != KESA_OK) {
        delete device;
        return opened;
    }
    // The first free slot is taken; its index is stored in the device so that close and reset can
    // find the slot without a search.
    for (int i = 0; i < kKesaOpenSlots; ++i) {
        OpenSlot &slot = openSlots[i];
        if (slot.device)
            continue;
        slot.vendorId = vendorId;
        slot.productId = productId;
        copyText(slot.path, sizeof slot.path, path);
        slot.device = device;
        device->setSlot(i, productId);
        // Dual-eye is decided from the model code the device reports, not from the scanned
        // productId, which stays 0 on serial.
        device->setDualEye(kesaModelIsDualEye(device->modelCode()));
        *handle = device;
        return KESA_OK;
    }
    // Every slot is taken: the device, already opened, is deleted again.
    delete device;
    return KESA_TOO_MANY_OPEN_DEVICES;
}

int Kesa_CloseDevice(KesaHandle handle)
{
    KesaDevice *device = kesaDeviceOf(handle);
    if (!device)
        return KESA_INVALID_HANDLE;
    closeSlot(openSlots[device->slot()]);
    return KESA_OK;
}

int Kesa_ResetDevice(KesaHandle handle, int kind)
{
    KesaDevice *device = kesaDeviceOf(handle);
    if (!device)
        return KESA_INVALID_HANDLE;
    const int result = device->reset(kind);
    // A successful reset of kind 3 also closes the slot, so the handle is invalid afterwards.
    if (result == KESA_OK && kind == 3)
        closeSlot(openSlots[device->slot()]);
    return result;
}

int Kesa_GetDeviceInfo(KesaHandle handle, KesaDeviceInfo *info)
{
    KesaDevice *device = kesaDeviceOf(handle);
    if (!device)
        return KESA_INVALID_HANDLE;
    if (!info)
        return KESA_INVALID_PARAMETER;
    if (!device->isOpen())
        return KESA_DEVICE_NOT_OPEN;
    const uint16_t model = device->modelCode();
    info->productCode = model;
    copyText(info->modelName, sizeof info->modelName, kesaModelName(model));
    info->kindFlags = kesaModelKindFlags(model);
    // For an unknown model, "Undefined Device" and the all-ones flags are still written before the
    // error is returned.
    if (info->kindFlags == kKesaUnknownKind)
        return KESA_UNKNOWN_DEVICE;
    return device->deviceInfo(info);
}

int Kesa_GetSdkVersion(char *buffer, int *size)
{
    if (!buffer || !size)
        return KESA_INVALID_PARAMETER;
    char text[128];
    const int length = std::snprintf(text, sizeof text, "Lumavisor SDK version %d.%d.%d.\n%s", 3, 2, 8,
                                     "Kestravion camera kit for Linux.");
    // When the buffer is too small, *size receives the length plus the terminator; on success it
    // receives the length without it.
    if (*size < length + 1) {
        *size = length + 1;
        return KESA_NOT_ENOUGH_BUFFER;
    }
    std::memcpy(buffer, text, static_cast<std::size_t>(length) + 1);
    *size = length;
    return KESA_OK;
}

int Kesa_GetSdkVersionNumber(void)
{
    // The same version packed as major in the top byte, minor in the next byte and patch in the
    // low 16 bits.
    return 0x03020008;
}

} // extern "C"

// Read-only view of the current configuration for other kit code.
const KesaSdkConfig &kesaSdkConfig()
{
    return sdkConfig;
}

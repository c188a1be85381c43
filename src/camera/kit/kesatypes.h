/*
 * Defines the camera kit's shared vocabulary: the numeric result codes the kit's calls report, the
 * capture and transport constants, and the fixed-layout records that pass through the flat
 * interface. Everything sits inside extern "C" and uses plain C types, so C and C++ callers see
 * one layout and one set of values. The records hold only fixed-width integers, floats, fixed char
 * arrays and raw pointers. kitErrorText turns these same numbers into user text.
 */
#ifndef KESTRAVION_CAMERA_KIT_KESATYPES_H
#define KESTRAVION_CAMERA_KIT_KESATYPES_H

/* Result codes, records and constants of the camera kit. Plain C, so that the
   kit's flat interface can be called from C as well as from C++. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The camera maker's USB vendor ID; the simulator announces the same one. */
#define KESA_VENDOR_ID 0x1F3B

/* Every request and response block of the command protocol is this long. */
#define KESA_BLOCK_SIZE 88

/* kitErrorText switches on the bare numbers rather than these names, so an assigned value must not
   change, and a new code needs an unused number. */
enum _KesaResult_ {
    KESA_OK = 0,
    KESA_FAILED = 1,
    KESA_DEVICE_NOT_FOUND = 2,
    KESA_DEVICE_OPEN_FAILED = 3,
    KESA_DEVICE_NOT_OPEN = 4,
    KESA_DEVICE_ALREADY_OPEN = 5,
    KESA_DEVICE_ACCESS_DENIED = 6,
    KESA_TOO_MANY_OPEN_DEVICES = 7,
    KESA_DEVICE_IO_FAILED = 8,
    KESA_DEVICE_IO_TIMEOUT = 9,
    KESA_DEVICE_IO_DATA_INVALID = 10,
    KESA_UNSUPPORTED_IMAGE_FORMAT = 11,
    KESA_MEMORY_ALLOCATION_FAILED = 12,
    KESA_INVALID_MEMORY = 13,
    KESA_INVALID_HANDLE = 14,
    KESA_INVALID_PARAMETER = 15,
    KESA_AUTHEN_FAILED = 16,
    KESA_NOT_ENOUGH_BUFFER = 17,
    KESA_VERSION_INCOMPATIBLE = 18,
    KESA_THREAD_FAILED = 19,
    KESA_UNSUPPORTED_COMMAND = 20,
    KESA_IMAGE_CORRUPTED = 21,
    KESA_WRONG_EYE_SUBTYPE = 22,
    KESA_UNKNOWN_DEVICE = 23,
    KESA_UNEXPECTED_ERROR = 255,
    /* From here the codes come in blocks by prefix, each starting one above a multiple of 0x1000:
       KESA_DEV_ at 0x1001, KESA_SEC_ at 0x2001, KESA_SE_ at 0x3001, KESA_GAL_ at 0x4001, KESA_TPL_
       at 0x5001 and KESA_ALG_ at 0x6001. */
    KESA_DEV_OUTOFMEMORY = 0x1001,
    KESA_DEV_NOT_ENOUGH_MEMORY = 0x1002,
    KESA_DEV_INSUFFICIENT_BUFFER = 0x1003,
    KESA_DEV_IO_FAILED = 0x1005,
    KESA_DEV_MODULE_NOT_FOUND = 0x1006,
    KESA_DEV_PROC_NOT_FOUND = 0x1007,
    KESA_DEV_BAD_DATA = 0x1008,
    KESA_DEV_FUNCTION_DISABLED = 0x1009,
    KESA_DEV_LOCKED = 0x100A,
    KESA_DEV_BUSY = 0x100B,
    KESA_DEV_LOW_BATTERY = 0x1014,
    KESA_DEV_RUNTIME_EXCEPTION = 0x10FF,
    KESA_SEC_FAILED = 0x2001,
    KESA_SEC_INIT_FAILED = 0x2002,
    KESA_SEC_WRONG_PASSWORD = 0x2003,
    KESA_SEC_BAD_LEN = 0x2004,
    KESA_SEC_BAD_DATA = 0x2005,
    KESA_SEC_BAD_ALG = 0x2006,
    KESA_SEC_BAD_KEY = 0x2007,
    KESA_SEC_BAD_SIG = 0x2008,
    KESA_SEC_ENCRYPT_ERROR = 0x2009,
    KESA_SEC_DECRYPT_ERROR = 0x200A,
    KESA_SEC_IMPORT_ERROR = 0x200B,
    KESA_SEC_EXPORT_ERROR = 0x200C,
    KESA_SEC_KEYGEN_ERROR = 0x200D,
    KESA_SEC_HASH_ERROR = 0x200E,
    KESA_SEC_SIG_ERROR = 0x200F,
    /* This code lies outside 0x2001 to 0x200F, so kitErrorText gives it its own text instead of
       the shared security message. */
    KESA_SEC_PRIVILEGE_RESTRICTED = 0x2010,
    KESA_SE_NOT_INIT = 0x3001,
    KESA_SE_NO_CAM = 0x3002,
    KESA_SE_STARTSTOP_CAPTURE_FAILED = 0x3003,
    KESA_SE_QM_FAILED = 0x3004,
    KESA_SE_NO_FRAME_AVAILABLE = 0x3005,
    KESA_SE_NO_QUALIFIED_FRAME = 0x3006,
    KESA_SE_RIGHT_FRAME_UNQUALIFIED = 0x3007,
    KESA_SE_LEFT_FRAME_UNQUALIFIED = 0x3008,
    KESA_SE_COMPRESSION_FAILED = 0x3009,
    KESA_GAL_NOT_INITIALIZED = 0x4001,
    KESA_GAL_LOAD_FAILED = 0x4002,
    KESA_GAL_EMPTY = 0x4003,
    KESA_GAL_FULL = 0x4004,
    KESA_GAL_ID_NOT_EXIST = 0x4005,
    KESA_GAL_ID_NOT_ENOUGH_SLOT = 0x4006,
    KESA_GAL_NOT_ENOUGH_SLOT = 0x4007,
    KESA_GAL_ID_SLOT_FULL = 0x4008,
    KESA_GAL_ENROLL_DUPLICATED = 0x4009,
    KESA_TPL_UNAVAILABLE = 0x5001,
    KESA_TPL_CORRUPTED = 0x5002,
    KESA_TPL_GENERATION_FAILED = 0x5003,
    KESA_TPL_COMPARISON_FAILED = 0x5004,
    KESA_TPL_TYPE_INVALID = 0x5005,
    KESA_ALG_VERSION_INVALID = 0x6001,
    KESA_ALG_FAILED = 0x6002,
    KESA_ALG_NOT_INIT = 0x6003
};

/* Capture states reported by the device. */
enum {
    KESA_CAPTURE_CAPTURING = 2,
    KESA_CAPTURE_COMPLETE = 3,
    KESA_CAPTURE_ABORTED = 5
};

/* commStandard of KesaSdkConfig. */
enum {
    KESA_COMM_USB = 1,
    KESA_COMM_SERIAL = 2
};

/* Callers only pass it back to the kit, and kesaDeviceOf turns it back into the open device. */
typedef void *KesaHandle;

/* Field order fixes the C layout that every caller compiles against. commStandard holds
   KESA_COMM_USB or KESA_COMM_SERIAL. */
typedef struct KesaSdkConfig {
    int32_t commStandard;
    uint8_t flag;
    int32_t baudRate;
    int32_t flowControl;
    uint8_t resetOnOpen;
} KesaSdkConfig;

typedef struct KesaDeviceInfo {
    int32_t productCode;
    char modelName[64];
    uint8_t isDualEye;
    char serialNumber[17];
    int32_t kindFlags;
    int32_t value1;
    int32_t value2;
    int32_t value3;
} KesaDeviceInfo;

typedef struct KesaImage {
    uint8_t imageKind;
    uint8_t imageFormat;
    int32_t width;
    int32_t height;
    /* Points to size bytes; the record owns nothing and does not say who frees them. */
    uint8_t *data;
    int32_t size;
} KesaImage;

typedef struct KesaData {
    int32_t size;
    uint8_t *data;
} KesaData;

typedef struct KesaQuality {
    uint8_t score1;
    uint8_t score2;
} KesaQuality;

typedef struct KesaMatch {
    char enrolleeId[32];
    float distance;
} KesaMatch;

typedef struct KesaDeviceSettings {
    uint8_t setting1;
    uint8_t setting2;
    float setting3;
    float setting4;
    uint8_t setting5;
    uint8_t setting6;
    uint8_t setting7;
    uint8_t selector;
    uint8_t interfaceKind;
    uint8_t percent;
    uint32_t word1;
    uint8_t extFlag;
    uint8_t extEnable;
    float extValue1;
    float extValue2;
    uint8_t ext2a;
    uint8_t ext2b;
    uint16_t ext2Word;
    uint32_t tail1;
    uint32_t tail2;
    uint32_t tail3;
} KesaDeviceSettings;

/* The two 32-bit words and four bytes of commands 0x3007 and 0x3021. */
typedef struct KesaRecord24 {
    /* word1 and word2 take four bytes each, bytes takes four and reserved twelve, for 24 bytes,
       each field at its natural alignment. */
    uint32_t word1;
    uint32_t word2;
    uint8_t bytes[4];
    uint8_t reserved[12];
} KesaRecord24;

/* frames points to frameCount images, and the capture status and the kit result arrive by pointer
   rather than by value. */
typedef void (*KesaCaptureCallback)(void *context, const KesaImage *frames, int frameCount,
                                    const int *captureStatus, const int *kitResult);

#ifdef __cplusplus
}
#endif

#endif

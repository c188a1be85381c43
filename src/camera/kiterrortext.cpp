/*
 * Turns a camera kit result code into a fixed English message for the user. A range check runs
 * first, then a switch over the listed codes, then a formatted fallback for anything else. Listed
 * texts are string literals ending in a line feed. The fallback is written into one static buffer
 * that each unlisted call reuses, so a caller must copy it before the next such call, and two
 * threads must not share it.
 */
#include "camera/kiterrortext.h"

#include <cstdio>

const char *kitErrorText(int result)
{
    // Because this check runs before the switch, codes 0x2001 to 0x200F all share one text, while
    // 0x2010 lies above the range and gets its own case further down.
    if (result >= 0x2001 && result <= 0x200F)
        return "Device security failed.\n";
    switch (result) {
    // Result 0 has no case and falls through to the unlisted text, "Unlisted device error 0x0".
    case 0x1:
        return "Device function failed.\n";
    case 0x2:
        return "Device was not found.\n";
    case 0x3:
        return "Failed to open device.\n";
    case 0x4:
        return "Device not opened.\n";
    case 0x5:
        return "Device already opened.\n";
    case 0x6:
        return "Device access denied.\n";
    case 0x7:
        return "Too many devices opened.\n";
    case 0x8:
        return "Device IO failed.\n";
    // 0x1005 shares the text of 0x8, so the two cannot be told apart from the message.
    case 0x1005:
        return "Device IO failed.\n";
    case 0x9:
        return "Device IO timeout.\n";
    case 0xA:
        return "Device IO data invalid.\n";
    case 0xB:
        return "Unsupported image format.\n";
    case 0xC:
        return "Failed to allocate memory.\n";
    case 0xD:
        return "Invalid memory.\n";
    case 0xE:
        return "Invalid handle.\n";
    case 0xF:
        return "Invalid parameter.\n";
    case 0x10:
        return "Device authentication failed.\n";
    case 0x11:
        return "Not enough buffer.\n";
    case 0x12:
        return "Versions not compatible.\n";
    case 0x13:
        return "Thread failed.\n";
    case 0x14:
        return "Unsupported command.\n";
    case 0x15:
        return "Image corrupted.\n";
    case 0x16:
        return "Wrong eye subtype.\n";
    case 0x17:
        return "Unknown device.\n";
    case 0xFF:
        return "Unexpected error.\n";
    case 0x1001:
        return "Device out of memory.\n";
    case 0x1002:
        return "Device not enough memory.\n";
    case 0x1003:
        return "Device insufficient buffer.\n";
    case 0x1006:
        return "Device module was not found.\n";
    case 0x1007:
        return "Device proc was not found.\n";
    case 0x1008:
        return "Device bad data.\n";
    case 0x1009:
        return "Device function disabled.\n";
    case 0x100A:
        return "Device locked.\n";
    case 0x100B:
        return "Device busy.\n";
    case 0x10FF:
        return "Device runtime exception.\n";
    case 0x2010:
        return "Device security: privilege restricted.\n";
    case 0x3001:
        return "Device SE not initialized.\n";
    case 0x3002:
        return "Device SE no camera.\n";
    case 0x3003:
        return "Device SE start/stop capture failed.\n";
    case 0x3004:
        return "Device SE QM failed.\n";
    case 0x3005:
        return "No frame available.\n";
    case 0x3006:
        return "No qualified frame.\n";
    case 0x3007:
        return "Right frame not qualified.\n";
    case 0x3008:
        return "Left frame not qualified.\n";
    case 0x3009:
        return "Failed to compress SE.\n";
    case 0x4001:
        return "Device gallery not loaded.\n";
    case 0x4002:
        return "Failed to load device gallery.\n";
    case 0x4003:
        return "Device gallery empty.\n";
    case 0x4004:
        return "Device gallery full.\n";
    case 0x4005:
        return "ID not exist in gallery.\n";
    case 0x4006:
        return "ID not enough slot.\n";
    case 0x4007:
        return "Gallery not enough slot.\n";
    case 0x4008:
        return "Gallery slot full.\n";
    case 0x4009:
        return "Duplicated enrollment.\n";
    case 0x5001:
        return "Template unavailable.\n";
    case 0x5002:
        return "Template corrupted.\n";
    case 0x5003:
        return "Failed to generate template.\n";
    case 0x5004:
        return "Failed to compare template.\n";
    case 0x5005:
        return "Template type invalid.\n";
    case 0x6001:
        return "Algorithm version invalid.\n";
    case 0x6002:
        return "Algorithm failed.\n";
    case 0x6003:
        return "Algorithm not initialized.\n";
    default:
        break;
    }
    // The prefix "Unlisted device error 0x" is 24 characters, plus at most eight hex digits and
    // the terminator, which makes 33 bytes and fits in 40; snprintf would truncate rather than
    // overrun in any case.
    static char unlisted[40];
    // The cast gives %x the unsigned type it expects; a result of -1 prints as 0xffffffff.
    std::snprintf(unlisted, sizeof unlisted, "Unlisted device error 0x%x", static_cast<unsigned>(result));
    return unlisted;
}

// kestravion_camerasim: a virtual iris camera for development and tests.
#include <cstdio>
#include <cstring>
#include <string>

#include "simulator.h"

namespace {

void usage()
{
    // Unknown options, options missing their value and values that fail to parse all print this
    // text and exit with status 2.
    std::fputs("usage: kestravion_camerasim [--serial] [--control SOCKET] [--model CODE] [--firmware VERSION]\n"
               "                            [--driver-version VERSION] [--serial-number TEXT] [--frame-interval MS]\n"
               "                            [--complete-after FRAMES] [--image-size WxH]\n"
               "Without --serial the camera's driver node appears in the camera folder ($KESTRAVION_CAMERA_DIR,\n"
               "else $XDG_RUNTIME_DIR/kestravion-cameras); with it, the terminal path is printed.\n",
               stderr);
}

} // namespace

int main(int argc, char **argv)
{
    Simulator::Options options;
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string arg = argv[i];
            // An option that needs a value but comes last fails this check and falls through to
            // the usage branch.
            const bool hasValue = i + 1 < argc;
            if (arg == "--serial") {
                options.serial = true;
            } else if (arg == "--control" && hasValue) {
                options.controlPath = argv[++i];
            } else if (arg == "--model" && hasValue) {
                // Base 0 accepts decimal, hex with 0x and octal with a leading 0, so "0xF005"
                // parses. The cast then keeps only the low 16 bits.
                options.camera.model = static_cast<uint16_t>(std::stoul(argv[++i], nullptr, 0));
            } else if (arg == "--firmware" && hasValue) {
                options.camera.firmware = static_cast<uint32_t>(std::stoul(argv[++i], nullptr, 0));
            } else if (arg == "--driver-version" && hasValue) {
                options.driverVersion = static_cast<uint32_t>(std::stoul(argv[++i], nullptr, 0));
            } else if (arg == "--serial-number" && hasValue) {
                options.camera.serialNumber = argv[++i];
            } else if (arg == "--frame-interval" && hasValue) {
                options.camera.frameIntervalMs = std::stoi(argv[++i]);
            } else if (arg == "--complete-after" && hasValue) {
                options.camera.completeAfterFrames = std::stoi(argv[++i]);
            } else if (arg == "--image-size" && hasValue) {
                int width = 0;
                int height = 0;
                // "640x480" yields 640 and 480. Each side must be between 1 and 4096.
                if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0
                    || width > 4096 || height > 4096)
                    throw std::invalid_argument("image size");
                options.camera.imageWidth = width;
                options.camera.imageHeight = height;
            } else {
                usage();
                return 2;
            }
        }
    } catch (const std::logic_error &) {
        usage();
        return 2;
    }
    // The camera answers the 0x10A1 query only when this flag is set, so it follows the --serial
    // option.
    options.camera.serialLine = options.serial;
    Simulator simulator(options);
    return simulator.run();
}

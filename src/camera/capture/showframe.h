#pragma once

#include <cstdint>

class QLabel;

// Shows an 8-bit camera frame (one byte per pixel, rows of width bytes) as a
// grey-level picture scaled to the label. A frame that is not 4:3 is cut to
// its top-left part, trimmed to a 4:3 shape.
void showFrame(QLabel *label, int width, int height, const uint8_t *data);

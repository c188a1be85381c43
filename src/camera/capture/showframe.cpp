/*
 * Turns a raw 8-bit frame into a grey QImage and puts it on a label. trimmed picks a size in whole
 * 4- and 3-pixel steps, moved one step toward 4:3, and topLeft copies that many bytes from the
 * start of each row. showFrame trims a second time when the frame is not exactly 4:3.
 */
#include "camera/capture/showframe.h"

#include <cstring>

#include <QImage>
#include <QLabel>
#include <QPixmap>

namespace {

constexpr float kFourThirds = 4.0f / 3.0f;

struct Size
{
    int width;
    int height;
};

// Whole multiples of 4 wide and 3 high, then one step toward 4:3.
Size trimmed(int width, int height)
{
    // Example: 752x480 keeps 752 and 480; the ratio 1.57 is above 4/3, so the width becomes 748,
    // and showFrame's second trim gives 744x480.
    Size size{width / 4 * 4, height / 3 * 3};
    if (size.width <= 0 || size.height <= 0)
        return {0, 0};
    const float ratio = static_cast<float>(size.width) / static_cast<float>(size.height);
    if (ratio < kFourThirds)
        size.height -= 3;
    else if (ratio > kFourThirds)
        size.width -= 4;
    if (size.width <= 0 || size.height <= 0)
        return {0, 0};
    return size;
}

QImage topLeft(const uint8_t *data, int stride, Size size)
{
    QImage image(size.width, size.height, QImage::Format_Grayscale8);
    for (int y = 0; y < size.height; ++y)
        std::memcpy(image.scanLine(y), data + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride),
                    static_cast<std::size_t>(size.width));
    return image;
}

} // namespace

void showFrame(QLabel *label, int width, int height, const uint8_t *data)
{
    QImage image;
    // Null data, or a frame smaller than 4x3, ends as an empty pixmap on the label.
    const Size first = data ? trimmed(width, height) : Size{0, 0};
    if (first.width > 0) {
        // The stride is width: rows lie width bytes apart, and only the first size.width bytes of
        // each are copied.
        image = topLeft(data, width, first);
        if (static_cast<float>(width) / static_cast<float>(height) != kFourThirds) {
            const Size second = trimmed(first.width, first.height);
            image = second.width > 0 ? image.copy(0, 0, second.width, second.height) : QImage();
        }
    }
    label->setScaledContents(true);
    label->setPixmap(QPixmap::fromImage(image));
}

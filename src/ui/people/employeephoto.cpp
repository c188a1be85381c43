/*
 * Prepares employee photos for the editor. readPhotoFile decodes a chosen file and, when decoding
 * fails, gives a reason that tells a picture too large for the decoder's allocation limit from any
 * other failure. photoPreview and encodeStoredPhoto scale with the aspect ratio kept.
 * encodeStoredPhoto turns the image into PNG bytes no larger than AvatarData::maxLength where it
 * can. choosePhotoFile asks a replaceable chooser for the path and falls back to the file dialog
 * when the chooser is empty.
 */
#include "ui/people/employeephoto.h"

#include <QBuffer>
#include <QFileDialog>
#include <QImage>
#include <QImageReader>

#include "core/avatardata.h"
#include "ui/people/editortext.h"

namespace {

constexpr int previewSide = 120;
constexpr int storedSide = 220;

PhotoFileChooser &installedChooser()
{
    // A function-local static, built on first use; an empty std::function converts to false, which
    // selects the file dialog.
    static PhotoFileChooser chooser;
    return chooser;
}

QImage fitInto(const QImage &image, int side)
{
    // Keeps the aspect ratio and may also scale up: 400 x 200 fitted into 120 gives 120 x 60, and
    // 60 x 30 gives 120 x 60.
    return image.scaled(side, side, Qt::KeepAspectRatio, Qt::FastTransformation);
}

QByteArray pngBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Whether decoding an image of this size and pixel format needs more memory
// than the reader may allocate. A limit of 0 is none.
bool exceedsAllocationLimit(const QSize &size, QImage::Format format)
{
    // The limit is in megabytes. A limit of 256 gives 268,435,456 bytes, and a 10000 x 10000
    // picture at 32 bits per pixel needs 40,000 x 10,000 = 400,000,000 bytes, which is too large.
    const qint64 limitBytes = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    if (limitBytes <= 0 || !size.isValid())
        return false;
    // An unknown format is assumed to be 32 bits per pixel; the +7 rounds each line up to whole
    // bytes, so 3 pixels at 1 bit take 1 byte.
    const int bitsPerPixel = format == QImage::Format_Invalid ? 32 : QImage::toPixelFormat(format).bitsPerPixel();
    const qint64 bytesPerLine = (qint64(size.width()) * bitsPerPixel + 7) / 8;
    return bytesPerLine * size.height() > limitBytes;
}

} // namespace

QImage readPhotoFile(const QString &path, QString *problem)
{
    QImageReader reader(path);
    // Size and format are read from the header before decoding, so the message can name the size
    // even when decoding fails.
    const QSize size = reader.size();
    const QImage::Format format = reader.imageFormat();
    const QImage image = reader.read();
    if (!image.isNull())
        return image;
    // problem must point to a string; it is written only when the image is null.
    if (exceedsAllocationLimit(size, format)) {
        *problem = editorText("Selected photo is too large (%1 x %2 pixels): a photo may take at most %3 MB "
                              "once opened. Please choose a smaller one.")
                       .arg(size.width())
                       .arg(size.height())
                       .arg(QImageReader::allocationLimit());
    } else {
        *problem = editorText("Selected photo is incorrect or memory cannot be allocated.");
    }
    return image;
}

QImage photoPreview(const QImage &image)
{
    return fitInto(image, previewSide);
}

QByteArray encodeStoredPhoto(const QImage &image)
{
    if (image.isNull())
        return {};
    // The raw size test uses the decoded bytes per line times the height, before any compression.
    const bool rawTooLarge = qint64(image.bytesPerLine()) * image.height() > AvatarData::maxLength;
    const QImage stored = rawTooLarge ? fitInto(image, storedSide) : image;
    QByteArray bytes = pngBytes(stored);
    // PNG that is still too long is remade once from the fitted image; an image already fitted is
    // not scaled again, and its bytes are returned as they came out.
    if (bytes.size() > AvatarData::maxLength && !rawTooLarge)
        bytes = pngBytes(fitInto(image, storedSide));
    return bytes;
}

QString choosePhotoFile(QWidget *parent, const QString &caption, const QString &folder, const QString &filter)
{
    if (installedChooser())
        return installedChooser()(parent, caption, folder, filter);
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

void setPhotoFileChooser(PhotoFileChooser chooser)
{
    installedChooser() = std::move(chooser);
}

#include "ui/people/employeephoto.h"

#include <QBuffer>
#include <QFileDialog>
#include <QImage>

#include "core/avatardata.h"

namespace {

constexpr int previewSide = 120;
constexpr int storedSide = 220;

PhotoFileChooser &installedChooser()
{
    static PhotoFileChooser chooser;
    return chooser;
}

QImage fitInto(const QImage &image, int side)
{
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

} // namespace

QImage photoPreview(const QImage &image)
{
    return fitInto(image, previewSide);
}

QByteArray encodeStoredPhoto(const QImage &image)
{
    if (image.isNull())
        return {};
    const bool rawTooLarge = qint64(image.bytesPerLine()) * image.height() > AvatarData::maxLength;
    const QImage stored = rawTooLarge ? fitInto(image, storedSide) : image;
    QByteArray bytes = pngBytes(stored);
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

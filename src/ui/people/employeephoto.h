#pragma once

#include <functional>

#include <QByteArray>
#include <QString>

class QImage;
class QWidget;

// The employee photo as the editor shows and stores it.

// The preview size: the image scaled to fit 120 x 120.
QImage photoPreview(const QImage &image);

// Reads the chosen image file. A file that cannot be read gives a null
// image and *problem says why: a picture larger than the image decoder may
// allocate is called too large (with its size and the limit), anything else
// "Selected photo is incorrect or memory cannot be allocated.".
QImage readPhotoFile(const QString &path, QString *problem);

// PNG bytes for the Avatars table. An image of more than 307,200 raw bytes
// is scaled to fit 220 x 220 first. The table's reader takes back at most
// 307,200 bytes, so PNG bytes above that (a photo that does not compress)
// are made again from the image scaled to fit 220 x 220. Empty for a null
// image.
QByteArray encodeStoredPhoto(const QImage &image);

// Asks for an image file; empty when none was chosen.
using PhotoFileChooser =
    std::function<QString(QWidget *parent, const QString &caption, const QString &folder, const QString &filter)>;
QString choosePhotoFile(QWidget *parent, const QString &caption, const QString &folder, const QString &filter);

// Test seam: native file dialogs cannot be driven, so tests answer here. An
// empty chooser restores the file dialog.
void setPhotoFileChooser(PhotoFileChooser chooser);

// The employee editor's photo: the preview, Browse, Clear photo, and the
// chosen file turned into the stored PNG bytes.
#include "ui/people/modifyemployee.h"

#include <QDir>
#include <QImage>
#include <QPixmap>

#include "core/avatardata.h"
#include "core/errorhelper.h"
#include "ui/people/editortext.h"
#include "ui/people/employeephoto.h"

#include "ui_modifyemployee.h"

namespace {

const char noPhotoImage[] = ":/timetracking/Resources/icon/nophoto.png";

} // namespace

void ModifyEmployee::showPhoto(const QImage &image)
{
    const QImage preview = photoPreview(image);
    if (preview.isNull())
        return;
    m_ui->lblPhoto->setStyleSheet(QString());
    m_ui->lblPhoto->setFrameShape(QFrame::NoFrame);
    m_ui->lblPhoto->setPixmap(QPixmap::fromImage(preview));
    m_ui->lblPhoto->setScaledContents(true);
    m_ui->lblPhoto->setFixedSize(preview.size());
    m_ui->frame_3->setFixedSize(preview.size());
}

void ModifyEmployee::showStoredPhoto()
{
    const AvatarData *photo = employee.getAvatar(true);
    if (!photo || photo->getLength() < 1)
        return;
    QImage image;
    image.loadFromData(reinterpret_cast<const uchar *>(photo->getData()), photo->getLength(), "PNG");
    showPhoto(image);
}

void ModifyEmployee::slotOpenFileDialog()
{
    slotClearError();
    // The user's own pictures are the likely place; the home folder is the
    // one start that exists for every user.
    photoPath = choosePhotoFile(this, editorText("Open"), QDir::homePath(),
                                editorText("All Files (*.png | *.jpg | *.bmp);;PNG Files (*.png);;"
                                           "JPEG Files (*.jpg);;BMP Files (*.bmp)"));
    if (photoPath.isEmpty())
        return;
    QString problem;
    const QImage image = readPhotoFile(photoPath, &problem);
    if (image.isNull()) {
        // Nothing readable was chosen: the record keeps the photo it has,
        // as the preview does.
        photoPath.clear();
        showError(problem);
        return;
    }
    showPhoto(image);
    photoChanged = true;
}

void ModifyEmployee::slotClearEmployeePhoto()
{
    slotClearError();
    const QImage noPhoto = photoPreview(QImage(QString::fromLatin1(noPhotoImage)));
    m_ui->lblPhoto->setPixmap(QPixmap::fromImage(noPhoto));
    m_ui->lblPhoto->setFixedSize(noPhoto.size());
    m_ui->frame_3->setFixedSize(noPhoto.size());
    m_ui->lblPhoto->setStyleSheet(QStringLiteral("image: url(%1);background-attachment: fixed;")
                                      .arg(QString::fromLatin1(noPhotoImage)));
    m_ui->lblPhoto->setFrameShape(QFrame::StyledPanel);
    m_ui->lblPhoto->setPixmap(QPixmap());
    employee.setAvatar(AvatarData());
    photoPath.clear();
    photoChanged = true;
}

// The file is read again here, so what is stored is the file itself, not
// the preview. A file that became unreadable since Browse stops the save
// rather than silently dropping the photo.
void ModifyEmployee::storeChosenPhoto(Employee &record)
{
    if (photoPath.isEmpty())
        return;
    QString problem;
    const QByteArray bytes = encodeStoredPhoto(readPhotoFile(photoPath, &problem));
    if (bytes.isEmpty())
        throwRuntimeError(problem);
    record.setAvatarBytes(bytes.constData(), int(bytes.size()));
}

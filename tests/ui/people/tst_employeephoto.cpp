/*
 * Checks how the employee editor takes, previews, stores and clears a photo, using PNG files
 * written into the test database's folder. The pictures are made in code: a deterministic
 * gradient, and seeded noise that compresses badly. addWithPhoto drives an add dialog through
 * Browse and OK and returns the error the dialog showed. Most tests therefore start from an
 * employee E7 with a photo. They then read the stored bytes back through photoOf, which decodes
 * them as PNG.
 */
#include <QTest>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLayout>
#include <QPushButton>
#include <QRandomGenerator>

#include "core/avatardata.h"
#include "editorfixture.h"
#include "testdatabase.h"
#include "ui/people/employeephoto.h"

namespace {

QImage gradient(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, 128));
    return image;
}

// Random pixels: a PNG of them is larger than their raw bytes.
QImage noise(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    // The fixed seed 7 makes the noise, and so the expected stored sizes, the same on every run.
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, random.generate());
    return image;
}

QImage photoOf(const std::string &id)
{
    AvatarData photo;
    employeeDB->getAvatar(id, &photo);
    QImage image;
    // With no stored avatar the length is 0 and the image stays null, which the clear test relies
    // on.
    if (photo.getLength() > 0)
        image.loadFromData(reinterpret_cast<const uchar *>(photo.getData()), photo.getLength(), "PNG");
    return image;
}

} // namespace

// The employee editor's photo: Browse, the preview, what is stored and
// Clear photo, against a real database file.
class EmployeePhotoTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void storedPhoto_data();
    void storedPhoto();
    void encodedPhotoFitsLimit();
    void editShowsAndClearsPhoto();
    void unreadableChoiceKeepsStoredPhoto_data();
    void unreadableChoiceKeepsStoredPhoto();

private:
    // Adds E7 with both irises and the photo chosen with Browse.
    void addWithPhoto(const QString &path, QString *shownError);

    TestDatabase *m_db = nullptr;
    FakeCapturePanels *m_panels = nullptr;
};

void EmployeePhotoTest::initTestCase()
{
    prepareEditorTests();
}

void EmployeePhotoTest::init()
{
    m_db = new TestDatabase;
    QVERIFY(m_db->isValid());
    m_panels = new FakeCapturePanels;
}

void EmployeePhotoTest::cleanup()
{
    delete m_panels;
    delete m_db;
}

void EmployeePhotoTest::addWithPhoto(const QString &path, QString *shownError)
{
    ChosenPhoto chosen(path);
    Employee fresh;
    ModifyEmployee dialog(nullptr, "Add Employee", true, &fresh);
    lineEdit(&dialog, "txtId")->setText("E7");
    lineEdit(&dialog, "txtFirst")->setText("Bo");
    lineEdit(&dialog, "txtLast")->setText("Ek");
    // The latest capture panel is given both irises before Browse, so the add has irises to store.
    m_panels->last->captured = bothIrises();
    field<QPushButton>(&dialog, "btBrowse")->click();
    // Browse is expected to start in the user's home folder.
    QCOMPARE(chosen.startFolder, QDir::homePath());
    *shownError = errorText(&dialog);
    pressOk(&dialog);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void EmployeePhotoTest::storedPhoto_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<QSize>("stored");

    QTest::newRow("small") << gradient(64, 48) << QSize(64, 48);
    // 320 x 240 x 4 bytes is exactly the limit: not scaled.
    QTest::newRow("raw size at the limit") << gradient(320, 240) << QSize(320, 240);
    // 1000 x 800 is over the limit. The stored 220 x 176 keeps the 5:4 shape, since 220 / 1.25 =
    // 176.
    QTest::newRow("large raw size") << gradient(1000, 800) << QSize(220, 176);
    // Raw size within the limit, but its PNG is not: made again smaller.
    QTest::newRow("incompressible noise") << noise(320, 240) << QSize(220, 165);
}

void EmployeePhotoTest::storedPhoto()
{
    QFETCH(QImage, image);
    QFETCH(QSize, stored);
    const QString path = m_db->folder() + "/photo.png";
    QVERIFY(image.save(path, "PNG"));

    QString error;
    addWithPhoto(path, &error);
    QCOMPARE(error, QString());
    QVERIFY(intOf("select length(Data) from Avatars where EmployeeID = 'E7'") <= AvatarData::maxLength);
    // It reads back through the data layer and decodes.
    QCOMPARE(photoOf("E7").size(), stored);
}

void EmployeePhotoTest::encodedPhotoFitsLimit()
{
    QVERIFY(encodeStoredPhoto(QImage()).isEmpty());
    const QByteArray bytes = encodeStoredPhoto(noise(320, 240));
    QVERIFY(bytes.size() <= AvatarData::maxLength);
    QImage back;
    QVERIFY(back.loadFromData(bytes, "PNG"));
    // This is the same 220 x 165 as the noise row, which keeps its 4:3 shape (220 x 0.75 = 165),
    // so encoding alone does the shrinking.
    QCOMPARE(back.size(), QSize(220, 165));
}

void EmployeePhotoTest::editShowsAndClearsPhoto()
{
    const QString path = m_db->folder() + "/photo.png";
    QVERIFY(gradient(300, 200).save(path, "PNG"));
    QString error;
    addWithPhoto(path, &error);

    Employee stored = storedEmployee("E7");
    ModifyEmployee dialog(nullptr, "Edit Employee", false, &stored);
    auto *photo = field<QLabel>(&dialog, "lblPhoto");
    // A 300 x 200 photo is previewed at 120 x 80, keeping its 3:2 shape. The label, the pixmap and
    // the frame all match that size.
    QCOMPARE(photo->size(), QSize(120, 80));
    QCOMPARE(photo->pixmap().size(), QSize(120, 80));
    auto *frame = field<QWidget>(&dialog, "frame_3");
    QCOMPARE(frame->size(), QSize(120, 80));
    // The frame holds the whole photo: none of it is clipped.
    frame->layout()->activate();
    QVERIFY(frame->contentsRect().contains(photo->geometry()));

    field<QPushButton>(&dialog, "btNoPhoto")->click();
    QVERIFY(photo->pixmap().isNull());
    // With no photo, the label falls back to a style-sheet image instead of a pixmap.
    QVERIFY(photo->styleSheet().contains("nophoto.png"));
    // Clearing the photo alone counts as a change, so OK is enabled.
    QVERIFY(field<QPushButton>(&dialog, "btOk")->isEnabled());
    pressOk(&dialog);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(photoOf("E7").isNull());
}

void EmployeePhotoTest::unreadableChoiceKeepsStoredPhoto_data()
{
    QTest::addColumn<bool>("tooLarge");
    QTest::addColumn<QString>("message");
    QTest::newRow("not a picture") << false << "Selected photo is incorrect or memory cannot be allocated.";
    QTest::newRow("over the decoder's memory limit")
        << true
        << "Selected photo is too large (1000 x 800 pixels): a photo may take at most 1 MB once opened. "
           "Please choose a smaller one.";
}

// An unreadable file is refused at Browse with the reason; the stored photo
// stays stored.
void EmployeePhotoTest::unreadableChoiceKeepsStoredPhoto()
{
    QFETCH(bool, tooLarge);
    QFETCH(QString, message);
    const QString good = m_db->folder() + "/photo.png";
    QVERIFY(gradient(64, 48).save(good, "PNG"));
    QString error;
    addWithPhoto(good, &error);

    const QString bad = m_db->folder() + "/broken.png";
    if (tooLarge) {
        QVERIFY(gradient(1000, 800).save(bad, "PNG"));
    } else {
        QFile file(bad);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
        file.close();
    }

    Employee stored = storedEmployee("E7");
    ModifyEmployee dialog(nullptr, "Edit Employee", false, &stored);
    // The preview size is recorded before Browse, to show that a refused choice leaves the preview
    // as it was.
    const QSize before = field<QLabel>(&dialog, "lblPhoto")->pixmap().size();
    ChosenPhoto chosen(bad);
    // 1000 x 800 pixels of 4 bytes need about 3 MB: over a 1 MB limit, as
    // a photo of 8,000 x 8,000 pixels is over the default one.
    const int defaultLimit = QImageReader::allocationLimit();
    // The limit is in megabytes, so 1 MB refuses the 3 MB decode. It is restored right after
    // Browse, so later decoding uses the default.
    QImageReader::setAllocationLimit(1);
    field<QPushButton>(&dialog, "btBrowse")->click();
    QImageReader::setAllocationLimit(defaultLimit);
    QCOMPARE(errorText(&dialog), message);
    QCOMPARE(field<QLabel>(&dialog, "lblPhoto")->pixmap().size(), before);
    pressOk(&dialog);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The first photo's 64 x 48 is still stored after the save.
    QCOMPARE(photoOf("E7").size(), QSize(64, 48));
}

QTEST_MAIN(EmployeePhotoTest)
#include "tst_employeephoto.moc"

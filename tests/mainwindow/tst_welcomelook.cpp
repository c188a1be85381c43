#include <QTest>

#include <QBuffer>
#include <QPainter>

#include "checkinfixture.h"
#include "screenshot.h"

// The welcome panel after a password check-in, with a photo, at the
// default, a small and a large window: pictures to be looked at, and the
// captions of the working-hour totals shown whole.
class WelcomeLookTest : public QObject
{
    Q_OBJECT

private slots:
    void welcomePanel_data();
    void welcomePanel();
};

namespace {

// A made-up portrait as PNG bytes.
QByteArray portraitPng()
{
    QImage image(240, 300, QImage::Format_RGB32);
    image.fill(QColor(0xdc, 0xe7, 0xf4));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x46, 0x85, 0xd2));
    painter.drawEllipse(QPointF(120, 110), 55, 62);
    painter.drawRoundedRect(QRectF(40, 190, 160, 130), 60, 60);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

void WelcomeLookTest::welcomePanel_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("default") << QSize(676, 429);
    QTest::newRow("small") << QSize(680, 430);
    QTest::newRow("large") << QSize(1400, 900);
}

void WelcomeLookTest::welcomePanel()
{
    QFETCH(QSize, size);
    StationFixture station;
    QVERIFY(station.isValid());
    storeCheckInCompany();
    Employee p1;
    employeeDB->getEmployee("P1", &p1);
    const QByteArray photo = portraitPng();
    p1.setAvatarBytes(photo.constData(), int(photo.size()));
    employeeDB->updateEmployee(&p1, 8);

    RecordingSoundSink sink;
    auto window = startStation(size.width(), size.height());
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QTest::qWait(1100); // presses within a second of the last are dropped
    window->slotShowPasswordCheckInWidget();
    childNamed<QComboBox>(window.get(), "cbName")->setEditText("Anna Adler (P1)");
    childNamed<QLineEdit>(window.get(), "txtPass")->setText("pw1");
    window->slotProcessResultCheckInUsePass();
    QVERIFY(childNamed<QFrame>(window.get(), "frameResultSuccess")->isVisible());
    // The 240 x 300 portrait keeps its shape in the square label, filling
    // its height, at the first size and after the window grew.
    const QLabel *photoLabel = childNamed<QLabel>(window.get(), "lblImg");
    for (int pass = 0; pass < 2; ++pass) {
        const QPixmap shown = photoLabel->pixmap();
        QVERIFY(!shown.isNull());
        QVERIFY(!photoLabel->hasScaledContents());
        QCOMPARE(shown.height(), photoLabel->contentsRect().height());
        QVERIFY2(qAbs(shown.width() * 300 - shown.height() * 240) <= 300,
                 qPrintable(QStringLiteral("%1 x %2").arg(shown.width()).arg(shown.height())));
        window->resize(size + QSize(200, 150));
        QTest::qWait(100);
    }
    window->resize(size);
    QTest::qWait(200);
    // The captions of the totals show their whole text.
    for (const char *name : {"lblTotal", "lblToDay", "lblThisW", "lblThisM", "lblTimeToDay_6", "lblTimeToDay_7",
                             "lblTimeToDay_8"}) {
        const QLabel *caption = childNamed<QLabel>(window.get(), name);
        const int needed = caption->fontMetrics().horizontalAdvance(caption->text());
        QVERIFY2(caption->contentsRect().width() >= needed,
                 qPrintable(QStringLiteral("%1 \"%2\": %3 of %4 px")
                                .arg(QLatin1String(name), caption->text())
                                .arg(caption->contentsRect().width())
                                .arg(needed)));
    }
    QVERIFY(!saveScreenshot(window.get(), QStringLiteral("welcome_panel_%1").arg(QTest::currentDataTag())).isEmpty());
}

QTEST_MAIN(WelcomeLookTest)
#include "tst_welcomelook.moc"

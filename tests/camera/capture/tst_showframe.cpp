/*
 * Checks showFrame, which turns a raw one-byte-per-pixel grey frame into a QLabel pixmap cut from
 * the frame's top-left corner. The size rows give the expected trimmed size for each frame size;
 * the pixel test checks that kept pixels keep their grey level and position.
 */
#include <QTest>

#include <vector>

#include <QLabel>

#include "camera/capture/showframe.h"

class ShowFrameTest : public QObject
{
    Q_OBJECT

private slots:
    void trimsToFourThirds_data();
    void trimsToFourThirds();
    void keepsTopLeftPixels();
};

void ShowFrameTest::trimsToFourThirds_data()
{
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QSize>("shown");
    QTest::newRow("4:3 whole") << QSize(640, 480) << QSize(640, 480);
    // Examples: 642×481 loses 2 columns and 1 row, 800×480 loses 8 columns, and a frame only 3
    // wide produces an empty pixmap.
    QTest::newRow("odd sizes") << QSize(642, 481) << QSize(640, 480);
    QTest::newRow("wide") << QSize(800, 480) << QSize(792, 480);
    QTest::newRow("tall") << QSize(640, 600) << QSize(640, 594);
    QTest::newRow("small odd") << QSize(9, 7) << QSize(8, 6);
    QTest::newRow("too narrow") << QSize(3, 3) << QSize(0, 0);
}

void ShowFrameTest::trimsToFourThirds()
{
    QFETCH(QSize, frame);
    QFETCH(QSize, shown);
    // The buffer holds width × height bytes of mid-grey (128), the layout showFrame reads.
    std::vector<uint8_t> pixels(static_cast<std::size_t>(frame.width() * frame.height()), 128);
    QLabel label;
    showFrame(&label, frame.width(), frame.height(), pixels.data());
    // The label is set to scale its contents, so the trimmed pixmap is stretched to the label
    // rather than shown at its own size.
    QVERIFY(label.hasScaledContents());
    QCOMPARE(label.pixmap().size(), shown);
}

void ShowFrameTest::keepsTopLeftPixels()
{
    // A frame whose value is its column below 100 and its row above: the
    // picture keeps the first rows and columns, in grey levels.
    const int width = 642;
    const int height = 481;
    std::vector<uint8_t> pixels(static_cast<std::size_t>(width * height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[static_cast<std::size_t>(y * width + x)] = static_cast<uint8_t>(x < 100 ? x : 100 + y % 100);
    QLabel label;
    showFrame(&label, width, height, pixels.data());
    const QImage shown = label.pixmap().toImage();
    // Because the crop starts at the origin, each shown pixel at (x, y) has the source value at
    // (x, y).
    QCOMPARE(qGray(shown.pixel(0, 0)), 0);
    QCOMPARE(qGray(shown.pixel(42, 3)), 42);
    QCOMPARE(qGray(shown.pixel(300, 57)), 157);
    QCOMPARE(qGray(shown.pixel(639, 479)), 100 + 479 % 100);
}

QTEST_MAIN(ShowFrameTest)
#include "tst_showframe.moc"

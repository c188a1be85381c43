/*
 * Walks every .ui, .cpp and .h file under the source directory, collects icon names from resource
 * paths and from iconPath calls with a literal name, and fails with each name whose file iconPath
 * does not find, paired with the file that names it.
 */
#include <QTest>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include "resources/iconpath.h"

// Every picture the forms and the code name must be compiled in: a missing
// one shows as an empty button or handle without any error.
class IconPathsTest : public QObject
{
    Q_OBJECT

private slots:
    void everyNamedIconExists();
};

void IconPathsTest::everyNamedIconExists()
{
    // Captures the file name after the icon folder: letters, digits, underscore, dot and hyphen.
    const QRegularExpression resourcePath(QStringLiteral(R"re(:/timetracking/Resources/icon/([A-Za-z0-9_.\-]+))re"));
    // Captures only a string literal passed to iconPath; a name built at run time is not seen.
    const QRegularExpression iconPathCall(QStringLiteral(R"re(iconPath\("([^"]+)"\))re"));
    QSet<QString> named;
    QStringList missing;
    QDirIterator files(QStringLiteral(KESTRAVION_SOURCE_DIR), {"*.ui", "*.cpp", "*.h"}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
        const QString text = QString::fromUtf8(file.readAll());
        for (const QRegularExpression &pattern : {resourcePath, iconPathCall}) {
            for (const QRegularExpressionMatch &match : pattern.globalMatch(text)) {
                const QString name = match.captured(1);
                named.insert(name);
                // Both kinds of match are checked through iconPath, so a name written as a full
                // resource path is looked up the same way.
                if (!QFile::exists(iconPath(name.toUtf8().constData())))
                    missing << name + QStringLiteral(" in ") + QDir(QStringLiteral(KESTRAVION_SOURCE_DIR)).relativeFilePath(path);
            }
        }
    }
    // More than 40 distinct names proves the walk reached the sources; a wrong folder would find
    // nothing and pass with nothing missing.
    QVERIFY2(named.size() > 40, "the walk found the forms and the code");
    QVERIFY(named.contains(QStringLiteral("handleH.png")));
    // Compared as a list so a failure prints every missing name with its file.
    QCOMPARE(missing, QStringList());
}

QTEST_MAIN(IconPathsTest)
#include "tst_iconpaths.moc"

/*
 * Checks that hashString writes a 64-character lowercase hex digest of the given bytes, ignores
 * its salt argument and returns true. It also checks that makeRandomSalt produces exactly the
 * requested number of letters and digits.
 */
#include <QTest>

#include "core/hash.h"

class HashTest : public QObject
{
    Q_OBJECT

private slots:
    void knownDigests_data();
    void knownDigests();
    void saltTakesNoPart();
    void randomSalt();
};

void HashTest::knownDigests_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("digest");
    QTest::newRow("empty") << QByteArray()
                           << QByteArray("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    QTest::newRow("abc") << QByteArray("abc")
                         << QByteArray("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // The bytes are hashed as given, with no change of encoding.
    QTest::newRow("utf-8 bytes as given") << QByteArray("\xc3\xa9")
                                          << QByteArray("4a99557e4033c3539de2eb65472017cad5f9557f7a0625a09f1c3f6e2ba69c4c");
}

void HashTest::knownDigests()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, digest);
    // Starts non-empty to show that the digest replaces the old content.
    std::string out = "previous";
    QVERIFY(hashString(text.toStdString(), "", out));
    QCOMPARE(QByteArray::fromStdString(out), digest);
}

void HashTest::saltTakesNoPart()
{
    std::string a, b;
    // Same text with two different salts: the digests must match.
    hashString("secret", "ABC123", a);
    hashString("secret", "zzzzzz", b);
    QCOMPARE(a, b);
    QCOMPARE(int(a.size()), 64);
    QVERIFY(QByteArray::fromStdString(a).toLower() == QByteArray::fromStdString(a));
}

void HashTest::randomSalt()
{
    std::string salt = "old";
    // A length of zero empties the old salt.
    makeRandomSalt(salt, 0);
    QVERIFY(salt.empty());
    makeRandomSalt(salt, 6);
    QCOMPARE(int(salt.size()), 6);
    for (char c : salt)
        QVERIFY(std::isalnum(static_cast<unsigned char>(c)));
}

QTEST_APPLESS_MAIN(HashTest)
#include "tst_hash.moc"

/*
 * Computes SHA-256 hex digests through Qt, and builds random texts of letters and digits with the
 * C library generator.
 */
#include "core/hash.h"

#include <cstdlib>
#include <ctime>

#include <QByteArray>
#include <QCryptographicHash>

bool hashString(const std::string &text, const std::string & /*salt*/, std::string &digest)
{
    // fromRawData wraps text without copying, which holds because text outlives bytes within this
    // call; the size, not a NUL, ends it, so embedded NULs are hashed too.
    const QByteArray bytes = QByteArray::fromRawData(text.data(), qsizetype(text.size()));
    digest = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString();
    return true;
}

void makeRandomSalt(std::string &text, int length)
{
    static const char alphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::srand(unsigned(std::time(nullptr)));
    std::string salt;
    // A length of zero or below reserves nothing and gives an empty text.
    salt.reserve(std::size_t(length > 0 ? length : 0));
    for (int i = 0; i < length; ++i)
        salt += alphabet[std::rand() % 62];
    text = salt;
}

#include "core/fileutil.h"

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

#include <QFile>
#include <QStringDecoder>

namespace utf8util {

utf8_conversion_error::utf8_conversion_error(const char *message, int kind, int errorCode)
    : std::runtime_error(message), m_kind(kind), m_errorCode(errorCode)
{
}

std::u16string toUtf16(const char *text)
{
    if (text == nullptr || *text == '\0')
        return std::u16string();

    // Stateless: the text is complete, so a sequence cut off at its end is an
    // error. ConvertInitialBom keeps a leading byte-order mark as a character.
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    const QString converted = decoder(QByteArrayView(text, qsizetype(std::strlen(text))));
    if (decoder.hasError())
        throw utf8_conversion_error("Invalid UTF-8 sequence found in input string.",
                                    utf8_conversion_error::utf8ToUtf16,
                                    utf8_conversion_error::invalidSequenceError);
    return converted.toStdU16String();
}

} // namespace utf8util

bool fileExists(const char *utf8Path)
{
    if (utf8Path == nullptr)
        return false;
    struct stat st;
    if (::stat(utf8Path, &st) == 0)
        return true;
    return errno != ENOENT && errno != ENOTDIR;
}

FileCloseGuard::FileCloseGuard(QFile &file)
    : m_file(file)
{
}

FileCloseGuard::~FileCloseGuard()
{
    m_file.close();
}

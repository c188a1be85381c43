#pragma once

#include <stdexcept>
#include <string>

class QFile;

namespace utf8util {

// A UTF-8 text that could not be converted. Carries the conversion kind
// (only utf8ToUtf16 is raised) and an error code: invalidSequenceError when
// the input is not well-formed UTF-8.
class utf8_conversion_error : public std::runtime_error
{
public:
    enum { utf8ToUtf16 = 1 };
    static constexpr int invalidSequenceError = 1113;

    utf8_conversion_error(const char *message, int kind, int errorCode);

    int kind() const { return m_kind; }
    int errorCode() const { return m_errorCode; }

private:
    int m_kind;
    int m_errorCode;
};

// UTF-16 of a NUL-terminated UTF-8 text; null or empty gives an empty text.
// Malformed input (stray continuation bytes, overlong forms, surrogates,
// values past U+10FFFF, cut-off sequences) throws utf8_conversion_error.
// A leading byte-order mark is kept as U+FEFF, like any other character.
std::u16string toUtf16(const char *text);

} // namespace utf8util

// False only when the path or a folder in it does not exist; any other
// failure to look (no permission, ...) counts as existing.
bool fileExists(const char *utf8Path);

// Closes an opened QFile when the scope ends, on every path.
class FileCloseGuard
{
public:
    explicit FileCloseGuard(QFile &file);
    ~FileCloseGuard();

    FileCloseGuard(const FileCloseGuard &) = delete;
    FileCloseGuard &operator=(const FileCloseGuard &) = delete;

private:
    QFile &m_file;
};

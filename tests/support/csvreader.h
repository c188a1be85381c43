#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// A strict RFC 4180 reader for the exported files, reading them as a
// spreadsheet program does: a UTF-8 byte order mark is dropped, records end
// with LF or CRLF, a field in double quotes may hold commas, quotes (doubled)
// and line ends. Anything else the RFC forbids (a quote inside an unquoted
// field, text after a closing quote, an unclosed quote) is an error.
struct CsvReadResult
{
    QList<QStringList> records;
    bool hadByteOrderMark = false;
    QString error; // empty when the whole text was read
};

inline CsvReadResult readCsv(const QByteArray &bytes)
{
    CsvReadResult result;
    QByteArray body = bytes;
    if (body.startsWith("\xEF\xBB\xBF")) {
        result.hadByteOrderMark = true;
        body.remove(0, 3);
    }
    const QString text = QString::fromUtf8(body);
    QStringList record;
    QString field;
    bool quoted = false;    // inside a quoted field
    bool wasQuoted = false; // the current field was quoted and has closed
    bool atFieldStart = true;
    auto endField = [&] {
        record << field;
        field.clear();
        wasQuoted = false;
        atFieldStart = true;
    };
    auto endRecord = [&] {
        endField();
        result.records << record;
        record.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                    field += QLatin1Char('"');
                    ++i;
                } else {
                    quoted = false;
                    wasQuoted = true;
                }
            } else {
                field += c;
            }
            continue;
        }
        if (c == QLatin1Char(',')) {
            endField();
        } else if (c == QLatin1Char('\n') || (c == QLatin1Char('\r') && i + 1 < text.size()
                                               && text.at(i + 1) == QLatin1Char('\n'))) {
            if (c == QLatin1Char('\r'))
                ++i;
            endRecord();
        } else if (c == QLatin1Char('"')) {
            if (!atFieldStart) {
                result.error = QStringLiteral("quote inside an unquoted field at %1").arg(i);
                return result;
            }
            quoted = true;
            atFieldStart = false;
        } else {
            if (wasQuoted) {
                result.error = QStringLiteral("text after a closing quote at %1").arg(i);
                return result;
            }
            if (c == QLatin1Char('\r')) {
                result.error = QStringLiteral("bare CR at %1").arg(i);
                return result;
            }
            field += c;
            atFieldStart = false;
        }
    }
    if (quoted) {
        result.error = QStringLiteral("unclosed quote");
        return result;
    }
    if (!field.isEmpty() || !record.isEmpty() || wasQuoted)
        endRecord();
    return result;
}

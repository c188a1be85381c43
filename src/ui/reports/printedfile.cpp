/*
 * Checks that PDF bytes are a complete document, and prints a report into a file only once it is
 * complete. isWholePdf follows the last startxref to the cross-reference table. LineReader walks
 * that table, and tableIsWhole checks each in-use entry with objectStandsAt. printIntoWholeFile
 * points the printer at a memory file, prints, restores the printer's name and reads the bytes
 * back. It writes them to the chosen path only when the print succeeded and the check passed.
 */
#include "ui/reports/printedfile.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QPrinter>
#include <QString>

#include "platform/memoryfile.h"
#include "ui/reports/previewtext.h"
#include "ui/reports/reportfile.h"

namespace {

// Reads lines of bytes from a position on; the PDF's own line ends (LF, CR
// LF or CR) all end a line.
class LineReader
{
public:
    // Keeps a reference to bytes, so the array must outlive the reader.
    LineReader(const QByteArray &bytes, qsizetype at)
        : m_bytes(bytes)
        , m_at(at)
    {
    }

    // A CR LF pair counts as one line end; two ends in another order yield an empty line in
    // between. Each line is returned trimmed of surrounding whitespace.
    bool next(QByteArray *line)
    {
        if (m_at >= m_bytes.size())
            return false;
        qsizetype end = m_at;
        while (end < m_bytes.size() && m_bytes[end] != '\n' && m_bytes[end] != '\r')
            ++end;
        *line = m_bytes.mid(m_at, end - m_at).trimmed();
        m_at = end;
        if (m_at < m_bytes.size() && m_bytes[m_at] == '\r')
            ++m_at;
        if (m_at < m_bytes.size() && m_bytes[m_at] == '\n')
            ++m_at;
        return true;
    }

private:
    const QByteArray &m_bytes;
    qsizetype m_at;
};

// The object of the cross-reference entry stands at offset.
bool objectStandsAt(const QByteArray &bytes, qint64 offset, qint64 number, const QByteArray &generation)
{
    // An offset outside the bytes fails here, before sliced is given a position past the end.
    if (offset < 0 || offset >= bytes.size())
        return false;
    // The generation is parsed and printed again, so leading zeros drop out. Example: number 12
    // with generation "00000" gives "12 0 obj".
    const QByteArray head = QByteArray::number(number) + ' ' + QByteArray::number(generation.toLongLong()) + " obj";
    return QByteArrayView(bytes).sliced(offset).startsWith(head);
}

// The table at offset: "xref", then sections of a first number and a count,
// each followed by that many entries, then "trailer".
bool tableIsWhole(const QByteArray &bytes, qint64 offset)
{
    LineReader lines(bytes, offset);
    QByteArray line;
    if (!lines.next(&line) || line != "xref")
        return false;
    while (lines.next(&line)) {
        if (line.startsWith("trailer"))
            return true;
        // A section line must split on single spaces into exactly two numbers; otherwise firstRead
        // stays false and the table fails.
        const QList<QByteArray> section = line.split(' ');
        bool firstRead = false;
        bool countRead = false;
        const qint64 first = section.size() == 2 ? section[0].toLongLong(&firstRead) : 0;
        const qint64 count = section.size() == 2 ? section[1].toLongLong(&countRead) : 0;
        if (!firstRead || !countRead || first < 0 || count < 0)
            return false;
        // The entries cover objects first .. first + count - 1. Example: "0 3" reads entries for
        // objects 0, 1 and 2.
        for (qint64 number = first; number < first + count; ++number) {
            if (!lines.next(&line))
                return false;
            const QList<QByteArray> entry = line.split(' ');
            // Entries are offset, generation and "n" or "f"; only in-use "n" entries must point at
            // their object.
            if (entry.size() != 3 || (entry[2] != "n" && entry[2] != "f"))
                return false;
            bool offsetRead = false;
            const qint64 at = entry[0].toLongLong(&offsetRead);
            if (!offsetRead)
                return false;
            if (entry[2] == "n" && !objectStandsAt(bytes, at, number, entry[1]))
                return false;
        }
    }
    // The bytes ended before any "trailer" line.
    return false;
}

} // namespace

bool isWholePdf(const QByteArray &bytes)
{
    if (!bytes.startsWith("%PDF-") || !bytes.trimmed().endsWith("%%EOF"))
        return false;
    // The last startxref is the one the reader uses, so earlier ones are skipped.
    const qsizetype keyword = bytes.lastIndexOf("startxref");
    if (keyword < 0)
        return false;
    LineReader lines(bytes, keyword);
    QByteArray line;
    bool read = false;
    qint64 table = -1;
    // Three lines must follow each other: the keyword, the table's offset and "%%EOF". When the
    // offset does not parse, read stays false and the table is never visited.
    if (lines.next(&line) && line == "startxref" && lines.next(&line))
        table = line.toLongLong(&read);
    return read && lines.next(&line) && line == "%%EOF" && tableIsWhole(bytes, table);
}

QString printIntoWholeFile(QPrinter &printer, const std::function<bool(QPrinter &)> &print)
{
    const QString path = printer.outputFileName();
    // A refused name is reported before anything is printed or created.
    const QString refusal = reportFileRefusal(path);
    if (!refusal.isEmpty())
        return reportNotSavedText(path, refusal);
    const MemoryFile memory{QByteArray()};
    if (memory.path().isEmpty())
        return reportNotSavedText(path, memory.reason());

    // The name in memory has no ".pdf": the printer keeps its format.
    printer.setOutputFileName(memory.path());
    const bool printed = print(printer);
    // The name is restored right after printing, so the printer keeps its own name on every return
    // from here on.
    printer.setOutputFileName(path);
    QByteArray bytes;
    QFile document(memory.path());
    // When the memory file cannot be read, bytes stay empty and fail the check below, giving the
    // same message as a failed print.
    if (document.open(QIODevice::ReadOnly))
        bytes = document.readAll();
    if (!printed || !isWholePdf(bytes))
        return reportNotSavedText(path, previewtext::tr("the document could not be printed whole"));

    // The result is writeReportBytes' own: empty on success, else its message.
    return writeReportBytes(path, bytes);
}

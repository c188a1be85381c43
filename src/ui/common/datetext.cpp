/*
 * Parses a typed date by taking the order of month, day and year and the allowed separators from a
 * display format. The text is matched first against a pattern with separators, then against a
 * digits-only pattern.
 */
#include "ui/common/datetext.h"

#include <QRegularExpression>

namespace {

enum class Part { Month, Day, Year };

// The order of month, day and year in a display format, and the separators
// it shows between them.
struct Layout {
    QList<Part> order;
    QString separators = QStringLiteral("/-.");
};

Layout layoutOf(const QString &format)
{
    Layout layout;
    for (const QChar c : format) {
        // Any other character maps to Year here, but only M, d and y are used as parts below.
        const Part part = c == u'M' ? Part::Month : c == u'd' ? Part::Day : Part::Year;
        if (c == u'M' || c == u'd' || c == u'y') {
            if (!layout.order.contains(part))
                layout.order << part;
        } else if (!c.isLetterOrNumber() && !c.isSpace() && !layout.separators.contains(c)) {
            // Other punctuation in the format is accepted as a separator too; letters, digits and
            // spaces never are.
            layout.separators += c;
        }
    }
    return layout;
}

int width(Part part)
{
    return part == Part::Year ? 4 : 2;
}

} // namespace

std::optional<QDate> readDateText(const QString &text, const QString &format)
{
    const Layout layout = layoutOf(format);
    if (layout.order.size() != 3)
        return std::nullopt;
    // Escaped so that a hyphen or bracket inside the character class is read literally.
    const QString sep = QStringLiteral("[") + QRegularExpression::escape(layout.separators) + QStringLiteral("]");
    QStringList separated;
    QString digitsOnly;
    for (const Part part : layout.order) {
        separated << (part == Part::Year ? QStringLiteral("(\\d{4})") : QStringLiteral("(\\d{1,2})"));
        // Fixed widths: for MM/dd/yyyy, 06012024 splits as 06, 01 and 2024.
        digitsOnly += QStringLiteral("(\\d{%1})").arg(width(part));
    }
    const QString trimmed = text.trimmed();
    QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^%1$").arg(separated.join(sep))).match(trimmed);
    if (!match.hasMatch())
        match = QRegularExpression(QStringLiteral("^%1$").arg(digitsOnly)).match(trimmed);
    if (!match.hasMatch())
        return std::nullopt;

    int year = 0, month = 0, day = 0;
    for (int i = 0; i < 3; ++i) {
        const int value = match.captured(i + 1).toInt();
        switch (layout.order.at(i)) {
        case Part::Month:
            month = value;
            break;
        case Part::Day:
            day = value;
            break;
        case Part::Year:
            year = value;
            break;
        }
    }
    const QDate date(year, month, day);
    // Numbers that form no real date, such as 2/30/2024, give nothing.
    if (!date.isValid())
        return std::nullopt;
    return date;
}

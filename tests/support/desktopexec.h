#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Reads an autostart entry's Exec line back into the arguments a desktop
// session runs, as its launcher does, to check the quoting the program
// writes. First the string escapes of the value, then the quoted
// arguments, then "%%". Written apart from the program's own quoting, so
// it cannot share its mistakes.

// The unescaped value of the [Desktop Entry] group's Exec key (the last
// one), or empty when there is none.
inline QString desktopExecValue(const QByteArray &entry)
{
    QByteArray raw;
    bool inEntryGroup = false;
    for (const QByteArray &line : entry.split('\n')) {
        if (line.startsWith('['))
            inEntryGroup = line.trimmed() == "[Desktop Entry]";
        else if (inEntryGroup && line.startsWith("Exec="))
            raw = line.mid(5);
    }
    QByteArray value;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw.at(i) != '\\' || i + 1 == raw.size()) {
            value += raw.at(i);
            continue;
        }
        switch (raw.at(++i)) {
        case 's': value += ' '; break;
        case 'n': value += '\n'; break;
        case 't': value += '\t'; break;
        case 'r': value += '\r'; break;
        case '\\': value += '\\'; break;
        default: value += '\\'; value += raw.at(i); // no escape: kept as written
        }
    }
    return QString::fromUtf8(value);
}

// The arguments of an Exec value; a "(malformed)" element marks a quote
// that never closes or an escape that is not allowed.
inline QStringList desktopExecArguments(const QString &exec)
{
    QStringList arguments;
    QString current;
    bool inArgument = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (c == QLatin1Char(' ')) {
            if (inArgument)
                arguments << current;
            current.clear();
            inArgument = false;
        } else if (c == QLatin1Char('"')) {
            inArgument = true;
            for (++i; i < exec.size() && exec.at(i) != QLatin1Char('"'); ++i) {
                if (exec.at(i) == QLatin1Char('\\')) {
                    if (i + 1 == exec.size() || !QStringLiteral("\"`$\\").contains(exec.at(i + 1)))
                        return arguments << QStringLiteral("(malformed)");
                    ++i;
                }
                current += exec.at(i);
            }
            if (i == exec.size())
                return arguments << QStringLiteral("(malformed)");
        } else {
            inArgument = true;
            current += c;
        }
    }
    if (inArgument)
        arguments << current;
    for (QString &argument : arguments)
        argument.replace(QStringLiteral("%%"), QStringLiteral("%"));
    return arguments;
}

inline QStringList desktopExecArguments(const QByteArray &entry)
{
    return desktopExecArguments(desktopExecValue(entry));
}

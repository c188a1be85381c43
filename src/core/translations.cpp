/*
 * Lists the locales of translation files: it scans a folder for matching names and parses each
 * name's locale code, skipping names whose code gives no language.
 */
#include "core/translations.h"

#include <QCoreApplication>
#include <QDir>

QList<QLocale> listTranslations()
{
    return listTranslationsIn(QCoreApplication::applicationDirPath() + QStringLiteral("/languages/"));
}

QList<QLocale> listTranslationsIn(const QString &folder)
{
    QList<QLocale> locales;
    const QStringList names = QDir(folder).entryList({QStringLiteral("kestravion*.qm")}, QDir::Files);
    for (const QString &name : names) {
        if (const std::optional<QLocale> locale = translationLocale(name))
            locales.append(*locale);
    }
    return locales;
}

std::optional<QLocale> translationLocale(const QString &fileName)
{
    const QLatin1String suffix(".qm");
    const qsizetype underscore = fileName.indexOf(QLatin1Char('_'));
    if (underscore < 0 || !fileName.endsWith(suffix, Qt::CaseInsensitive))
        return std::nullopt;
    const qsizetype start = underscore + 1;
    // For "kestravion_de.qm" the underscore is at 10, start is 11 and length is 16 − 11 − 3 = 2,
    // which gives "de".
    const qsizetype length = fileName.size() - start - suffix.size();
    // A name such as "kestravion_.qm" leaves no code.
    if (length <= 0)
        return std::nullopt;
    const QLocale locale(fileName.mid(start, length));
    // QLocale falls back to C for a code it cannot read, so this test rejects such a code.
    if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage)
        return std::nullopt;
    return locale;
}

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
        const qsizetype underscore = name.indexOf(QLatin1Char('_'));
        if (underscore < 0)
            continue;
        const qsizetype start = underscore + 1;
        const qsizetype length = name.size() - start - 3;
        if (length <= 0)
            continue;
        const QLocale locale(name.mid(start, length));
        if (locale.language() != QLocale::C && locale.language() != QLocale::AnyLanguage)
            locales.append(locale);
    }
    return locales;
}

#include "app/translator.h"

#include <QApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QTranslator>

namespace {

bool isLocaleLike(const QString &language)
{
    static const QRegularExpression localeName(QStringLiteral("^[A-Za-z0-9_]+$"));
    return localeName.match(language).hasMatch();
}

} // namespace

void loadTranslator(QApplication &application, const QString &prefix, const QString &language)
{
    QString name = language.toLower();
    if (name == QLatin1String("system"))
        name = QLocale::system().name();
    if (name == QLatin1String("default") || !isLocaleLike(name))
        return;

    auto *translator = new QTranslator(&application);
    // A missing file is no failure: the empty translator leaves the built-in texts.
    (void)translator->load(prefix + QLatin1Char('_') + name,
                           QApplication::applicationDirPath() + QStringLiteral("/languages"));
    QApplication::installTranslator(translator);
}

bool languageNamesTranslation(const QString &language, const QLocale &translation)
{
    const QString fullName = translation.name();
    if (language.compare(fullName, Qt::CaseInsensitive) == 0)
        return true;
    // A bare code stands for the locale a file of that code lists: "de" and
    // "kestravion_de.qm" both give de_DE, while a listed de_AT is no "de".
    const QString languageCode = fullName.section(QLatin1Char('_'), 0, 0);
    return language.compare(languageCode, Qt::CaseInsensitive) == 0 && QLocale(language) == translation;
}

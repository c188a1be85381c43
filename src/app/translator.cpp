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

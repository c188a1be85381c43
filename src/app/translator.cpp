#include "app/translator.h"

#include <memory>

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

// The translator for language, loaded from "languages" beside the
// executable; null where the program installs none. The settings dialog
// asks the same loader which file a choice brings, so the box, the restart
// question and the program's next start agree.
std::unique_ptr<QTranslator> loadedTranslator(const QString &prefix, const QString &language)
{
    if (namesBuiltInTexts(language))
        return nullptr;
    const QString name = namesSystemLanguage(language) ? QLocale::system().name() : language.toLower();
    if (!isLocaleLike(name))
        return nullptr;

    auto translator = std::make_unique<QTranslator>();
    // A missing file is no failure: the empty translator leaves the built-in texts.
    (void)translator->load(prefix + QLatin1Char('_') + name,
                           QApplication::applicationDirPath() + QStringLiteral("/languages"));
    return translator;
}

} // namespace

void loadTranslator(QApplication &application, const QString &prefix, const QString &language)
{
    std::unique_ptr<QTranslator> translator = loadedTranslator(prefix, language);
    if (!translator)
        return;
    translator->setParent(&application);
    QApplication::installTranslator(translator.release());
}

QString programTranslationFile(const QString &language)
{
    const std::unique_ptr<QTranslator> translator = loadedTranslator(programTranslationPrefix, language);
    return translator ? translator->filePath() : QString();
}

bool namesSystemLanguage(const QString &language)
{
    return language.toLower() == QLatin1String("system");
}

bool namesBuiltInTexts(const QString &language)
{
    return language.toLower() == QLatin1String("default");
}

#pragma once

#include <string>

#include <QObject>
#include <QString>

// Translation context of the result-code texts; never instantiated.
class ErrorHelper : public QObject
{
    Q_OBJECT

public:
    ErrorHelper() = delete;

    // Translated text of a result code; "Unknown error." for codes without one.
    static QString getErrorMessage(unsigned code);
};

// Translation context of the event dialogs' rule texts; never instantiated.
class EventErrorHelper : public QObject
{
    Q_OBJECT

public:
    EventErrorHelper() = delete;

    // Untranslated rule text; "Unknown error" for codes without one.
    static const char *errorText(unsigned code);
    // Translated rule text in UTF-8.
    static std::string getErrorMessage(int code);
};

// Throws std::runtime_error with the translated event rule text of code.
[[noreturn]] void throwEventError(int code);

// Throws std::runtime_error with text (already translated) in UTF-8.
[[noreturn]] void throwRuntimeError(const QString &text);

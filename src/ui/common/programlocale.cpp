#include "ui/common/programlocale.h"

#include <QMutexLocker>
#include <QString>

#include "core/settings.h"

QLocale programLocale()
{
    QString name;
    {
        QMutexLocker lock(&settingsMutex());
        name = language;
    }
    if (name == QLatin1String("system") || name == QLatin1String("default"))
        return QLocale::c();
    // QLocale gives the C locale itself for a name it does not know.
    return QLocale(name);
}

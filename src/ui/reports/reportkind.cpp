/*
 * Gives the report locale, the UsingShift setting read under the settings mutex, and hours as
 * truncated hundredths.
 */
#include "ui/reports/reportkind.h"

#include <cmath>

#include <QMutexLocker>

#include "core/settings.h"
#include "ui/common/programlocale.h"

QLocale reportLocale()
{
    return programLocale();
}

QString hundredthsText(double hundredths)
{
    return QString::number(std::trunc(hundredths) / 100.0, 'f', 2);
}

bool usingShiftSetting()
{
    QMutexLocker lock(&settingsMutex());
    return usingShift;
}

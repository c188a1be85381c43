#include "ui/reports/reportkind.h"

#include <cmath>

#include "ui/common/programlocale.h"

QLocale reportLocale()
{
    return programLocale();
}

QString hundredthsText(double hundredths)
{
    return QString::number(std::trunc(hundredths) / 100.0, 'f', 2);
}

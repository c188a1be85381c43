#include "ui/common/tablefont.h"

#include <QAbstractItemView>
#include <QFontDatabase>
#include <QString>

namespace {

const QString tableFamily = QStringLiteral("DejaVu Sans Condensed");

} // namespace

QFont inTableFamily(QFont font)
{
    if (QFontDatabase::hasFamily(tableFamily))
        font.setFamily(tableFamily);
    return font;
}

void useTableFamily(QAbstractItemView *view)
{
    view->setFont(inTableFamily(view->font()));
}

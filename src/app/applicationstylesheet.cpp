/*
 * Builds the style sheet for the whole application and applies it to one application object,
 * together with the Fusion style and a font substitution.
 */
#include "app/applicationstylesheet.h"

#include <QApplication>
#include <QFont>

#include "ui/common/buttonstyle.h"

QString applicationStyleSheet()
{
    return QStringLiteral("QHeaderView::section {background-color: #5f96d8;color:white;padding: 0px;"
                          "border: 1px solid #4782c8;height: 25px;}"
                          "QTabWidget{border-width:1px;border-color:#abadb3;padding:1px; padding:0px;}")
        + QLatin1String(blueButtonStyleSheet);
}

void applyProgramLook(QApplication &application)
{
    // Widgets that ask for this font family get DejaVu Sans in its place.
    QFont::insertSubstitution(QStringLiteral("MS Shell Dlg 2"), QStringLiteral("DejaVu Sans"));
    QApplication::setStyle(QStringLiteral("Fusion"));
    application.setStyleSheet(applicationStyleSheet());
}

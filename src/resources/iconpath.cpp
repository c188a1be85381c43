/*
 * Joins the shared icon resource folder and a picture's file name.
 */
#include "resources/iconpath.h"

QString iconPath(const char *fileName)
{
    return QLatin1String(iconResourceFolder) + QLatin1String(fileName);
}

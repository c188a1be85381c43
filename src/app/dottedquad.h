#pragma once

#include <QHostAddress>
#include <QString>

// An IPv4 address written as exactly four dotted decimal parts of one to
// three digits, each 0 to 255. QHostAddress alone also takes shorthand forms
// ("10.1" is 10.0.0.1) and reads a leading zero as octal; a station's
// address must mean what the user sees. Gives a null address for anything
// else.
QHostAddress parseDottedQuad(const QString &text);

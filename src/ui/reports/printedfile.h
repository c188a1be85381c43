#pragma once

#include <functional>

class QByteArray;
class QPrinter;
class QString;

// A report printed to a file (the print dialog's output file). The printer
// writes into memory; only a whole document is then written at the chosen
// name, as the export writes its file (writeReportBytes: a device in place;
// the names reportFileRefusal gives a reason for, such as the company
// database or a read-only file, refused before anything is printed). A full
// disk, a missing folder or a print that stopped leave a file of that name
// as it was.
//
// print prints on the printer it is handed and says whether every page was
// printed. Returns an empty text when the file holds the document, else the
// message naming the file and the reason. The printer keeps its own output
// file name.
QString printIntoWholeFile(QPrinter &printer, const std::function<bool(QPrinter &)> &print);

// True when bytes are a PDF whose end is its trailer and whose every object,
// and the cross-reference table itself, stand where that table says: a
// document cut short, or missing a piece anywhere, is not whole.
bool isWholePdf(const QByteArray &bytes);

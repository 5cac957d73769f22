// Whether printing can go on. Windows' own print and page set-up dialogs show nothing at all
// when no printer is installed, so the user is told instead, in the words Windows programs
// use; Qt's dialog elsewhere still prints into a PDF file without a printer.
#pragma once

#include <QStringList>

namespace pelnor {

class Reporter;

enum class PrintDialogKind {
  PlatformOwn,     // the system's dialog: nothing to choose without a printer
  WithPdfPrinter,  // Qt's dialog: a PDF file can be chosen as the printer
};

// This platform's, with its installed printers; false after telling the user.
bool printerReady(Reporter& reporter);
// For the given printers and dialog.
bool printerReady(const QStringList& installedPrinters, PrintDialogKind dialog, Reporter& reporter);

}  // namespace pelnor

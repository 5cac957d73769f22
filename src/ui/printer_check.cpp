/*
 * Printing may start under Qt's dialog without a printer; under the platform's dialog it needs an
 * installed printer, otherwise the user hears a beep and gets an error.
 */
#include "ui/printer_check.h"

#include <QPrinterInfo>

#include "data/reporter.h"

namespace pelnor {

namespace {

#ifdef Q_OS_WIN
constexpr PrintDialogKind kThisPlatformsDialog = PrintDialogKind::PlatformOwn;
#else
constexpr PrintDialogKind kThisPlatformsDialog = PrintDialogKind::WithPdfPrinter;
#endif

}  // namespace

bool printerReady(Reporter& reporter) {
  // The system's printer list is not fetched here.
  if (kThisPlatformsDialog == PrintDialogKind::WithPdfPrinter) return true;  // no need to ask the system
  return printerReady(QPrinterInfo::availablePrinterNames(), kThisPlatformsDialog, reporter);
}

bool printerReady(const QStringList& installedPrinters, PrintDialogKind dialog, Reporter& reporter) {
  if (!installedPrinters.isEmpty() || dialog == PrintDialogKind::WithPdfPrinter) return true;
  reporter.beep();
  reporter.error("プリンタがインストールされていません");
  return false;
}

}  // namespace pelnor

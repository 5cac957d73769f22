/*
 * Prints one monthly report per device, either on a printer or into a single PDF.
 * printReportsInBatch keeps only the registered IDs, sorted and without repeats, and asks the user
 * where the reports should go. It then builds a BatchRun and hands it to printOnPrinter or
 * printToPdf, each of which supplies its own paint device. BatchRun::paint drives printDevicePages
 * under a progress dialog whose callback moves the bar, names the next device and reports a
 * cancel. Each destination passes a cancel action so that a stopped run leaves no half-written
 * output: the printer is aborted and its file removed, or the PDF's temporary file is dropped.
 */
#include "ui/batch_report_print.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QSaveFile>
#include <algorithm>
#include <functional>
#include <memory>

#include "app/main_frame.h"
#include "data/export_file.h"
#include "data/file_errors.h"
#include "data/path_text.h"
#include "data/text.h"
#include "ui/printer_check.h"
#include "views/batch_pages.h"

namespace pelnor {

namespace {

QString q(const std::string& utf8) { return QString::fromStdString(utf8); }

// The registered ones of the devices, each once, in ID order.
std::vector<int32_t> registeredInIdOrder(const DeviceRegistry& registry, std::vector<int32_t> ids) {
  // std::unique only drops adjacent repeats, so the sort must come first; for example {7, 3, 7, 9}
  // with 9 unregistered ends as {3, 7}.
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  // A negative position from the registry means the ID is not registered, so that device is
  // dropped.
  std::erase_if(ids, [&](int32_t id) { return registry.positionOf(id) < 0; });
  return ids;
}

// Paints the devices' reports on the printer or PDF with the progress dialog; stopped
// calls onCancel while the document is still open. False when cancelled or not painted.
class BatchRun {
 public:
  BatchRun(QWidget* parent, AppContext& app, std::vector<int32_t> ids, const DateTime& month)
      : parent_(parent),
        app_(app),
        ids_(std::move(ids)),
        range_{Period::Month, month.firstOfMonth(), month.firstOfMonth(), PrintedPages::Report} {}

  BatchOutcome paint(QPagedPaintDevice& device, const std::function<void()>& onCancel) {
    // The maximum is the device count, so the bar is full exactly when the callback reports that
    // every device is done.
    QProgressDialog progress("", "キャンセル", 0, static_cast<int>(ids_.size()), parent_);
    progress.setWindowTitle(kBatchPrintTitle);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    // Without this, reaching the maximum would reset the dialog and hide it; minimum duration 0
    // makes it appear at once.
    progress.setAutoReset(false);
    progress.setObjectName("batchPrintProgress");
    const BatchOutcome outcome = printDevicePages(
        device, ids_, range_, app_.historyEnv(), app_.settings, [&](std::size_t done) {
          progress.setValue(static_cast<int>(done));
          if (done < ids_.size()) progress.setLabelText(deviceText(done));
          QApplication::processEvents();
          // Once every device is painted, a late cancel is ignored and the run counts as complete;
          // otherwise onCancel runs while the document is still open.
          if (!progress.wasCanceled() || done == ids_.size()) return true;
          onCancel();
          return false;
        });
    // Only NotPainted is reported here; a cancelled run is left to the caller.
    if (outcome == BatchOutcome::NotPainted) app_.reporter.error("印刷を開始できませんでした");
    return outcome;
  }

  int pageCount() const { return static_cast<int>(ids_.size()); }
  const DateTime& month() const { return range_.start; }

 private:
  // For example, with done 0, three IDs and ID 42, the label reads "1 / 3 台目: 00042" followed by
  // the customer name, the ID padded to five digits with zeros.
  QString deviceText(std::size_t done) const {
    DeviceRecord record;
    app_.registry.find(ids_[done], record);
    return QString("%1 / %2 台目: %3 %4")
        .arg(done + 1)
        .arg(ids_.size())
        .arg(ids_[done], 5, 10, QChar('0'))
        .arg(q(record.customerName.str()));
  }

  QWidget* parent_;
  AppContext& app_;
  std::vector<int32_t> ids_;
  PrintRange range_;
};

// The window's printer, so the set-up and the printer chosen before are used again.
QPrinter& windowPrinter(QWidget* parent, std::unique_ptr<QPrinter>& own) {
  // The main frame's printer is reused when the parent belongs to it; otherwise a high-resolution
  // printer is created and owned by the caller's pointer, which must outlive its use.
  if (auto* frame = qobject_cast<CMainFrame*>(parent ? parent->window() : nullptr)) return frame->printer();
  own = std::make_unique<QPrinter>(QPrinter::HighResolution);
  return *own;
}

void printOnPrinter(QWidget* parent, AppContext& app, BatchRun& run) {
  if (!printerReady(app.reporter)) return;
  std::unique_ptr<QPrinter> own;
  QPrinter& printer = windowPrinter(parent, own);
  printer.setPrintRange(QPrinter::AllPages);
  printer.setDocName(kBatchPrintTitle);
  QPrintDialog dialog(&printer, parent);
  // Page ranges are turned off because the run always paints every device, and pageCount counts
  // one page per device.
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  dialog.setMinMax(1, run.pageCount());
  if (dialog.exec() != QDialog::Accepted) return;
  // Printing to a file through the printer: a cancelled one is removed, not left half.
  const QString file = printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
  // Aborting the printer on cancel discards the job.
  const BatchOutcome outcome = run.paint(printer, [&] { printer.abort(); });
  if (outcome == BatchOutcome::Stopped && !file.isEmpty()) QFile::remove(file);
}

// The PDF's path from the save dialog, with the ending .pdf; empty when none was chosen.
QString askPdfPath(QWidget* parent, const AppContext& app, const DateTime& month) {
  const CalendarFields f = month.fields();
  // The month is zero-padded, so month 3 appears as 03 in the proposed name.
  const std::string name = formatText("月次報告書_%04d年%02d月.pdf", f.year, f.month);
  const QString proposed = q(pathText(DataLocation::personalFolder() / pathFromText(name)));
  // The dialog reopens after a refused name, until a usable path is chosen or the dialog is
  // cancelled.
  for (;;) {
    QString path = QFileDialog::getSaveFileName(parent, kBatchPrintTitle, proposed, "PDF ファイル (*.pdf)");
    if (path.isEmpty()) return path;
    if (!path.endsWith(".pdf", Qt::CaseInsensitive)) path += ".pdf";
    // Only the file name, not the folder, is checked against the characters cp932 can hold.
    const std::string lacking = charactersCp932Lacks(QFileInfo(path).fileName().toStdString());
    if (lacking.empty()) return path;
    app.reporter.error("ファイル名に使えない文字があります: " + lacking);
  }
}

void printToPdf(QWidget* parent, AppContext& app, BatchRun& run) {
  const QString path = askPdfPath(parent, app, run.month());
  if (path.isEmpty()) return;
  // A file open in a viewer is waited for, and held until it is replaced.
  UniqueFd targetLock;
  bool writable = false;
  try {
    // An exception counts as not writable; the lock taken here holds the target until just before
    // the commit.
    writable = waitForExportTarget(pathFromText(path.toStdString()), targetLock, app.storage);
  } catch (const CTryErr&) {
  }
  if (!writable) {
    app.reporter.error(formatText("PDF ファイルを作成できません\n%s", path.toStdString().c_str()));
    return;
  }
  // Written beside as a temporary and renamed over the file only once complete.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    app.reporter.error(formatText("PDF ファイルを作成できません\n%s\n%s", path.toStdString().c_str(),
                                  file.errorString().toStdString().c_str()));
    return;
  }
  BatchOutcome outcome;
  {
    // The writer lives only in this block, so it is gone before the file is committed or
    // discarded.
    QPdfWriter writer(&file);
    writer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10)));
    writer.setResolution(300);
    writer.setTitle(kBatchPrintTitle);
    // No cancel action is needed here, because an uncommitted QSaveFile discards its temporary
    // file.
    outcome = run.paint(writer, [] {});
  }
  if (outcome != BatchOutcome::Complete) return;  // the temporary goes with file
  targetLock.reset();  // Windows replaces no file that is held open, even by us
  if (!file.commit()) {
    app.reporter.error(formatText("PDF ファイルを保存できません\n%s\n%s", path.toStdString().c_str(),
                                  file.errorString().toStdString().c_str()));
  }
}

}  // namespace

// When the user presses cancel in the choice box, neither branch below runs and the BatchRun goes
// unused.
void printReportsInBatch(QWidget* parent, AppContext& app, const std::vector<int32_t>& deviceIds,
                         const DateTime& month) {
  const std::vector<int32_t> ids = registeredInIdOrder(app.registry, deviceIds);
  if (ids.empty()) {
    app.reporter.error("印刷する機器が選ばれていません");
    return;
  }
  const CalendarFields f = month.fields();
  QMessageBox choice(QMessageBox::Question, kBatchPrintTitle,
                     q(formatText("%d 台の機器の %d年%d月の月次報告書を印刷します。\n出力先を選んでください。",
                                  static_cast<int>(ids.size()), f.year, f.month)),
                     QMessageBox::NoButton, parent);
  QPushButton* toPrinter = choice.addButton("プリンタ(&P)...", QMessageBox::AcceptRole);
  QPushButton* toPdf = choice.addButton("PDF ファイル(&F)...", QMessageBox::AcceptRole);
  choice.addButton("キャンセル", QMessageBox::RejectRole);
  toPrinter->setObjectName("toPrinter");
  toPdf->setObjectName("toPdf");
  // PDF output is the default button.
  choice.setDefaultButton(toPdf);
  choice.exec();
  BatchRun run(parent, app, ids, month);
  if (choice.clickedButton() == toPrinter) printOnPrinter(parent, app, run);
  if (choice.clickedButton() == toPdf) printToPdf(parent, app, run);
}

}  // namespace pelnor

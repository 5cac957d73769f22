// The main window's side of the device overview: its view, the months in the date selector
// while it is in front, opening a device from it, and printing, exporting and batch printing
// its rows.
#include <QPrintDialog>
#include <QPrinter>

#include "app/frame_switch_wnd.h"
#include "app/main_frame.h"
#include "app/pelnor_doc.h"
#include "app/view_overview.h"
#include "data/text_export.h"
#include "dialogs/csv_out.h"
#include "ui/batch_report_print.h"
#include "ui/first_paint_quit.h"
#include "ui/period_bar.h"
#include "ui/print_preview.h"
#include "views/overview_print.h"

namespace pelnor {

namespace {

// The months the date selector offers for the overview: five years up to this month, and the
// shown month when it lies before them.
constexpr int kOfferedMonths = 60;

// Steps back one month per count: each step goes from the first of the month to the day before,
// then to that month's first. Example: 2024-03-15 with count 2 gives 2024-03-01, then 2024-02-01,
// then 2024-01-01; count 0 gives the first of the same month.
DateTime monthsBefore(const DateTime& month, int count) {
  DateTime d = month.firstOfMonth();
  for (int i = 0; i < count; ++i) d = d.addDays(-1).firstOfMonth();
  return d;
}

}  // namespace

bool CMainFrame::overviewInFront() const { return doc_.viewKind() == ViewKind::Overview; }

// viewOf yields nothing until the overview was made, so every caller checks for null. The cast
// relies on the Overview slot holding a COverviewView.
COverviewView* CMainFrame::overview() const {
  return static_cast<COverviewView*>(switchFrame_->viewOf(ViewKind::Overview));
}

QWidget* CMainFrame::makeOverview() {
  auto* view = new COverviewView(app_);
  // Months are offered again only while the date selector serves the overview.
  connect(view, &COverviewView::monthChosen, this, [this](const DateTime& month) {
    if (overviewSelectors_) offerOverviewMonths(month);
  });
  // The view's month is read when the request arrives, not when the connection is made.
  connect(view, &COverviewView::openRequested, this,
          [this, view](int32_t deviceId) { openFromOverview(deviceId, view->month()); });
  connect(view, &COverviewView::batchPrintRequested, this, &CMainFrame::printReportsOfSelection);
  connect(view, &COverviewView::selectionChanged, this, &CMainFrame::updateCommandStates);
  connect(view, &COverviewView::loaded, this, &CMainFrame::updateCommandStates);
  if (quitAfterOverviewAsked()) connect(view, &COverviewView::loaded, this, [] { sayWhenAndQuit("overview"); });
  return view;
}

void CMainFrame::followOverviewInFront(bool inFront) {
  // An unchanged state returns at once, so repeated calls do not refill the selectors.
  if (inFront == overviewSelectors_) return;
  overviewSelectors_ = inFront;
  if (inFront) {
    periodBar_->setScaleEnabled(false);
    periodBar_->setKeyInEnabled(false);
    // Until the first rows say which month they are of, nothing is offered.
    if (overview() && overview()->month().isValid()) {
      offerOverviewMonths(overview()->month());
    } else {
      periodBar_->setPeriodsEnabled(false);
    }
  } else {
    offerLoadedPeriods();
  }
}

// Example: with today in May 2024 and month 2024-03, last is 2024-05-01 and first is 2019-06-01,
// sixty months inclusive. A month of 2018-01 would pull first back to 2018-01-01, and a future
// month becomes last itself.
void CMainFrame::offerOverviewMonths(const DateTime& month) {
  DateTime last = DateTime::now().firstOfMonth();
  if (last < month) last = month.firstOfMonth();
  DateTime first = monthsBefore(last, kOfferedMonths - 1);
  if (month < first) first = month.firstOfMonth();
  periodBar_->offer(Period::Month, first, last, month);
  periodBar_->setPeriodsEnabled(true);
  // Only months are offered for the overview, so the kind selector is locked.
  periodBar_->setKindEnabled(false);
}

void CMainFrame::offerLoadedPeriods() {
  periodBar_->setKeyInEnabled(true);
  DateTime first, last;
  // Without loaded history or a shown date, the selectors start from scratch.
  if (app_.history.firstAndLast(first, last) && doc_.shownDate().isValid()) {
    FillSelectors(doc_.display().period, first, last, doc_.shownDate());
  } else {
    InitSelectors();
  }
  ShowEnergyScale();
  followHasData();
  enableScaleSelector();
}

void CMainFrame::openFromOverview(int32_t deviceId, const DateTime& month) {
  const int position = app_.registry.positionOf(deviceId);
  // An unknown device (position below zero) or an invalid month is ignored.
  if (position < 0 || !month.isValid()) return;
  // As if chosen in the past-data display: the next opening of its dialog starts there.
  app_.pastDevicePosition = position;
  app_.pastMonth = month;
  showPastData(deviceId, month, app_.settings.monthsToLoad, month);
  updateTitle();
}

void CMainFrame::refreshOverview() {
  if (COverviewView* view = overview()) view->refresh();
}

void CMainFrame::printOverview(bool preview) {
  COverviewView* view = overview();
  if (!view) return;
  // The rows are taken once, so the preview or print works from a single snapshot.
  const OverviewPrintout printout = view->printout();
  if (preview) {
    runPrintPreview(printer(), this, [&](QPrinter* p) { pelnor::printOverview(*p, printout); });
    return;
  }
  QPrintDialog dialog(&printer(), this);
  // The page count comes from the printer's page size and the number of lines, and it bounds the
  // dialog's range.
  const int pages = overviewPageCount(QRect(0, 0, printer().width(), printer().height()), printout.lines.size());
  dialog.setMinMax(1, pages);
  dialog.setFromTo(1, pages);
  if (dialog.exec() != QDialog::Accepted) return;
  // Only a page range that the user chose passes its first and last pages.
  const bool someOnly = printer().printRange() == QPrinter::PageRange;
  pelnor::printOverview(printer(), printout, someOnly ? printer().fromPage() : 0,
                        someOnly ? printer().toPage() : 0);
}

void CMainFrame::exportOverviewCsv() {
  COverviewView* view = overview();
  if (!view || !view->month().isValid()) return;
  // The bytes are built before the dialog. The writer captures them by reference, which holds
  // because the dialog runs inside this call.
  const std::string bytes = view->csvBytes();
  CCsvOut dialog(
      app_, QString::fromStdString(overviewCsvFileName(view->month())),
      [this, &bytes](const std::filesystem::path& file) { return writeCsvBytes(file, bytes, app_.storage); },
      this);
  if (dialog.exec() == QDialog::Accepted) rememberCsvChoices(dialog);
}

void CMainFrame::printReportsOfSelection() {
  COverviewView* view = overview();
  // Batch printing needs the overview in front, a non-empty selection and a month that its rows
  // are of.
  if (!view || !overviewInFront()) return;
  const std::vector<int32_t> devices = view->selectedDevices();
  if (devices.empty() || !view->month().isValid()) return;
  printReportsInBatch(this, app_, devices, view->month());
}

}  // namespace pelnor

/*
 * Main window that builds the commands, hosts the views in a frame that shows one at a time, and
 * runs each command. The period bar holds the chosen period and date; handlers read it through
 * GetSelection, open a dialog, then push the result into the document with ApplySelection. The
 * document's signals drive the switch of views, the title and the command states. While
 * overviewSelectors_ is set the selectors belong to the overview's months, so ApplySelection and
 * followHasData leave the document alone. Most handlers end by refreshing the overview and calling
 * updateCommandStates so enabled and checked states follow the new data.
 */
#include "app/main_frame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QStatusBar>
#include <QToolBar>
#include <algorithm>

#include "app/frame_switch_wnd.h"
#include "app/pelnor_doc.h"
#include "app/view_analysis.h"
#include "app/view_graph.h"
#include "app/view_overview.h"
#include "app/view_report.h"
#include "app/view_sheet.h"
#include "comm/port_scan.h"
#include "data/report_defaults.h"
#include "data/root_settings.h"
#include "data/text.h"
#include "data/vct_change.h"
#include "data/workbook_export.h"
#include "dialogs/about_box.h"
#include "dialogs/cng_data.h"
#include "dialogs/comm_read.h"
#include "dialogs/csv_out.h"
#include "dialogs/csv_out_val.h"
#include "dialogs/input_rep.h"
#include "dialogs/input_span.h"
#include "dialogs/set_line_attr.h"
#include "dialogs/set_mc.h"
#include "dialogs/tariff_dialog.h"
#include "ui/icons.h"
#include "ui/period_bar.h"
#include "ui/print_preview.h"
#include "ui/printer_check.h"
#include "views/print_pages.h"

namespace pelnor {

namespace {

// Reads the library's UTF-8 strings into Qt text.
QString q(const std::string& utf8) { return QString::fromStdString(utf8); }

// The error refuseWithoutDevices shows when the registry is empty.
constexpr const char* kNoDevice = "機器が設定されていません\n先に「機器の設定」を行ってください";

}  // namespace

CMainFrame::CMainFrame(AppContext& app, CPelnorDoc& doc) : app_(app), doc_(doc) {
  setObjectName("CMainFrame");
  setWindowIcon(applicationIcon());
  buildActions();
  buildMenus();
  buildToolBars();
  buildStatusBar();

  // The views, one shown at a time; before the first display an empty place.
  switchFrame_ = new CFrameSwitchWnd(
      [this](ViewKind kind) -> QWidget* {
        // Called by the switch frame with the kind to build; the overview comes from makeOverview,
        // the other views take the document.
        switch (kind) {
          case ViewKind::Graph:
            return new CViewGraph(doc_);
          case ViewKind::Sheet:
            return new CViewSheet(doc_);
          case ViewKind::Report:
            return new CViewReport(doc_);
          case ViewKind::Overview:
            return makeOverview();
          case ViewKind::Analysis:
            return new CViewAnalysis(doc_);
        }
        // Reached only for a value outside the listed kinds.
        return nullptr;
      },
      this);
  setCentralWidget(switchFrame_);

  // Handlers change the view through doc_.setViewKind, and this connection carries the change to
  // the frame, so the document and the shown view cannot disagree.
  connect(&doc_, &CPelnorDoc::viewKindChanged, this, &CMainFrame::SwitchView);
  connect(&doc_, &CPelnorDoc::energyScaleChosen, this, [this] { ShowEnergyScale(); });
  connect(&doc_, &CPelnorDoc::updated, this, [this](int hint) {
    // The energy scales go into the selectors on the first reload only; later reloads keep the
    // user's choice.
    if (hint == CPelnorDoc::kHintReloaded && !selectorsInitialised_) {
      selectorsInitialised_ = true;
      InitSelectors();
    }
    // Another data location: its devices, from its newest month.
    if (hint == CPelnorDoc::kHintReloaded && overview()) overview()->loadNewest();
    // Every update, whatever its hint, refreshes the title and the command states.
    updateTitle();
    updateCommandStates();
  });
  updateTitle();
  resize(kFirstSize);
}

CMainFrame::~CMainFrame() = default;

// The bar, not the document, is the source of the chosen period and date for every handler.
std::pair<Period, DateTime> CMainFrame::GetSelection() const {
  return {periodBar_->period(), periodBar_->date()};
}

// The two flags go to the document as its automatic demand and energy scale choices; handlers that
// only change data pass false to keep the scales.
void CMainFrame::ApplySelection(bool autoDemandScale, bool autoEnergyScale) {
  if (overviewSelectors_) return;  // the selectors hold the overview's month
  auto [period, date] = GetSelection();
  if (app_.history.monthPosition(date) < 0) return;  // only loaded periods are offered
  // The report is a month's: a day or a year (a jump by ｷｰ入力 too) shows its graph instead.
  const bool leavesReport = period != Period::Month && doc_.viewKind() == ViewKind::Report;
  if (leavesReport) doc_.setViewKind(ViewKind::Graph);
  doc_.setView(period, 0, date, autoDemandScale, autoEnergyScale, false);
  // Run after the kind changed to the graph, since whether the scale applies depends on the kind.
  if (leavesReport) enableScaleSelector();
  updateCommandStates();
}

void CMainFrame::ShowEnergyScale() { periodBar_->showEnergyScale(doc_.display().energyScale); }

// first and last bound what the bar offers; preferred, when given, is the entry chosen.
void CMainFrame::FillSelectors(Period period, const DateTime& first, const DateTime& last,
                               std::optional<DateTime> preferred) {
  periodBar_->offer(period, first, last, preferred);
}

// Each scale's top is written "%7.0f": no decimals, padded to seven, so 1500.4 becomes "   1500".
void CMainFrame::InitSelectors() {
  std::vector<QString> scales;
  for (const ScaleEntry& e : doc_.display().energyScales) scales.push_back(q(formatText("%7.0f", e.top())));
  periodBar_->reset(scales);
}

// The frame switches first so the overview is in front before the selectors follow it.
void CMainFrame::SwitchView(ViewKind kind) {
  switchFrame_->SwitchView(kind);
  followOverviewInFront(kind == ViewKind::Overview);
  updateCommandStates();
}

// Example: no months loaded with the overview shown leaves the views and the data exports
// disabled, while CSV export, printing and paging stay enabled for the overview's list.
void CMainFrame::updateCommandStates() {
  const bool hasData = !app_.history.months.empty();
  const bool own = app_.location.isOwn();
  // Behind the overview the selectors hold its months; the loaded period is the document's.
  const bool monthly =
      (overviewSelectors_ ? doc_.display().period : GetSelection().first) == Period::Month;
  const ViewKind kind = doc_.viewKind();
  const bool overviewShown = kind == ViewKind::Overview;
  // The overview prints and exports its list, and pages through months.
  const bool printable = hasData || overviewShown;
  auto set = [this](int id, bool enabled) { action(id)->setEnabled(enabled); };
  for (int id : {cmd::kSheet, cmd::kGraph, cmd::kAnalysis}) set(id, hasData);
  for (int id : {cmd::kRawExport, cmd::kVctChange, cmd::kXlsxExport}) set(id, hasData && !overviewShown);
  for (int id : {cmd::kCsvExport, cmd::kPrint, cmd::kPreviousDate, cmd::kNextDate}) set(id, printable);
  // Copying data, device settings and reading are offered only at the program's own data location.
  for (int id : {cmd::kDataCopy, cmd::kDeviceSettings, cmd::kCollect, cmd::kReadFile}) set(id, own);
  set(cmd::kReport, hasData && monthly);
  set(cmd::kReportEntry, kind == ViewKind::Report && monthly);
  set(cmd::kPrintPreview, printable && app_.settings.printPreview != 0);
  set(cmd::kBatchReport, overviewShown && overview() && overview()->hasSelection());
  action(cmd::kSheet)->setChecked(kind == ViewKind::Sheet);
  action(cmd::kGraph)->setChecked(kind == ViewKind::Graph);
  action(cmd::kReport)->setChecked(kind == ViewKind::Report);
  action(cmd::kAnalysis)->setChecked(kind == ViewKind::Analysis);
  action(cmd::kOverview)->setChecked(overviewShown);
  // While the window is hidden its bars report not visible, so the checks count as shown until the
  // first show.
  action(cmd::kToolBar)->setChecked(toolBar_->isVisible() || !isVisible());
  action(cmd::kStatusBar)->setChecked(statusBar()->isVisible() || !isVisible());
}

// Period choices are enabled only when months are loaded; behind the overview the selectors are
// left as they are.
void CMainFrame::followHasData() {
  if (overviewSelectors_) return;
  const bool hasData = !app_.history.months.empty();
  periodBar_->setPeriodsEnabled(hasData);
  if (doc_.viewKind() == ViewKind::Graph) enableScaleSelector();
}

// Example: a graph of a loaded month gets the scale; the same graph with a year chosen, or with
// the overview in front, does not.
void CMainFrame::enableScaleSelector() {
  // The table has no scale, and the analysis colours by a scale of its own.
  const bool scaled = doc_.viewKind() != ViewKind::Sheet && doc_.viewKind() != ViewKind::Analysis;
  periodBar_->setScaleEnabled(scaled && !overviewInFront() && !app_.history.months.empty() &&
                              GetSelection().first != Period::Year);
}

// then runs only when at least one device is registered; otherwise a beep and an error.
void CMainFrame::refuseWithoutDevices(const std::function<void()>& then) {
  if (app_.registry.count() == 0) {
    app_.reporter.beep();
    app_.reporter.error(kNoDevice);
    return;
  }
  then();
}

// Loads count months of the device ending at month, then fills the selectors: with shown as a
// month, else in the current period. If nothing loaded, the selectors and selection are left
// unchanged.
void CMainFrame::showPastData(int32_t deviceId, const DateTime& month, int count,
                              std::optional<DateTime> shown) {
  doc_.loadPastMonths(deviceId, month, count);
  // What was asked for is shown: the overview makes way for the graph.
  if (overviewInFront()) doc_.setViewKind(ViewKind::Graph);
  followHasData();
  DateTime first, last;
  if (app_.history.firstAndLast(first, last)) {
    FillSelectors(shown ? Period::Month : GetSelection().first, first, last, shown);
    ApplySelection(true, true);
  }
  enableScaleSelector();
  updateCommandStates();
}

// The reading dialog gets the file to read and whether received lines are shown; that choice is
// stored only on acceptance.
void CMainFrame::collect(const std::filesystem::path& file) {
  CCommRead dialog(app_, file, app_.settings.showReceivedData != 0, this);
  const bool accepted = dialog.exec() == QDialog::Accepted;
  // After a save that failed in part the received period is shown as it is stored.
  if (accepted || dialog.storeEnded()) {
    if (accepted) app_.settings.showReceivedData = dialog.showReceivedLines() ? 1 : 0;
    followHasData();
    // The day of the last received reading is shown, in the graph when the overview was in
    // front; the overview has the new readings when it comes back.
    DateTime first, last;
    if (app_.history.firstAndLast(first, last)) {
      if (overviewInFront()) doc_.setViewKind(ViewKind::Graph);
      // The selectors switch to days and prefer the day of the last reading.
      FillSelectors(Period::Day, first, last, dialog.lastReadingTime());
      ApplySelection(true, true);
    }
    refreshOverview();
  }
  updateCommandStates();
}

void CMainFrame::onDeviceSettings() {
  // The dialog gets a port scan to run on demand: each port's device path from the settings, the
  // lock folder, and a logger for each line of the scan.
  CSetMc dialog(
      app_,
      [this] {
        return scanPorts([this](int port) { return app_.settings.serialDevicePath(port); },
                         SerialPort::kLockFolder,
                         [this](const std::string& line) { app_.appLog.WriteLine(line); });
      },
      this);
  dialog.exec();
  // The overview follows whatever the dialog saved, accepted or not.
  refreshOverview();
  updateCommandStates();
}

// Only a loaded month takes a report; the dialog starts from the stored report, the company name
// and title, the year's peak up to the date and the device's target.
void CMainFrame::onReportEntry() {
  auto [period, date] = GetSelection();
  const int position = app_.history.monthPosition(date);
  if (period != Period::Month || position < 0) return;
  const int32_t device = app_.history.device.deviceId;
  const std::optional<double> targetKw = RootSettings::load(app_.location.root()).targetKw(device);
  CInputRep dialog(app_.history.monthAt(position).report, QString::fromStdString(app_.settings.corpName),
                   QString::fromStdString(app_.settings.inputTitle1),
                   yearPeakKw(summarizeYear(app_.history, date, app_.historyEnv())), targetKw, this);
  if (dialog.exec() != QDialog::Accepted) return;
  ReportInfo entered = dialog.report();
  // Marks the report as entered by hand.
  entered.entered = 1;
  rememberEnteredReport(entered, device, app_.registry);
  // The master first, then the month: the order in which every program takes the locks.
  if (app_.location.isOwn()) app_.registry.saveOrReload(app_.location.root(), app_.storage);
  // Root settings are written only when the target changed, including from none to a value or
  // back.
  if (dialog.targetKw() != targetKw) {
    const auto keepTarget = [&](RootSettings& settings) { settings.setTargetKw(device, dialog.targetKw()); };
    updateRootSettings(app_.location.root(), keepTarget, app_.storage);
  }
  // The stored month gets the report, so it stays after a reload.
  app_.history.changeStoredMonth(date, app_.historyEnv(),
                                 [&](MonthRecord& month) { month.report = entered; });
  // Reshown without rescaling so the user's scales stay.
  ApplySelection(false, false);
  refreshOverview();
}

// Attributes are stored in the settings; the view is redrawn only when months are loaded.
void CMainFrame::onGraphAttributes() {
  CSetLineAttr dialog(app_.settings, this);
  if (dialog.exec() != QDialog::Accepted) return;
  dialog.storeIn(app_.settings);
  if (!app_.history.months.empty()) ApplySelection(false, false);
}

// The device shown (none before the first) and the common rates; the changes are written in
// one go, beside what another program may have written meanwhile.
void CMainFrame::onTariff() {
  std::optional<int32_t> device;
  if (!app_.history.months.empty()) device = app_.history.device.deviceId;
  const RootSettings stored = RootSettings::load(app_.location.root());
  const UtilityRates before = stored.utilityRates();
  CTariffDialog dialog(device, QString::fromStdString(app_.history.device.customerName),
                       device ? stored.tariff(*device) : std::nullopt, before, this);
  if (dialog.exec() != QDialog::Accepted) return;
  const UtilityRates& after = dialog.rates();
  // Entries dropped in the dialog are cleared first, then every entry kept is written: months A
  // and B before, B and C after, clears A and sets B and C.
  const auto change = [&](RootSettings& settings) {
    if (device) settings.setTariff(*device, dialog.tariff());
    for (const auto& [month, yen] : before.fuelAdjustmentYen)
      if (!after.fuelAdjustmentYen.count(month)) settings.setFuelAdjustment(month, std::nullopt);
    for (const auto& [year, yen] : before.levyYen)
      if (!after.levyYen.count(year)) settings.setLevy(year, std::nullopt);
    for (const auto& [month, yen] : after.fuelAdjustmentYen) settings.setFuelAdjustment(month, yen);
    for (const auto& [year, yen] : after.levyYen) settings.setLevy(year, yen);
  };
  updateRootSettings(app_.location.root(), change, app_.storage);
  // The view is reshown only when a device's months are loaded.
  if (device) ApplySelection(false, false);
  refreshOverview();
}

void CMainFrame::onVctChange() {
  auto [period, date] = GetSelection();
  // The selection is reapplied and the overview refreshed only when the change was made.
  if (reapplyVctChange(app_.history, period, date, app_.historyEnv(), app_.reporter)) {
    ApplySelection(true, true);
    refreshOverview();
  }
}

// With the overview in front its list is exported; otherwise the chosen period, if loaded, goes
// through the dialog and its choices are remembered on acceptance.
void CMainFrame::onCsvExport() {
  if (overviewInFront()) {
    exportOverviewCsv();
    return;
  }
  auto [period, date] = GetSelection();
  if (app_.history.monthPosition(date) < 0) return;
  CCsvOut dialog(app_, period, date, this);
  if (dialog.exec() == QDialog::Accepted) rememberCsvChoices(dialog);
}

void CMainFrame::onXlsxExport() {
  auto [period, date] = GetSelection();
  if (app_.history.monthPosition(date) < 0) return;
  // The analysis of a day is exported as its month's workbook, as printing does.
  if (doc_.viewKind() == ViewKind::Analysis && period == Period::Day) period = Period::Month;
  WorkbookRequest request;
  request.kind = period == Period::Day    ? WorkbookKind::Day
                 : period == Period::Year ? WorkbookKind::Year
                                          : WorkbookKind::Month;
  // A month or year workbook is named from the first of the chosen month.
  request.date = period == Period::Day ? date : date.firstOfMonth();
  request.energyFactors = RootSettings::load(app_.location.root()).energyFactors();
  request.company = app_.settings.corpName;
  const std::string fileName = workbookFileName(app_.history.device.deviceId, request);
  CCsvOut dialog(
      app_, QString::fromStdString(fileName),
      [this, request](const std::filesystem::path& file) {
        return writeWorkbook(file, app_.history, request, app_.historyEnv());
      },
      this);
  dialog.showAsWorkbookExport();
  if (dialog.exec() != QDialog::Accepted) return;
  // Only the folder and the open-after choice are kept here, not the viewer program.
  app_.settings.csvOutDir = dialog.folder().toStdString();
  app_.settings.openAfterCsv = dialog.openAfter() ? 1 : 0;
}

void CMainFrame::rememberCsvChoices(const CCsvOut& dialog) {
  app_.settings.csvOutDir = dialog.folder().toStdString();
  app_.settings.openAfterCsv = dialog.openAfter() ? 1 : 0;
  app_.settings.csvViewer = dialog.program().toStdString();
}

void CMainFrame::onRawExport() {
  const DateTime date = GetSelection().second;
  if (app_.history.monthPosition(date) < 0) return;
  const std::string folder =
      app_.settings.rawOutDir.empty() ? pathText(DataLocation::personalFolder()) : app_.settings.rawOutDir;
  CCsvOutVal dialog(app_, date, QString::fromStdString(folder), this);
  if (dialog.exec() == QDialog::Accepted) app_.settings.rawOutDir = dialog.folder().toStdString();
}

// The printer is made once and kept, so the dialog's choices carry over to the next print.
QPrinter& CMainFrame::printer() {
  if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  return *printer_;
}

void CMainFrame::onPrint(bool preview) {
  // A preview needs no printer check.
  if (!preview && !printerReady(app_.reporter)) return;
  if (overviewInFront()) {
    printOverview(preview);
    return;
  }
  DateTime first, last;
  if (!app_.history.firstAndLast(first, last)) return;
  auto [period, date] = GetSelection();
  const bool analysis = doc_.viewKind() == ViewKind::Analysis;
  if (analysis && period == Period::Day) period = Period::Month;  // a day is analysed as its month
  CInputDataSpan span(period, first, last, date, doc_.viewKind() == ViewKind::Report, app_.reporter, this);
  if (span.exec() != QDialog::Accepted) return;
  const PrintedPages pages = analysis        ? PrintedPages::Analysis
                             : span.report() ? PrintedPages::Report
                                             : PrintedPages::TableAndGraph;
  const PrintRange range{period, span.startDate(), span.endDate(), pages};
  const PageSource source{app_.history, app_.historyEnv(), app_.settings};
  // The pages are laid out on a copy: the views keep their period, scales and screen fonts
  // while a preview is open and after it.
  ViewContents printed = doc_.contents();
  if (preview) {
    runPrintPreview(printer(), this, [&](QPrinter* p) { printPages(*p, range, printed, source); });
    return;
  }
  QPrintDialog dialog(&printer(), this);
  // The dialog starts with every page of the range; page 1 to pageCount.
  dialog.setMinMax(1, pageCount(range));
  dialog.setFromTo(1, pageCount(range));
  if (dialog.exec() != QDialog::Accepted) return;
  // Without a page range, 0 and 0 go as from and to.
  const bool someOnly = printer().printRange() == QPrinter::PageRange;
  printPages(printer(), range, printed, source, someOnly ? printer().fromPage() : 0,
             someOnly ? printer().toPage() : 0);
}

void CMainFrame::onKeyIn() {
  DateTime first, last;
  const bool loaded = app_.history.firstAndLast(first, last);
  // Only a day shown opens the dialog on its date.
  const DateTime shown = GetSelection().first == Period::Day ? GetSelection().second : DateTime::now();
  CInputDay dialog(shown.isValid() ? shown : DateTime::now(),
                   loaded ? first : DateTime(DateTime::kInvalid, 0),
                   loaded ? last : DateTime(DateTime::kInvalid, 0), app_.reporter, this);
  if (dialog.exec() != QDialog::Accepted) return;
  // A selector not on days is refilled with days first, so choose finds the date.
  if (GetSelection().first != Period::Day) FillSelectors(Period::Day, first, last, dialog.date());
  periodBar_->choose(dialog.date());
  ApplySelection(true, true);
}

void CMainFrame::onPastData() {
  CCngData dialog(app_, this);
  // A location changed in the dialog reloads at once, as the constructor's handler for the reload
  // hint shows.
  connect(&dialog, &CCngData::locationChanged, this,
          [this] { Q_EMIT doc_.updated(CPelnorDoc::kHintReloaded); });
  dialog.setMonthsBack(app_.settings.monthsToLoad);
  const bool accepted = dialog.exec() == QDialog::Accepted;
  // Position and month are kept even on cancel, so the dialog opens there next time.
  app_.pastDevicePosition = dialog.devicePosition();
  app_.pastMonth = dialog.month();
  if (!accepted) {
    updateTitle();
    updateCommandStates();
    return;
  }
  app_.settings.monthsToLoad = dialog.monthsBack();
  const DeviceRecord& device = app_.registry.deviceAt(app_.pastDevicePosition);
  showPastData(device.deviceId, app_.pastMonth, app_.settings.monthsToLoad);
  updateTitle();
}

// Behind the overview a step loads the overview's month; otherwise a step needs loaded months and
// reapplies the selection.
void CMainFrame::onPageDate(int step) {
  if (overviewSelectors_) {
    if (periodBar_->step(step) && overview()) overview()->load(periodBar_->date());
    return;
  }
  if (app_.history.months.empty()) return;
  if (periodBar_->step(step)) ApplySelection(true, true);
}

// A new period kind refills the selectors from the loaded range, then applies and re-enables the
// scale for it.
void CMainFrame::onKindChanged() {
  DateTime first, last;
  if (app_.history.firstAndLast(first, last)) {
    // A year is most often wanted up to the newest month; days and months start at the oldest.
    const Period period = GetSelection().first;
    FillSelectors(period, first, last, period == Period::Year ? std::optional(last) : std::nullopt);
  }
  ApplySelection(true, true);
  enableScaleSelector();
}

// The document's signal switches the view; here the scale selector and commands follow the new
// kind.
void CMainFrame::onViewCommand(ViewKind kind) {
  doc_.setViewKind(kind);
  enableScaleSelector();
  updateCommandStates();
}

void CMainFrame::onAbout() {
  CAboutBox box(this);
  box.exec();
}

void CMainFrame::onRefresh() {
  // What other programs wrote meanwhile: the master as it is stored now (after saving what
  // this window changed), then the overview's rows.
  if (app_.location.isOwn()) app_.registry.saveOrReload(app_.location.root(), app_.storage);
  app_.registry.load(app_.location.root(), app_.storage);
  if (overview()) overview()->load();
  updateCommandStates();
}

// The document is closed with this window, and the close is never refused.
void CMainFrame::closeEvent(QCloseEvent* event) {
  doc_.close(*this);
  event->accept();
}

bool CMainFrame::event(QEvent* event) {
  // The first show: the overview of the devices when there are any, else the graph.
  if (event->type() == QEvent::Show && !shownOnce_) {
    shownOnce_ = true;
    doc_.setViewKind(app_.registry.count() > 0 ? ViewKind::Overview : ViewKind::Graph);
    updateCommandStates();
  }
  switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::WindowActivate:
    case QEvent::UpdateRequest:
      fitAgainWithTheFrame();
      break;
    default:
      break;
  }
  // Every event still goes on to the main window's own handling.
  return QMainWindow::event(event);
}

}  // namespace pelnor

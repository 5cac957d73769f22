/*
 * Stands between the application context and the views. It loads the device registry once, selects
 * what a period shows through its contents, and turns the shown period into words. It also
 * switches the view kind, and on close it saves the registry and the window's normal placement.
 * Changes reach the views through the updated, energyScaleChosen and viewKindChanged signals.
 */
#include "app/pelnor_doc.h"

#include <QWidget>

#include "data/reporter.h"
#include "data/text.h"
#include "views/spoken_figures.h"

namespace pelnor {

CPelnorDoc::CPelnorDoc(AppContext& app, QObject* parent) : QObject(parent), app_(app) {}

// The registry loads only on the first call, but every call emits the reload hint.
void CPelnorDoc::firstInit() {
  if (!initialised_) {
    initialised_ = true;
    app_.location.fallBackToOwnWithoutMaster();
    app_.registry.load(app_.location.root(), app_.storage);
  }
  Q_EMIT updated(kHintReloaded);
}

// quiet suppresses both signals; setViewKind uses it because its own viewKindChanged follows.
void CPelnorDoc::setView(Period period, int outputFlag, const DateTime& date, bool rescaleDemand,
                         bool rescaleEnergy, bool quiet) {
  contents_.select(app_.history, app_.historyEnv(), app_.settings, period, outputFlag, date, rescaleDemand,
                   rescaleEnergy);
  shownDate_ = date;
  if (!quiet) Q_EMIT energyScaleChosen(contents_.display.energyScale);
  if (!quiet) Q_EMIT updated(kHintPeriod);
}

QString CPelnorDoc::description() const {
  if (app_.history.months.empty() || !shownDate_.isValid()) return "表示するデータがありません";
  const Period period = contents_.display.period;
  const DeviceRecord& device = app_.history.device;
  const std::string shown =
      period == Period::Year ? yearPeriodText(shownDate_) : monthText(period, shownDate_);
  std::string text = formatText("機器ＩＤ %ld %s：%s（%s）", static_cast<long>(device.deviceId),
                                device.customerName.c_str(), shown.c_str(), periodName(period));
  // What the graph and the report show as pictures, in words.
  const std::string figures = spokenFigures(app_.history, period, shownDate_, contents_.year);
  if (!figures.empty()) text += "。" + figures;
  return QString::fromStdString(text);
}

void CPelnorDoc::setViewKind(ViewKind kind) {
  if (kind == contents_.display.viewKind) return;
  contents_.display.viewKind = kind;
  if (kind == ViewKind::Analysis) {
    contents_.buildAnalysis(app_.history, app_.historyEnv());
  } else if (contents_.yearWithoutLastYear() && shownDate_.isValid()) {
    setView(Period::Year, contents_.display.outputFlag, shownDate_, true, false, true);
  }
  Q_EMIT viewKindChanged(kind);
}

void CPelnorDoc::setAnalysisCap(std::optional<double> capKw) {
  // An unchanged cap does nothing; a changed one rebuilds the analysis only if it had been built.
  if (capKw == contents_.analysis.cap()) return;
  contents_.analysis.setCap(capKw);
  if (!contents_.analysis.built()) return;
  contents_.analysis.clear();
  contents_.buildAnalysis(app_.history, app_.historyEnv());
}

void CPelnorDoc::loadPastMonths(int32_t deviceId, const DateTime& month, int count) {
  app_.history.loadPastMonths(deviceId, month, count, app_.historyEnv());
}

void CPelnorDoc::close(const QWidget& mainWindow) {
  {
    WaitCursor wait(app_.reporter);
    // The registry is written only for the program's own location, under a wait cursor that ends
    // before the placement is recorded.
    if (app_.location.isOwn()) app_.registry.save(app_.location.root(), app_.storage);
  }
  WindowPlacement& placement = app_.settings.windowPlacement;
  // normalGeometry keeps the restored rectangle, so a maximised window still stores its normal
  // size.
  const QRect normal = mainWindow.normalGeometry();
  placement.length = 44;
  placement.flags = mainWindow.isMaximized() ? 2 : 0;  // restore to maximised
  placement.showCmd = mainWindow.isMaximized() ? 3 : 1;
  placement.left = normal.left();
  placement.top = normal.top();
  // Right and bottom are stored one past QRect's inclusive edges, and applyPlacement's
  // right-minus-left width depends on that.
  placement.right = normal.right() + 1;
  placement.bottom = normal.bottom() + 1;
  app_.settings.placementValid = 1;
}

AxisScale CPelnorDoc::demandAxis() const { return contents_.demandAxis(); }
AxisScale CPelnorDoc::energyAxis() const { return contents_.energyAxis(); }
GraphStyle CPelnorDoc::graphStyle() const { return ViewContents::styleOf(app_.settings); }

DrawMetrics CPelnorDoc::screenMetrics(const QSize& view) const {
  DrawMetrics m;
  m.screenScale = DrawMetrics::screenScaleFor(view);
  m.debugMode = app_.settings.debugMode();
  return m;
}

}  // namespace pelnor

/*
 * Rebuilds everything shown for one period in a fixed order. A year is summarized with its costs;
 * last year is skipped while the analysis is shown, and yearWithoutLastYear_ records that. Other
 * periods drop yearCost. A month whose report was never entered gets defaults first. The graph,
 * sheet and report are then built from a source pointing at this object's own year and yearCost.
 * The analysis is cleared, rebuilt here only when it is the view shown, and otherwise built later
 * by buildAnalysis from selected_.
 */
#include "views/view_contents.h"

#include <stdexcept>

#include "data/report_defaults.h"

namespace pelnor {

void ViewContents::select(DeviceHistory& history, const HistoryEnv& env, const CAppSettings& settings,
                          Period period, int outputFlag, const DateTime& date, bool rescaleDemand,
                          bool rescaleEnergy) {
  const int position = history.monthPosition(date);
  // The throw comes before any member changes, so a failed select leaves the previous contents in
  // place.
  if (position < 0) throw std::invalid_argument("the month of the displayed date is not loaded");
  MonthRecord& month = history.monthAt(position);
  if (period == Period::Year) {
    // Last year is for the year view's bars and columns; the analysis reads its own.
    const bool analysisShown = display.viewKind == ViewKind::Analysis;
    PricedYear priced =
        summarizePricedYear(history, date, env, analysisShown ? PreviousYear::Skip : PreviousYear::Summarize);
    year = priced.year;
    yearCost = std::move(priced.cost);
    yearWithoutLastYear_ = analysisShown;
    display.setYearView(year, outputFlag, rescaleDemand);
  } else {
    yearCost.reset();
    display.setView(history, period, outputFlag, date, rescaleDemand, rescaleEnergy);
    yearWithoutLastYear_ = false;
  }
  // A non-zero entered flag means the report was entered, so defaults never overwrite it.
  if (period == Period::Month && month.report.entered == 0) {
    DeviceRecord registered;
    env.registry.find(history.device.deviceId, registered);
    fillReportDefaults(month.report, registered, env.registry.report, DateTime::now(),
                       yearPeakKw(summarizeYear(history, date, env)));
  }
  // The year and the cost passed here are the members set above. For a day or month, year keeps
  // whatever it last held.
  const ContentSource source{history, settings.pulseConstant, &year, yearCost ? &*yearCost : nullptr};
  graph.Build(source, period, date);
  sheet.Build(source, period, date);
  report.Build(source, period, date, QString::fromStdString(settings.corpName));
  // Recorded before the analysis is cleared so that buildAnalysis can rebuild it later for this
  // date.
  selected_ = date;
  analysis.clear();
  if (display.viewKind == ViewKind::Analysis) analysis.Build(history, env, period, date);
}

void ViewContents::buildAnalysis(const DeviceHistory& history, const HistoryEnv& env) {
  // Returns at once while nothing has been selected (selected_ starts invalid) or when the
  // analysis is already built for this period and date.
  if (!selected_.isValid() || analysis.builtFor(display.period, selected_)) return;
  analysis.Build(history, env, display.period, selected_);
}

AxisScale ViewContents::demandAxis() const {
  // at() throws when demandScale is outside demandScales.
  const ScaleEntry& e = display.demandScales.at(static_cast<std::size_t>(display.demandScale));
  return AxisScale{e.divisions, e.offset, e.step};
}

AxisScale ViewContents::energyAxis() const {
  const ScaleEntry& e = display.shownEnergyScale();
  return AxisScale{e.divisions, e.offset, e.step};
}

GraphStyle ViewContents::styleOf(const CAppSettings& s) {
  return GraphStyle{colorFromBgr(s.demandColor), colorFromBgr(s.maxTempColor), colorFromBgr(s.energyColor),
                    s.maxTempWidth, s.energyWidth};
}

}  // namespace pelnor

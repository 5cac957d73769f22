/*
 * Builds a PeriodAnalysis for one device. The limits are the target passed in plus a contract
 * demand taken from the chosen month's report and the registry entry. One pass over the period's
 * months feeds both the current DemandAnalyzer and the heat map. A second pass over the same
 * number of months, a year earlier, feeds another analyzer with the same limits and parts.
 */
#include "data/period_analysis.h"

#include "data/year_summary.h"

namespace pelnor {

PeriodAnalysis analyzePeriod(const DeviceHistory& history, Period period, const DateTime& date,
                             std::optional<double> targetKw, const HistoryEnv& env, int top) {
  PeriodAnalysis analysis;
  // Any period but Year is analysed as a month, so a day becomes the month it falls in.
  analysis.period = period == Period::Year ? Period::Year : Period::Month;
  analysis.month = date.firstOfMonth();
  const int count = analysis.period == Period::Year ? kMonthsPerYear : 1;
  const auto parts =
      analysis.period == Period::Year ? DemandAnalyzer::Parts::Months : DemandAnalyzer::Parts::Days;
  const DateTime first = firstOfPastMonths(analysis.month, count);

  // The contract is the chosen month's report entry, else the device's last one.
  ReportInfo chosenReport;
  visitMonths(history, analysis.month, 1, env,
              [&](const MonthRecord& month) { chosenReport = month.report; });
  DeviceRecord registered;
  env.registry.find(history.device.deviceId, registered);
  analysis.limits = DemandLimits{targetKw, std::nullopt};
  // A contract demand of 0 or less leaves contractKw empty, so the analysis then has no contract
  // to measure against.
  if (const double contractKw = contractDemandKw(chosenReport, registered); contractKw > 0)
    analysis.limits.contractKw = contractKw;

  DemandAnalyzer current(analysis.limits, parts, top);
  visitMonths(history, first, count, env, [&](const MonthRecord& month) {
    current.add(month);
    addMonthToHeatMap(analysis.heatMap, month);
  });
  analysis.current = current.finish();

  DemandAnalyzer before(analysis.limits, parts, top);
  // Asking for kMonthsPerYear more months moves the start back a year, and visiting only count
  // months ends the window a year before the chosen month. For a month view, count is 1 and 13 is
  // asked for.
  visitMonths(history, firstOfPastMonths(analysis.month, count + kMonthsPerYear), count, env,
              [&](const MonthRecord& month) { before.add(month); });
  analysis.yearBefore = before.finish();
  return analysis;
}

}  // namespace pelnor

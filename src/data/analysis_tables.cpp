/*
 * Turns a PeriodAnalysis into three tables of strings. Each table has a title, headings, a
 * right-align flag per column and rows. Numbers are printed to one decimal and any figure that is
 * not known becomes an empty cell. The year-before table also leaves a change blank when the two
 * sides cannot be compared.
 */
#include "data/analysis_tables.h"

#include <algorithm>

#include "data/text.h"

namespace pelnor {

namespace {

std::string oneDecimal(double value) { return formatText("%.1f", value); }
std::string oneDecimal(const std::optional<double>& value) {
  return value ? oneDecimal(*value) : std::string();
}

std::string dateText(const DateTime& date) {
  const CalendarFields f = date.fields();
  return formatText("%04d/%02d/%02d", f.year, f.month, f.day);
}

// Empty without a positive limit, which also keeps the division from using zero; 450 kW against a
// 500 kW contract gives "90.0".
std::string percentOf(double kw, const std::optional<double>& limitKw) {
  return limitKw && *limitKw > 0 ? oneDecimal(kw / *limitKw * 100) : std::string();
}

std::string loadFactorText(const DemandFigures& f) {
  // The factor is held as a fraction, so 0.625 prints as "62.5".
  return f.loadFactor ? oneDecimal(*f.loadFactor * 100) : std::string();
}

AnalysisTable topPeaksTable(const PeriodAnalysis& a) {
  AnalysisTable t{"上位ピーク",
                  {"順位", "日付", "曜日", "時間帯", "デマンド[kW]", "気温[℃]", "契約比[%]", "目標比[%]"},
                  {true, false, false, false, true, true, true, true},
                  {}};
  int rank = 0;
  for (const HalfHourDemand& h : a.current.topPeaks) {
    // Ranks count from 1 in the order that topPeaks holds the half hours.
    t.rows.push_back({std::to_string(++rank), dateText(h.start), weekdayText(h.start),
                      halfHourSpanText(h.start), oneDecimal(h.demandKw), oneDecimal(h.temperature),
                      percentOf(h.demandKw, a.limits.contractKw), percentOf(h.demandKw, a.limits.targetKw)});
  }
  return t;
}

std::vector<std::string> figuresCells(std::string label, const DemandFigures& f) {
  // A day or month without readings keeps its label but leaves all six figure cells blank.
  if (!f.hasReadings()) return {std::move(label), "", "", "", "", "", ""};
  return {std::move(label),
          std::to_string(f.overTarget),
          std::to_string(f.overContract),
          oneDecimal(f.energyAboveTargetKwh),
          oneDecimal(f.peakKw),
          loadFactorText(f),
          oneDecimal(f.highestTemperature)};
}

AnalysisTable countsTable(const PeriodAnalysis& a) {
  const bool year = a.period == Period::Year;
  AnalysisTable t{"超過回数",
                  {year ? "月" : "日付", "目標超過[回]", "契約超過[回]", "目標超過電力量[kWh]",
                   "最大デマンド[kW]", "負荷率[%]", "最高気温[℃]"},
                  {false, true, true, true, true, true, true},
                  {}};
  for (const DemandFigures& part : a.current.parts) {
    const CalendarFields f = part.start.fields();
    // A year table labels its rows by month as YYYY/MM; any other period labels them by day as
    // MM/DD followed by the weekday in brackets.
    const std::string label = year ? formatText("%04d/%02d", f.year, f.month)
                                   : formatText("%02d/%02d(%s)", f.month, f.day, weekdayText(part.start));
    t.rows.push_back(figuresCells(label, part));
  }
  // The total row uses the whole period's own figures rather than a sum of the rows above.
  t.rows.push_back(figuresCells("計", a.current.whole));
  return t;
}

int daysWithReadings(const DemandAnalysis& a) {
  return static_cast<int>(std::count_if(a.days.begin(), a.days.end(),
                                        [](const DemandFigures& day) { return day.hasReadings(); }));
}

AnalysisTable yearBeforeTable(const PeriodAnalysis& a) {
  AnalysisTable t{"前年比", {"項目", "今期", "前年同期", "増減[%]"}, {false, true, true, true}, {}};
  const DemandFigures& now = a.current.whole;
  const DemandFigures& before = a.yearBefore.whole;
  const auto peakTime = [](const DemandFigures& f) {
    if (!f.hasReadings()) return std::string();
    const CalendarFields t = f.peakTime.fields();
    return formatText("%02d/%02d %02d:%02d", t.month, t.day, t.hour, t.minute);
  };
  // A sum such as the energy compares only over as many days with readings on both sides: a
  // year before that holds one month of readings would make any year look ten times larger.
  const int daysNow = daysWithReadings(a.current), daysBefore = daysWithReadings(a.yearBefore);
  // value formats a cell, and number gives the figure that the change is computed from; both sides
  // need readings for a change to be shown.
  const auto row = [&](const char* name, const auto& value, const auto& number, bool sum = false) {
    const bool comparable = now.hasReadings() && before.hasReadings() && (!sum || daysNow == daysBefore);
    const std::string change =
        comparable ? oneDecimal(changePercent(number(now), number(before))) : std::string();
    t.rows.push_back(
        {name, now.hasReadings() ? value(now) : "", before.hasReadings() ? value(before) : "", change});
  };
  const auto peak = [](const DemandFigures& f) { return f.peakKw; };
  const auto energy = [](const DemandFigures& f) { return f.energyKwh; };
  // A missing load factor counts as 0 for the change, while its cell stays empty.
  const auto loadFactor = [](const DemandFigures& f) { return f.loadFactor.value_or(0); };
  row(
      "最大デマンド[kW]", [&](const DemandFigures& f) { return oneDecimal(f.peakKw); }, peak);
  // The time of the peak is shown but never compared.
  t.rows.push_back({"発生日時", peakTime(now), peakTime(before), ""});
  row(
      "使用電力量[kWh]", [&](const DemandFigures& f) { return oneDecimal(f.energyKwh); }, energy, true);
  row("負荷率[%]", loadFactorText, loadFactor);
  // These are the day counts the energy row compares; when they differ, its change is blank.
  t.rows.push_back({"収録日数[日]", std::to_string(daysNow), std::to_string(daysBefore), ""});
  return t;
}

}  // namespace

std::vector<AnalysisTable> analysisTables(const PeriodAnalysis& analysis) {
  return {topPeaksTable(analysis), countsTable(analysis), yearBeforeTable(analysis)};
}

std::string halfHourSpanText(const DateTime& start) {
  const CalendarFields f = start.fields();
  // Minutes since midnight plus 30: a start of 10:30 gives 660, which prints as 11:00.
  const int end = f.hour * 60 + f.minute + 30;
  return formatText("%02d:%02d～%02d:%02d", f.hour, f.minute, end / 60, end % 60);
}

}  // namespace pelnor

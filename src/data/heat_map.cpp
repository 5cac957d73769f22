/*
 * Builds the half-hourly demand grid. heatMapOf asks visitMonths for one month or twelve, and
 * addMonthToHeatMap appends a row per calendar day that holds only the valid slots. It also keeps
 * the highest kW for the colour scale. heatMapCsvText then writes the grid out.
 */
#include "data/heat_map.h"

#include "data/text.h"
#include "data/text_export.h"
#include "data/year_summary.h"

namespace pelnor {

void addMonthToHeatMap(HeatMap& map, const MonthRecord& month) {
  const CalendarFields first = month.month.firstOfMonth().fields();
  const int days = daysInMonth(first.year, first.month);
  // The row count comes from the calendar, not from the record: February 2024 gives 29 rows.
  for (int d = 0; d < days; ++d) {
    HeatMapRow row{DateTime::fromFields(first.year, first.month, d + 1), {}};
    const DayRecord& day = month.days[static_cast<std::size_t>(d)];
    for (std::size_t s = 0; s < row.demandKw.size(); ++s) {
      // A slot without a valid reading stays empty, which keeps it apart from a real 0 kW.
      if (day.slots[s].valid == 0) continue;
      const double kw = day.slots[s].demandKw;
      row.demandKw[s] = kw;
      if (!map.highestKw || kw > *map.highestKw) map.highestKw = kw;
    }
    map.rows.push_back(row);
  }
}

HeatMap heatMapOf(const DeviceHistory& history, Period period, const DateTime& date, const HistoryEnv& env) {
  const int count = period == Period::Year ? kMonthsPerYear : 1;
  HeatMap map;
  visitMonths(history, firstOfPastMonths(date, count), count, env,
              [&](const MonthRecord& month) { addMonthToHeatMap(map, month); });
  return map;
}

std::string heatMapCsvText(const HeatMap& map) {
  std::string out = "日付";
  // Hour is s / 2 and minute is s % 2 × 30: slot 13 becomes "06:30".
  for (int s = 0; s < kSlotsPerDay; ++s) out += formatText(",%02d:%02d", s / 2, s % 2 * 30);
  out += '\n';
  for (const HeatMapRow& row : map.rows) {
    const CalendarFields f = row.day.fields();
    out += formatText("%04d/%02d/%02d", f.year, f.month, f.day);
    for (const std::optional<double>& kw : row.demandKw) out += kw ? formatText(",%.1f", *kw) : ",";
    out += '\n';
  }
  return out;
}

std::string heatMapCsvFileName(int32_t deviceId, Period period, const DateTime& date) {
  // Any period other than Year is named as a month.
  return "分析_" + csvFileName(deviceId, period == Period::Year ? Period::Year : Period::Month, date);
}

}  // namespace pelnor

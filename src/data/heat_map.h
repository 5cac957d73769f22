// The demand of every half hour of a month, or of the year of twelve months that ends with a
// month: a row per day, 48 columns from 00:00 to 23:30, nothing where no reading was taken
// (apart from a reading of 0 kW). What the analysis colours, and what its CSV holds.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "data/device_history.h"
#include "data/period.h"

namespace pelnor {

struct HeatMapRow {
  DateTime day;
  std::array<std::optional<double>, kSlotsPerDay> demandKw;
};

struct HeatMap {
  std::vector<HeatMapRow> rows;
  std::optional<double> highestKw;  // of every cell, for the colour scale
};

// The days of the month, added after those there are.
void addMonthToHeatMap(HeatMap& map, const MonthRecord& month);
// A month, or a year by its last month (a day: its month); months as visitMonths takes them.
HeatMap heatMapOf(const DeviceHistory& history, Period period, const DateTime& date, const HistoryEnv& env);

// "日付,00:00,00:30,…,23:30", then a line per day ("2024/04/01,12.3,,…"): kW to one decimal,
// empty where no reading was taken. UTF-8 with LF, as csvText; cp932Lines makes the file.
std::string heatMapCsvText(const HeatMap& map);
// "分析_" and the name the table's CSV file of the period has.
std::string heatMapCsvFileName(int32_t deviceId, Period period, const DateTime& date);

}  // namespace pelnor

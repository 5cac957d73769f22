// What the analysis shows of a device's month, or of the year of twelve months that ends
// with a month: the demand analysis of the period and of the same period a year earlier,
// measured against the device's target (the root's own settings) and the contract demand
// the year view uses, and the heat map of the period. A day is analysed as its month.
#pragma once

#include <optional>

#include "data/demand_analysis.h"
#include "data/device_history.h"
#include "data/heat_map.h"
#include "data/period.h"

namespace pelnor {

struct PeriodAnalysis {
  Period period = Period::Month;  // Month or Year
  DateTime month;                 // the first of the chosen month (a year's last)
  DemandLimits limits;
  DemandAnalysis current;
  DemandAnalysis yearBefore;  // the same period a year earlier
  HeatMap heatMap;            // of the period
};

// The months in memory are taken as they are, the others read quietly (visitMonths), each
// once: the heat map is made in the same pass as the figures.
PeriodAnalysis analyzePeriod(const DeviceHistory& history, Period period, const DateTime& date,
                             std::optional<double> targetKw, const HistoryEnv& env,
                             int top = kDefaultTopPeaks);

}  // namespace pelnor

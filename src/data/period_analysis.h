// What the analysis shows of a device's month, or of the year of twelve months that ends
// with a month: the demand analysis of the period and of the same period a year earlier,
// measured against the device's target (the root's own settings) and the contract demand
// the year view uses. A day is analysed as its month.
#pragma once

#include <optional>

#include "data/demand_analysis.h"
#include "data/device_history.h"
#include "data/period.h"

namespace pelnor {

struct PeriodAnalysis {
  Period period = Period::Month;  // Month or Year
  DateTime month;                 // the first of the chosen month (a year's last)
  DemandLimits limits;
  DemandAnalysis current;
  DemandAnalysis yearBefore;  // the same period a year earlier
};

// The months in memory are taken as they are, the others read quietly (visitMonths).
PeriodAnalysis analyzePeriod(const DeviceHistory& history, Period period, const DateTime& date,
                             std::optional<double> targetKw, const HistoryEnv& env,
                             int top = kDefaultTopPeaks);

}  // namespace pelnor

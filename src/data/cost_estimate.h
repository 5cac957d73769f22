// What a device's demand costs, as an estimate from the tariff the user entered: for each
// month the contract demand it pays for (and, under 実量制, the month whose peak set it and
// until when), its bill, and the year's sum; and what the next twelve months would cost if
// last year's peaks came again, as they were or each kept under a cap. Read in one pass of
// the months, the eleven before the first one counted included.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "data/device_history.h"
#include "data/tariff.h"
#include "data/year_summary.h"

namespace pelnor {

// A month's highest demand and energy; nothing for a month without readings.
struct MonthUse {
  YearMonth month;
  std::optional<double> peakKw;
  std::optional<double> energyKwh;
};

struct CostMonth {
  YearMonth month;
  std::optional<double> energyKwh;
  std::optional<double> contractKw;  // 実量制: the ratchet; 協議制: the agreed one
  std::optional<YearMonth> setBy;    // 実量制: the month whose peak set the contract
  std::optional<YearMonth> countsUntil;
  std::optional<MonthBill> bill;  // for a month with readings and a contract
};

struct CostEstimate {
  std::vector<CostMonth> months;  // oldest first
  MonthBill total;                // over the months with a bill
  int billedMonths = 0;
};

// The last count months of uses (oldest first, one per month, the eleven before the first
// counted one where known) with their contracts and bills.
CostEstimate estimateCosts(std::span<const MonthUse> uses, int count, const DeviceTariff& tariff,
                           const UtilityRates& rates);

// The half hours above a cap over the last twelve months, and the energy above it that
// would have had to move to other half hours.
struct ExcessOverCap {
  int halfHours = 0;
  double energyKwh = 0;
};

struct CapMonth {
  YearMonth month;
  std::optional<double> contractKw, cappedContractKw;
  std::optional<long long> basic, cappedBasic;
};

// The twelve months after the last use if each repeats the peak of the same month a year
// earlier, as it was and kept at most at the cap. The months already read keep their peaks:
// a peak that has happened still counts until it lapses.
struct CapScenario {
  double capKw = 0;
  std::vector<CapMonth> months;
  long long saving = 0;  // the basic charges as they were less those kept under the cap
  ExcessOverCap excess;
};

CapScenario projectCap(std::span<const MonthUse> uses, double capKw, const DeviceTariff& tariff,
                       const ExcessOverCap& excess);

YearMonth yearMonthOf(const DateTime& date);

// The uses of a year summary: last year's twelve months, then this year's.
std::vector<MonthUse> monthUsesOf(const YearSummary& year);

// A year with its estimated costs when the device has a tariff in the root's own settings
// (last year's months are then read too: the contracts of the year count back into them).
struct PricedYear {
  YearSummary year;
  std::optional<CostEstimate> cost;
};
PricedYear summarizePricedYear(const DeviceHistory& history, const DateTime& lastMonth, const HistoryEnv& env,
                               PreviousYear previousYear = PreviousYear::Skip);

// Every place that shows costs says they are an estimate.
inline constexpr const char* kEstimateNote = "料金試算は概算です。実際の請求額とは異なる場合があります。";

struct CostReading {
  std::vector<MonthUse> uses;  // count + 11 months
  ExcessOverCap excess;        // over the last twelve, when a cap was given
};

// The count months that end with the month of lastMonth and the eleven before them, read
// in one pass (visitMonths); with a cap, the half hours of the last twelve above it.
CostReading readCostMonths(const DeviceHistory& history, const DateTime& lastMonth, int count,
                           const HistoryEnv& env, std::optional<double> capKw = std::nullopt);

}  // namespace pelnor

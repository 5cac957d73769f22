// Why the peak happened: a period's highest half hours, how often the demand went above a
// target and the contract (and the energy above the target, what would have had to move),
// the load factor, and the same figures of each day of a month or each month of a year.
// Built from aggregated months; nothing here reads a file.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "data/date_time.h"
#include "data/month_record.h"

namespace pelnor {

struct HalfHourDemand {
  DateTime start;  // the half hour's start
  double demandKw = 0;
  std::optional<double> temperature;  // its highest temperature, when one was read
};

// What the demand is measured against; a limit that is not set is not counted.
struct DemandLimits {
  std::optional<double> targetKw;
  std::optional<double> contractKw;
};

// The figures of a day, a month or a year. Above a limit means strictly above it.
struct DemandFigures {
  DateTime start;    // the first of the day or month
  int readings = 0;  // half hours that hold a reading
  double peakKw = 0;
  DateTime peakTime;  // the earliest half hour of the peak
  double energyKwh = 0;
  double averageKw = 0;              // over the half hours that hold a reading
  std::optional<double> loadFactor;  // average / peak; nothing without readings or demand
  std::optional<double> highestTemperature;
  int overTarget = 0;
  int overContract = 0;
  double energyAboveTargetKwh = 0;  // (demand - target) over the half hours above it, half an hour each

  bool hasReadings() const { return readings > 0; }
};

struct DemandAnalysis {
  std::vector<HalfHourDemand> topPeaks;  // highest first; on a tie the earlier first
  std::vector<DemandFigures> parts;      // the days of a month, or the months of a year
  std::vector<DemandFigures> days;       // every day of the period (a month: its parts again)
  DemandFigures whole;                   // the period
};

inline constexpr int kDefaultTopPeaks = 10;

// Months taken one at a time, oldest first, so that a year need not be held at once.
class DemandAnalyzer {
 public:
  enum class Parts { Days, Months };  // what the analysis is told by

  DemandAnalyzer(const DemandLimits& limits, Parts parts, int top = kDefaultTopPeaks);
  ~DemandAnalyzer();
  DemandAnalyzer(const DemandAnalyzer&) = delete;
  DemandAnalyzer& operator=(const DemandAnalyzer&) = delete;

  void add(const MonthRecord& month);
  DemandAnalysis finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// A month, its days as the parts (as many as the month has).
DemandAnalysis analyzeMonth(const MonthRecord& month, const DemandLimits& limits, int top = kDefaultTopPeaks);
// Months oldest first (a year: twelve), each one a part. A month without a file is an empty
// record of its month.
DemandAnalysis analyzeMonths(std::span<const MonthRecord* const> months, const DemandLimits& limits,
                             int top = kDefaultTopPeaks);

// The change from before to now in %, or nothing when before is not above 0.
std::optional<double> changePercent(double now, double before);

}  // namespace pelnor

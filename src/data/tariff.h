// What a high-voltage customer's monthly bill is made of, as the user enters it (Pelnor
// ships no utility's prices): the contract demand (実量制: the highest 30-minute demand of
// the month and the eleven before it; 協議制: a fixed one), the basic charge on it with the
// power factor's adjustment, the energy charge (a summer rate for July to September when one
// is given), the fuel cost adjustment of each month and the renewable energy levy of each
// May-to-April period. An estimate: a real bill may differ.
#pragma once

#include <map>
#include <optional>
#include <span>
#include <vector>

namespace pelnor {

// A calendar month, as meters are read on the first.
struct YearMonth {
  int year = 0;
  int month = 1;  // 1 to 12

  int index() const { return year * 12 + month - 1; }
  static YearMonth ofIndex(int index) { return YearMonth{index / 12, index % 12 + 1}; }
  YearMonth plus(int months) const { return ofIndex(index() + months); }
  // The year of the levy's period (May to the next April) the month is in.
  int levyYear() const { return month >= 5 ? year : year - 1; }
  bool operator==(const YearMonth&) const = default;
  auto operator<=>(const YearMonth&) const = default;
};

enum class ContractKind { Actual, Agreed };  // 実量制, 協議制

struct DeviceTariff {
  ContractKind kind = ContractKind::Actual;
  std::optional<double> agreedKw;       // 協議制's contract demand
  double basicRateYen = 0;              // 基本料金単価 [円/kW·月]
  double powerFactorPercent = 100;      // 力率 [%]
  double energyRateYen = 0;             // 電力量料金単価 [円/kWh]
  std::optional<double> summerRateYen;  // July to September, when given
};

// The same for every customer of a utility: 燃料費調整単価 per month (may be negative) and
// 再エネ賦課金単価 per levy year, both in 円/kWh.
struct UtilityRates {
  std::map<YearMonth, double> fuelAdjustmentYen;
  std::map<int, double> levyYen;
};

// A month's highest 30-minute demand, nothing for a month without readings.
struct MonthPeak {
  YearMonth month;
  std::optional<double> peakKw;
};

// The contract demand a month pays for under 実量制, the month whose peak set it and the last
// month that peak counts for ("2026年9月の215kWは2027年8月まで").
struct ContractMonth {
  YearMonth month;
  std::optional<double> contractKw;  // nothing when none of the twelve months holds readings
  YearMonth setBy;
  YearMonth countsUntil;
};

// Peaks are taken as whole kW (rounded half up), as the utility reads them.
double wholeKw(double kw);

// The contract of each of the last `count` months of peaks (oldest first, one per month, with
// the eleven months before the first wanted one where known). On a tie the later month sets
// it, as it counts longer.
std::vector<ContractMonth> ratchetContracts(std::span<const MonthPeak> peaks, int count);

// A month's charges in yen, each rounded down to the yen (towards zero for a negative
// adjustment), as bills are.
struct MonthBill {
  long long basic = 0, energy = 0, fuelAdjustment = 0, levy = 0;
  long long total() const { return basic + energy + fuelAdjustment + levy; }
};

// (185 - 力率) / 100: 1.00 at 85 %, 0.85 at 100 %.
double powerFactorMultiplier(double powerFactorPercent);

// The basic charge of a month with this contract demand, rounded down to the yen.
long long basicCharge(const DeviceTariff& tariff, double contractKw);

// The bill of a month with this contract demand and energy; a fuel adjustment or levy not
// entered for the month counts as 0.
MonthBill estimateBill(const DeviceTariff& tariff, const UtilityRates& rates, const YearMonth& month,
                       double contractKw, double energyKwh);

}  // namespace pelnor

/*
 * Turns the user's tariff into 実量制 contract demands and month bills. ratchetContracts slides a
 * twelve-month window over the peaks, rounding each peak with wholeKw. estimateBill adds
 * basicCharge (rate × kW × power-factor multiplier), the energy charge at the summer or regular
 * rate, and the month's fuel adjustment and the levy year's levy. Each part is truncated to yen on
 * its own, so total() can differ from truncating the sum.
 */
#include "data/tariff.h"

#include <cmath>

namespace pelnor {

namespace {

constexpr int kMonthsCounted = 12;  // the month and the eleven before it

// Rounded towards zero; the nudge keeps 28379.999999999996 (a product meant as 28380) whole.
long long yen(double amount) {
  return static_cast<long long>(std::trunc(amount + (amount >= 0 ? 1e-6 : -1e-6)));
}

template <typename Map, typename Key>
double valueOr0(const Map& map, const Key& key) {
  const auto it = map.find(key);
  return it == map.end() ? 0.0 : it->second;
}

bool isSummer(const YearMonth& month) { return month.month >= 7 && month.month <= 9; }

}  // namespace

// Half up: 214.5 gives 215 and 214.49 gives 214.
double wholeKw(double kw) { return std::floor(kw + 0.5); }

std::vector<ContractMonth> ratchetContracts(std::span<const MonthPeak> peaks, int count) {
  std::vector<ContractMonth> contracts;
  const int total = static_cast<int>(peaks.size());
  // Only the last count months get a contract; with fewer peaks than count, every month gets one.
  for (int i = std::max(0, total - count); i < total; ++i) {
    ContractMonth c{peaks[static_cast<std::size_t>(i)].month, std::nullopt, {}, {}};
    // The window is clipped at the first peak, so early months weigh fewer than twelve.
    for (int j = std::max(0, i - kMonthsCounted + 1); j <= i; ++j) {
      const MonthPeak& p = peaks[static_cast<std::size_t>(j)];
      if (!p.peakKw) continue;
      const double kw = wholeKw(*p.peakKw);
      if (!c.contractKw || kw >= *c.contractKw) {
        c.contractKw = kw;
        c.setBy = p.month;
      }
    }
    // When every month in the window lacks readings, setBy and countsUntil keep their defaults.
    if (c.contractKw) c.countsUntil = c.setBy.plus(kMonthsCounted - 1);
    contracts.push_back(c);
  }
  return contracts;
}

// At 90 % this gives 0.95.
double powerFactorMultiplier(double powerFactorPercent) { return (185 - powerFactorPercent) / 100; }

long long basicCharge(const DeviceTariff& tariff, double contractKw) {
  return yen(tariff.basicRateYen * contractKw * powerFactorMultiplier(tariff.powerFactorPercent));
}

MonthBill estimateBill(const DeviceTariff& tariff, const UtilityRates& rates, const YearMonth& month,
                       double contractKw, double energyKwh) {
  const double energyRate =
      isSummer(month) && tariff.summerRateYen ? *tariff.summerRateYen : tariff.energyRateYen;
  MonthBill bill;
  bill.basic = basicCharge(tariff, contractKw);
  bill.energy = yen(energyKwh * energyRate);
  bill.fuelAdjustment = yen(energyKwh * valueOr0(rates.fuelAdjustmentYen, month));
  // April 2027 takes the levy of year 2026.
  bill.levy = yen(energyKwh * valueOr0(rates.levyYen, month.levyYear()));
  return bill;
}

}  // namespace pelnor

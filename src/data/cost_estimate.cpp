/*
 * Turns monthly peak demand and energy into contract demand and bills. estimateCosts runs
 * ratchetContracts over the peaks and prices each month it returns. projectCap builds next year by
 * repeating last year's peaks, once uncapped and once capped, and compares the basic charges of
 * the two. readCostMonths and monthUsesOf produce the oldest-first MonthUse lists these functions
 * take. summarizePricedYear prices a year only when the root settings hold a tariff for the
 * device.
 */
#include "data/cost_estimate.h"

#include <algorithm>

#include "data/demand_analysis.h"
#include "data/root_settings.h"

namespace pelnor {

namespace {

constexpr int kMonthsBefore = 11;  // a contract counts the month and the eleven before it

// Keeps the order of the uses, and months without readings keep an empty peak.
std::vector<MonthPeak> peaksOf(std::span<const MonthUse> uses) {
  std::vector<MonthPeak> peaks;
  peaks.reserve(uses.size());
  for (const MonthUse& use : uses) peaks.push_back(MonthPeak{use.month, use.peakKw});
  return peaks;
}

// The last twelve uses, a month without readings standing in for any not given.
std::vector<MonthUse> lastYearOf(std::span<const MonthUse> uses) {
  // Labels twelve slots from last-11 to last, then copies the newest uses, up to twelve, into the
  // tail. With 5 uses, the first 7 slots have a month but no readings.
  std::vector<MonthUse> year(kMonthsPerYear);
  const YearMonth last = uses.empty() ? YearMonth{} : uses.back().month;
  for (int i = 0; i < kMonthsPerYear; ++i) year[static_cast<std::size_t>(i)].month = last.plus(i - 11);
  const std::size_t given = std::min<std::size_t>(uses.size(), kMonthsPerYear);
  std::copy(uses.end() - static_cast<std::ptrdiff_t>(given), uses.end(),
            year.end() - static_cast<std::ptrdiff_t>(given));
  return year;
}

// The contracts of the twelve months after lastYear if each repeats its month's peak a year
// earlier, at most cap when one is given.
std::vector<ContractMonth> projectedContracts(const std::vector<MonthUse>& lastYear,
                                              std::optional<double> cap) {
  // The twelve real peaks come first and their year-later copies follow, so the real months keep
  // their peaks and only the copies are capped. A 215 kW peak under a 200 kW cap is copied as 200.
  // ratchetContracts with a count of 12 yields the contracts of the copied year.
  std::vector<MonthPeak> peaks = peaksOf(lastYear);
  for (const MonthUse& use : lastYear) {
    std::optional<double> peak = use.peakKw;
    if (peak && cap) peak = std::min(*peak, *cap);
    peaks.push_back(MonthPeak{use.month.plus(kMonthsPerYear), peak});
  }
  return ratchetContracts(peaks, kMonthsPerYear);
}

}  // namespace

YearMonth yearMonthOf(const DateTime& date) { return YearMonth{date.year(), date.month()}; }

CostEstimate estimateCosts(std::span<const MonthUse> uses, int count, const DeviceTariff& tariff,
                           const UtilityRates& rates) {
  CostEstimate estimate;
  const std::vector<MonthPeak> peaks = peaksOf(uses);
  const std::vector<ContractMonth> ratchet = ratchetContracts(peaks, count);
  // The ratchet covers the tail of the uses. With 23 uses and 12 results, first is 11 and
  // uses[11..22] are priced.
  const std::size_t first = uses.size() - ratchet.size();
  for (std::size_t i = 0; i < ratchet.size(); ++i) {
    const MonthUse& use = uses[first + i];
    CostMonth month{use.month, use.energyKwh, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    // An agreed tariff replaces the ratchet and leaves setBy empty, so contractLapseText returns
    // nothing for such months.
    if (tariff.kind == ContractKind::Agreed) {
      month.contractKw = tariff.agreedKw;
    } else if (ratchet[i].contractKw) {
      month.contractKw = ratchet[i].contractKw;
      month.setBy = ratchet[i].setBy;
      month.countsUntil = ratchet[i].countsUntil;
    }
    // Only months with both a contract and energy are billed, and only those feed the total and
    // billedMonths.
    if (month.contractKw && use.energyKwh) {
      month.bill = estimateBill(tariff, rates, use.month, *month.contractKw, *use.energyKwh);
      estimate.total.basic += month.bill->basic;
      estimate.total.energy += month.bill->energy;
      estimate.total.fuelAdjustment += month.bill->fuelAdjustment;
      estimate.total.levy += month.bill->levy;
      ++estimate.billedMonths;
    }
    estimate.months.push_back(month);
  }
  return estimate;
}

CapScenario projectCap(std::span<const MonthUse> uses, double capKw, const DeviceTariff& tariff,
                       const ExcessOverCap& excess) {
  CapScenario scenario;
  scenario.capKw = capKw;
  scenario.excess = excess;
  const std::vector<MonthUse> lastYear = lastYearOf(uses);
  const std::vector<ContractMonth> asThey = projectedContracts(lastYear, std::nullopt);
  const std::vector<ContractMonth> capped = projectedContracts(lastYear, capKw);
  for (std::size_t i = 0; i < asThey.size(); ++i) {
    CapMonth month{asThey[i].month, asThey[i].contractKw, capped[i].contractKw, std::nullopt, std::nullopt};
    // Under an agreed tariff both contracts are equal, so every month saves 0.
    if (tariff.kind == ContractKind::Agreed) month.contractKw = month.cappedContractKw = tariff.agreedKw;
    if (month.contractKw) month.basic = basicCharge(tariff, *month.contractKw);
    if (month.cappedContractKw) month.cappedBasic = basicCharge(tariff, *month.cappedContractKw);
    // Saving sums only the months where both basic charges are known.
    if (month.basic && month.cappedBasic) scenario.saving += *month.basic - *month.cappedBasic;
    scenario.months.push_back(month);
  }
  return scenario;
}

std::vector<MonthUse> monthUsesOf(const YearSummary& year) {
  std::vector<MonthUse> uses;
  uses.reserve(2 * kMonthsPerYear);
  const YearMonth last = yearMonthOf(year.last().month);
  // Labels count back from the last month. The offset starts at -23, so with twelve previous and
  // twelve current months the last entry gets offset 0.
  int offset = -(2 * kMonthsPerYear - 1);
  for (const auto* months : {&year.previous, &year.months}) {
    for (const MonthSummary& m : *months) {
      MonthUse use{last.plus(offset++), std::nullopt, std::nullopt};
      if (m.hasDemand) use.peakKw = m.peakKw, use.energyKwh = m.energyKwh;
      uses.push_back(use);
    }
  }
  return uses;
}

PricedYear summarizePricedYear(const DeviceHistory& history, const DateTime& lastMonth, const HistoryEnv& env,
                               PreviousYear previousYear) {
  const RootSettings settings = RootSettings::load(env.location.root());
  const std::optional<DeviceTariff> tariff = settings.tariff(history.device.deviceId);
  PricedYear priced;
  // A tariff forces last year to be summarized, because the ratchet needs the eleven months before
  // each priced month.
  priced.year = summarizeYear(history, lastMonth, env, tariff ? PreviousYear::Summarize : previousYear);
  if (tariff)
    priced.cost = estimateCosts(monthUsesOf(priced.year), kMonthsPerYear, *tariff, settings.utilityRates());
  return priced;
}

CostReading readCostMonths(const DeviceHistory& history, const DateTime& lastMonth, int count,
                           const HistoryEnv& env, std::optional<double> capKw) {
  CostReading reading;
  // With a count of 12, 23 months are read, the first labelled last-22.
  const int total = count + kMonthsBefore;
  const YearMonth last = yearMonthOf(lastMonth);
  DemandAnalyzer overCap(DemandLimits{capKw, std::nullopt}, DemandAnalyzer::Parts::Months, 0);
  int visited = 0;
  visitMonths(history, firstOfPastMonths(lastMonth, total), total, env, [&](const MonthRecord& record) {
    const MonthSummary summary = summarizeMonth(record);
    // visited 0 gives last-(total-1), and visited total-1 gives last.
    MonthUse use{last.plus(visited + 1 - total), std::nullopt, std::nullopt};
    if (summary.hasDemand) use.peakKw = summary.peakKw, use.energyKwh = summary.energyKwh;
    reading.uses.push_back(use);
    // Only the last twelve months feed the analyzer: with a total of 23, those are visited 11 to
    // 22.
    if (capKw && visited >= total - kMonthsPerYear) overCap.add(record);
    ++visited;
  });
  if (capKw) {
    const DemandFigures whole = overCap.finish().whole;
    reading.excess = ExcessOverCap{whole.overTarget, whole.energyAboveTargetKwh};
  }
  return reading;
}

}  // namespace pelnor

// The contract demand month by month under 実量制 (a new peak, a lapse, a month without
// readings, a tie), and a month's bill against figures worked out by hand.
#include "data/tariff.h"

#include <gtest/gtest.h>

namespace pelnor {
namespace {

YearMonth ym(int year, int month) { return YearMonth{year, month}; }

TEST(Tariff, MonthsAndLevyYears) {
  EXPECT_EQ(ym(2025, 12).plus(1), ym(2026, 1));
  EXPECT_EQ(ym(2026, 9).plus(11), ym(2027, 8));
  EXPECT_EQ(ym(2026, 4).levyYear(), 2025) << "April ends the period that began in May";
  EXPECT_EQ(ym(2026, 5).levyYear(), 2026);
  EXPECT_DOUBLE_EQ(powerFactorMultiplier(85), 1.00);
  EXPECT_DOUBLE_EQ(powerFactorMultiplier(100), 0.85);
  EXPECT_DOUBLE_EQ(wholeKw(210.5), 211);
  EXPECT_DOUBLE_EQ(wholeKw(210.4), 210);
}

TEST(Tariff, TheContractFollowsTheHighestOfTwelveMonths) {
  std::vector<MonthPeak> peaks{{ym(2025, 1), 150.4}, {ym(2025, 2), 210.5}, {ym(2025, 3), std::nullopt}};
  for (int m = 4; m <= 12; ++m) peaks.push_back({ym(2025, m), 180});
  peaks.push_back({ym(2026, 1), 190});
  peaks.push_back({ym(2026, 2), 185});
  const std::vector<ContractMonth> contracts = ratchetContracts(peaks, static_cast<int>(peaks.size()));
  ASSERT_EQ(contracts.size(), peaks.size());
  const struct {
    std::size_t index;
    double kw;
    YearMonth setBy, until;
  } cases[] = {
      {0, 150, ym(2025, 1), ym(2025, 12)},   // the first month sets its own
      {1, 211, ym(2025, 2), ym(2026, 1)},    // a new peak, rounded to whole kW
      {2, 211, ym(2025, 2), ym(2026, 1)},    // a month without readings pays the same
      {12, 211, ym(2025, 2), ym(2026, 1)},   // January 2026: February 2025 still counts
      {13, 190, ym(2026, 1), ym(2026, 12)},  // February 2026: it has lapsed
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    const ContractMonth& got = contracts[c.index];
    EXPECT_EQ(got.month, peaks[c.index].month);
    ASSERT_TRUE(got.contractKw);
    EXPECT_DOUBLE_EQ(*got.contractKw, c.kw);
    EXPECT_EQ(got.setBy, c.setBy);
    EXPECT_EQ(got.countsUntil, c.until);
  }

  // Only the last months asked for; the months before them still count.
  const std::vector<ContractMonth> last = ratchetContracts(peaks, 2);
  ASSERT_EQ(last.size(), 2u);
  EXPECT_EQ(last[0].month, ym(2026, 1));
  EXPECT_DOUBLE_EQ(*last[0].contractKw, 211);
}

TEST(Tariff, OnATieTheLaterPeakSetsTheContractAndNoReadingsSetNone) {
  const std::vector<MonthPeak> tie{{ym(2026, 1), 200.2}, {ym(2026, 2), 199.6}};
  const ContractMonth c = ratchetContracts(tie, 1).front();
  EXPECT_EQ(c.setBy, ym(2026, 2)) << "both are 200 kW; the later counts until a month later";
  EXPECT_EQ(c.countsUntil, ym(2027, 1));
  const std::vector<MonthPeak> none{{ym(2026, 1), std::nullopt}, {ym(2026, 2), std::nullopt}};
  EXPECT_FALSE(ratchetContracts(none, 1).front().contractKw);
}

TEST(Tariff, AMonthsBillRoundedDownToTheYen) {
  const DeviceTariff tariff{ContractKind::Actual, std::nullopt, 1650, 85, 17.23, 18.50};
  UtilityRates rates;
  rates.fuelAdjustmentYen[ym(2026, 8)] = -1.23;
  rates.levyYen[2025] = 3.49;
  rates.levyYen[2026] = 3.98;

  // August: the summer rate, a negative fuel adjustment, the levy of the period from May 2026.
  const MonthBill august = estimateBill(tariff, rates, ym(2026, 8), 211, 45678);
  EXPECT_EQ(august.basic, 348150);           // 1650 x 211 x 1.00
  EXPECT_EQ(august.energy, 845043);          // 45678 x 18.50
  EXPECT_EQ(august.fuelAdjustment, -56183);  // 45678 x -1.23 = -56183.94
  EXPECT_EQ(august.levy, 181798);            // 45678 x 3.98 = 181798.44
  EXPECT_EQ(august.total(), 1318808);

  // April at a power factor of 100 %: 0.85 of the basic charge, the ordinary rate, the levy of
  // the period that began in May 2025, no fuel adjustment entered.
  DeviceTariff full = tariff;
  full.powerFactorPercent = 100;
  const MonthBill april = estimateBill(full, rates, ym(2026, 4), 211, 45678);
  EXPECT_EQ(april.basic, 295927);   // 295927.5
  EXPECT_EQ(april.energy, 787031);  // 787031.94
  EXPECT_EQ(april.fuelAdjustment, 0);
  EXPECT_EQ(april.levy, 159416);  // 159416.22
  EXPECT_EQ(april.total(), 1242374);

  // Without a summer rate, summer months take the ordinary one.
  DeviceTariff noSummer = tariff;
  noSummer.summerRateYen.reset();
  EXPECT_EQ(estimateBill(noSummer, rates, ym(2026, 7), 211, 45678).energy, 787031);
}

}  // namespace
}  // namespace pelnor

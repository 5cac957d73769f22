// The cost of a year worked out by hand: the contract set by a peak, lasting eleven more
// months and lapsing, a month without readings paying no estimated bill; 協議制's fixed
// contract; the next twelve months with last year's peaks capped, and the half hours above
// the cap read from stored months.
#include "data/cost_estimate.h"

#include <gtest/gtest.h>

#include "support/overview_root.h"

namespace pelnor {
namespace {

YearMonth ym(int year, int month) { return YearMonth{year, month}; }

// 2025: 180 kW every month but 230 kW in August; 2026: 170 kW but 200 kW in August and no
// readings in March. 40,000 kWh in every month read.
std::vector<MonthUse> handMadeYears() {
  std::vector<MonthUse> uses;
  for (int i = 0; i < 24; ++i) {
    const YearMonth month = ym(2025, 1).plus(i);
    const bool august = month.month == 8;
    const double peak = month.year == 2025 ? (august ? 230 : 180) : (august ? 200 : 170);
    if (month == ym(2026, 3))
      uses.push_back({month, std::nullopt, std::nullopt});
    else
      uses.push_back({month, peak, 40000.0});
  }
  return uses;
}

// 1000 円/kW at a power factor of 100 % (0.85), 10 円/kWh, no adjustment or levy.
const DeviceTariff kActual{ContractKind::Actual, std::nullopt, 1000, 100, 10, std::nullopt};

TEST(CostEstimate, AYearUnderTheRatchet) {
  const CostEstimate year = estimateCosts(handMadeYears(), 12, kActual, UtilityRates{});
  ASSERT_EQ(year.months.size(), 12u);
  const CostMonth& january = year.months[0];
  EXPECT_EQ(january.month, ym(2026, 1));
  EXPECT_EQ(january.contractKw, 230.0);
  EXPECT_EQ(january.setBy, ym(2025, 8));
  EXPECT_EQ(january.countsUntil, ym(2026, 7));
  EXPECT_EQ(january.bill->basic, 195500);  // 1000 x 230 x 0.85
  EXPECT_EQ(january.bill->energy, 400000);

  EXPECT_EQ(year.months[2].contractKw, 230.0) << "March holds no readings but pays its contract";
  EXPECT_FALSE(year.months[2].bill) << "with no energy known, no bill is estimated";

  const CostMonth& august = year.months[7];
  EXPECT_EQ(august.contractKw, 200.0) << "August 2025's peak has lapsed";
  EXPECT_EQ(august.setBy, ym(2026, 8));
  EXPECT_EQ(august.countsUntil, ym(2027, 7));

  EXPECT_EQ(year.billedMonths, 11);
  EXPECT_EQ(year.total.basic, 6 * 195500 + 5 * 170000);
  EXPECT_EQ(year.total.energy, 11 * 400000);
  EXPECT_EQ(year.total.total(), 6 * 195500 + 5 * 170000 + 11 * 400000);
}

TEST(CostEstimate, AnAgreedContractIsTheSameEveryMonth) {
  DeviceTariff agreed = kActual;
  agreed.kind = ContractKind::Agreed;
  agreed.agreedKw = 215;
  const CostEstimate year = estimateCosts(handMadeYears(), 12, agreed, UtilityRates{});
  for (const CostMonth& month : year.months) {
    EXPECT_EQ(month.contractKw, 215.0);
    EXPECT_FALSE(month.setBy);
  }
  EXPECT_EQ(year.total.basic, 11 * 182750);  // 1000 x 215 x 0.85
  EXPECT_EQ(projectCap(handMadeYears(), 150, agreed, {}).saving, 0);

  agreed.agreedKw.reset();
  EXPECT_EQ(estimateCosts(handMadeYears(), 12, agreed, UtilityRates{}).billedMonths, 0)
      << "no contract entered, no bill";
}

TEST(CostEstimate, TheNextYearWithLastYearsPeaksCapped) {
  const CapScenario scenario = projectCap(handMadeYears(), 180, kActual, ExcessOverCap{3, 25});
  ASSERT_EQ(scenario.months.size(), 12u);
  EXPECT_EQ(scenario.months[0].month, ym(2027, 1));
  // Until July the peak of August 2026 still counts, cap or not.
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(scenario.months[i].contractKw, 200.0);
    EXPECT_EQ(scenario.months[i].cappedContractKw, 200.0);
  }
  // From August the repeated peak is 200 kW as it was, 180 kW under the cap.
  for (int i = 7; i < 12; ++i) {
    EXPECT_EQ(scenario.months[i].contractKw, 200.0);
    EXPECT_EQ(scenario.months[i].cappedContractKw, 180.0);
    EXPECT_EQ(scenario.months[i].basic, 170000);
    EXPECT_EQ(scenario.months[i].cappedBasic, 153000);
  }
  EXPECT_EQ(scenario.saving, 5 * 17000);
  EXPECT_EQ(scenario.excess.halfHours, 3);
}

class CostReadingTest : public ::testing::Test, public test::OverviewRoot {
 protected:
  CostReadingTest() {
    registerDevice(12, "山田", 30);
    // 1000 pulses are 2.4 kW: 24 kW and 12 kW in April 2024, 48 kW in January 2024.
    store(12, monthWith(2024, 4, {{5, 13, 0, 10000}, {5, 13, 30, 5000}}));
    store(12, monthWith(2024, 1, {{9, 10, 0, 20000}}));
    store(12, monthWith(2023, 4, {{9, 10, 0, 30000}}));  // a year before: not counted over the cap
    history.resetForDevice(12, registry);
  }
  DeviceHistory history;
  HistoryEnv env{registry, location, storage, 50000};
};

TEST_F(CostReadingTest, MonthsAndTheHalfHoursAboveTheCapInOnePass) {
  const CostReading reading = readCostMonths(history, DateTime::fromFields(2024, 4, 1), 1, env, 20.0);
  ASSERT_EQ(reading.uses.size(), 12u);
  EXPECT_EQ(reading.uses.front().month, ym(2023, 5));
  EXPECT_EQ(reading.uses.back().month, ym(2024, 4));
  EXPECT_DOUBLE_EQ(*reading.uses.back().peakKw, 24);
  EXPECT_DOUBLE_EQ(*reading.uses[8].peakKw, 48);
  EXPECT_FALSE(reading.uses[1].peakKw);
  EXPECT_EQ(reading.excess.halfHours, 2);
  EXPECT_DOUBLE_EQ(reading.excess.energyKwh, (24 - 20) * 0.5 + (48 - 20) * 0.5);

  const CostEstimate month = estimateCosts(reading.uses, 1, kActual, UtilityRates{});
  EXPECT_EQ(month.months.front().contractKw, 48.0);
  EXPECT_EQ(month.months.front().setBy, ym(2024, 1));
}

}  // namespace
}  // namespace pelnor

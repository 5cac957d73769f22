// The analysis of a period: the ranking of half hours (ties to the earlier), counts above a
// target and the contract at their exact boundaries, half hours without a reading kept out
// of every figure, the load factor of empty and zero days, and months as a year's parts.
#include "data/demand_analysis.h"

#include <gtest/gtest.h>

#include "data/aggregation.h"

namespace pelnor {
namespace {

struct Slot {
  int day;
  int halfHour;  // 0 = 00:00
  double demandKw;
  std::optional<double> temperature = std::nullopt;
};

// A month whose given half hours hold a reading of that demand (energy: half of it).
MonthRecord monthOf(int year, int month, std::initializer_list<Slot> slots) {
  MonthRecord record = MonthRecord::makeNew(DateTime::fromFields(year, month, 1), {});
  for (const Slot& s : slots) {
    SlotValue& value =
        record.days[static_cast<std::size_t>(s.day - 1)].slots[static_cast<std::size_t>(s.halfHour)];
    value.valid = 1;
    value.demandKw = s.demandKw;
    value.energyKwh = s.demandKw / 2;
    if (s.temperature) {
      value.temperatureValid = 1;
      value.temperature = *s.temperature;
    }
  }
  return record;
}

DateTime at(int year, int month, int day, int hour, int minute) {
  return DateTime::fromFields(year, month, day, hour, minute);
}

TEST(DemandAnalysisTest, TopPeaksHighestFirstAndTheEarlierOnATie) {
  const MonthRecord month =
      monthOf(2024, 7, {{3, 28, 90}, {1, 30, 120}, {2, 27, 120}, {1, 29, 110}, {5, 0, 120}});
  const DemandAnalysis three = analyzeMonth(month, {}, 3);
  ASSERT_EQ(three.topPeaks.size(), 3u);
  EXPECT_EQ(three.topPeaks[0].start, at(2024, 7, 1, 15, 0));
  EXPECT_EQ(three.topPeaks[1].start, at(2024, 7, 2, 13, 30));
  EXPECT_EQ(three.topPeaks[2].start, at(2024, 7, 5, 0, 0));
  EXPECT_EQ(analyzeMonth(month, {}).topPeaks.size(), 5u);  // fewer half hours than asked for
  EXPECT_TRUE(analyzeMonth(month, {}, 0).topPeaks.empty());
  // The month's peak is the earliest of the highest too.
  EXPECT_EQ(three.whole.peakTime, at(2024, 7, 1, 15, 0));
  EXPECT_DOUBLE_EQ(three.whole.peakKw, 120);
}

TEST(DemandAnalysisTest, AboveALimitIsStrictlyAbove) {
  struct Case {
    const char* name;
    DemandLimits limits;
    int overTarget;
    int overContract;
    double energyAboveTargetKwh;
  };
  // Half hours of 100, 100.5, 120 and 150 kW.
  const MonthRecord month = monthOf(2024, 7, {{1, 20, 100}, {1, 21, 100.5}, {2, 20, 120}, {2, 21, 150}});
  for (const Case& c : {
           Case{"none set", {}, 0, 0, 0},
           Case{"on the boundaries", {100, 150}, 3, 0, (0.5 + 20 + 50) / 2},
           Case{"just below", {99.5, 149.5}, 4, 1, (0.5 + 1 + 20.5 + 50.5) / 2},
           Case{"zero is not set", {0, 0}, 0, 0, 0},
           Case{"above everything", {200, 200}, 0, 0, 0},
       }) {
    SCOPED_TRACE(c.name);
    const DemandAnalysis a = analyzeMonth(month, c.limits);
    EXPECT_EQ(a.whole.overTarget, c.overTarget);
    EXPECT_EQ(a.whole.overContract, c.overContract);
    EXPECT_DOUBLE_EQ(a.whole.energyAboveTargetKwh, c.energyAboveTargetKwh);
    EXPECT_EQ(a.parts[0].overTarget + a.parts[1].overTarget, c.overTarget);
  }
}

TEST(DemandAnalysisTest, DaysAndLoadFactorWithoutReadings) {
  // Day 1: two readings; day 2: none; day 3: a reading of 0 kW; February of a leap year.
  const MonthRecord month = monthOf(2024, 2, {{1, 0, 40, 12.5}, {1, 1, 80, std::nullopt}, {3, 5, 0, 30.0}});
  const DemandAnalysis a = analyzeMonth(month, {});
  ASSERT_EQ(a.parts.size(), 29u);
  EXPECT_EQ(a.parts[28].start, DateTime::fromFields(2024, 2, 29));

  const DemandFigures& one = a.parts[0];
  EXPECT_EQ(one.readings, 2);
  EXPECT_DOUBLE_EQ(one.averageKw, 60);
  EXPECT_DOUBLE_EQ(*one.loadFactor, 0.75);
  EXPECT_DOUBLE_EQ(one.energyKwh, 60);
  EXPECT_EQ(one.highestTemperature, 12.5);

  EXPECT_FALSE(a.parts[1].hasReadings());
  EXPECT_FALSE(a.parts[1].loadFactor);
  EXPECT_FALSE(a.parts[1].highestTemperature);
  EXPECT_EQ(a.parts[2].readings, 1);
  EXPECT_FALSE(a.parts[2].loadFactor);  // no demand to divide by

  // The month over the three half hours read, none of the empty ones as zero.
  EXPECT_EQ(a.whole.readings, 3);
  EXPECT_DOUBLE_EQ(a.whole.averageKw, 40);
  EXPECT_DOUBLE_EQ(*a.whole.loadFactor, 0.5);
  EXPECT_EQ(a.whole.highestTemperature, 30.0);

  const DemandAnalysis empty = analyzeMonth(monthOf(2023, 2, {}), {150, 200});
  EXPECT_EQ(empty.parts.size(), 28u);
  EXPECT_FALSE(empty.whole.hasReadings());
  EXPECT_FALSE(empty.whole.loadFactor);
  EXPECT_TRUE(empty.topPeaks.empty());
}

TEST(DemandAnalysisTest, MonthsAsTheYearsParts) {
  const MonthRecord january = monthOf(2024, 1, {{10, 20, 200}, {11, 20, 100}});
  const MonthRecord february = monthOf(2024, 2, {});
  const MonthRecord march = monthOf(2024, 3, {{1, 0, 200}, {2, 0, 300}});
  const std::vector<const MonthRecord*> months{&january, &february, &march};
  const DemandAnalysis a = analyzeMonths(months, {.targetKw = 150, .contractKw = 250}, 2);
  ASSERT_EQ(a.parts.size(), 3u);
  EXPECT_EQ(a.parts[1].start, DateTime::fromFields(2024, 2, 1));
  EXPECT_FALSE(a.parts[1].hasReadings());
  EXPECT_EQ(a.parts[0].overTarget, 1);
  EXPECT_EQ(a.parts[2].overTarget, 2);
  EXPECT_EQ(a.parts[2].overContract, 1);
  EXPECT_DOUBLE_EQ(a.whole.energyAboveTargetKwh, (50 + 50 + 150) / 2.0);
  EXPECT_DOUBLE_EQ(a.whole.peakKw, 300);
  EXPECT_DOUBLE_EQ(*a.whole.loadFactor, 200.0 / 300);
  ASSERT_EQ(a.topPeaks.size(), 2u);
  EXPECT_EQ(a.topPeaks[0].start, at(2024, 3, 2, 0, 0));
  EXPECT_EQ(a.topPeaks[1].start, at(2024, 1, 10, 10, 0));  // January's 200 before March's

  // Every day of the three months as well, for what is told day by day.
  ASSERT_EQ(a.days.size(), 31u + 29u + 31u);
  EXPECT_EQ(a.days[60].start, DateTime::fromFields(2024, 3, 1));
  EXPECT_DOUBLE_EQ(a.days[60].peakKw, 200);
  EXPECT_DOUBLE_EQ(a.days[61].peakKw, 300);
  EXPECT_FALSE(a.days[40].hasReadings());
}

TEST(DemandAnalysisTest, FromAggregatedReadings) {
  // 60 pulses a half hour at a pulse constant of 50,000 with a multiplier of 60: what the
  // aggregation makes of them is what the analysis counts.
  MonthRecord month = MonthRecord::makeNew(DateTime::fromFields(2024, 8, 1), {});
  for (DayRecord& day : month.days) day.header.multiplier = 60;
  addReading(month.days[4], Reading{13, 0, 600, 33.5});
  addReading(month.days[4], Reading{13, 30, 300, 34.0});
  aggregateMonth(month, 50000);
  const double high = month.days[4].slots[26].demandKw;
  const double low = month.days[4].slots[27].demandKw;
  ASSERT_GT(high, low);
  const DemandAnalysis a = analyzeMonth(month, {.targetKw = low, .contractKw = std::nullopt});
  EXPECT_EQ(a.whole.readings, 2);
  EXPECT_EQ(a.whole.overTarget, 1);
  EXPECT_DOUBLE_EQ(a.whole.energyAboveTargetKwh, (high - low) / 2);
  EXPECT_DOUBLE_EQ(a.whole.energyKwh, month.energyStats.sum.energyKwh);
  EXPECT_EQ(a.topPeaks[0].temperature, 33.5);
}

TEST(DemandAnalysisTest, ChangePercent) {
  EXPECT_DOUBLE_EQ(*changePercent(110, 100), 10);
  EXPECT_DOUBLE_EQ(*changePercent(50, 200), -75);
  EXPECT_FALSE(changePercent(100, 0));
  EXPECT_FALSE(changePercent(100, -5));
}

}  // namespace
}  // namespace pelnor

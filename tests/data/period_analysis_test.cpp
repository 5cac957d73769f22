// The analysis of a stored month or year beside the same period a year earlier, with the
// contract of the chosen month's report entry, and its tables: labels, empty cells where a
// figure is unknown, the change beside last year.
#include "data/period_analysis.h"

#include <gtest/gtest.h>

#include "data/analysis_tables.h"
#include "support/overview_root.h"

namespace pelnor {
namespace {

using namespace test;

class PeriodAnalysisTest : public ::testing::Test, public OverviewRoot {
 protected:
  PeriodAnalysisTest() {
    registerDevice(12, "山田", 30);  // the device's last entered contract: 30 kW
    // 1000 pulses are 2.4 kW.
    store(12, monthWith(2024, 4, {{5, 13, 0, 10000}, {5, 13, 30, 5000}, {6, 9, 0, 2000}}));
    store(12, monthWith(2023, 4, {{12, 14, 0, 8000}}));
    store(12, monthWith(2024, 1, {{9, 10, 0, 20000}}));
    history.resetForDevice(12, registry);
  }

  PeriodAnalysis analyze(Period period, const DateTime& date, std::optional<double> targetKw = std::nullopt) {
    return analyzePeriod(history, period, date, targetKw, env);
  }

  DeviceHistory history;
  HistoryEnv env{registry, location, storage, 50000};
};

TEST_F(PeriodAnalysisTest, AMonthBesideTheSameMonthAYearEarlier) {
  const PeriodAnalysis a = analyze(Period::Day, DateTime::fromFields(2024, 4, 20), 20.0);  // a day: its month
  EXPECT_EQ(a.period, Period::Month);
  EXPECT_EQ(a.limits.contractKw, 30.0);
  ASSERT_EQ(a.current.parts.size(), 30u);
  EXPECT_DOUBLE_EQ(a.current.whole.peakKw, 24);
  EXPECT_EQ(a.current.whole.peakTime, DateTime::fromFields(2024, 4, 5, 13, 0));
  EXPECT_EQ(a.current.whole.overTarget, 1);
  EXPECT_EQ(a.current.parts[4].readings, 2);
  EXPECT_DOUBLE_EQ(a.yearBefore.whole.peakKw, 19.2);
  EXPECT_EQ(a.yearBefore.whole.peakTime, DateTime::fromFields(2023, 4, 12, 14, 0));
  EXPECT_EQ(a.yearBefore.parts.size(), 30u);

  const std::vector<AnalysisTable> tables = analysisTables(a);
  ASSERT_EQ(tables.size(), 3u);
  EXPECT_EQ(tables[0].rows[0], (std::vector<std::string>{"1", "2024/04/05", "金", "13:00～13:30", "24.0",
                                                         "20.0", "80.0", "120.0"}));
  EXPECT_EQ(tables[1].rows[4][0], "04/05(金)");
  EXPECT_EQ(tables[1].rows[1],
            (std::vector<std::string>{"04/02(火)", "", "", "", "", "", ""}));  // no readings
  EXPECT_EQ(tables[1].rows.back()[0], "計");
  EXPECT_EQ(tables[2].rows[0], (std::vector<std::string>{"最大デマンド[kW]", "24.0", "19.2", "25.0"}));
  EXPECT_EQ(tables[2].rows[1], (std::vector<std::string>{"発生日時", "04/05 13:00", "04/12 14:00", ""}));
}

TEST_F(PeriodAnalysisTest, AYearOfTwelveMonthsAndAMissingYearBefore) {
  const PeriodAnalysis a = analyze(Period::Year, DateTime::fromFields(2024, 4, 1));
  ASSERT_EQ(a.current.parts.size(), 12u);
  EXPECT_EQ(a.current.parts[0].start, DateTime::fromFields(2023, 5, 1));
  EXPECT_DOUBLE_EQ(a.current.parts[8].peakKw, 48);  // January 2024
  EXPECT_DOUBLE_EQ(a.current.whole.peakKw, 48);
  ASSERT_EQ(a.current.topPeaks.size(), 4u);
  EXPECT_EQ(a.current.topPeaks[0].start, DateTime::fromFields(2024, 1, 9, 10, 0));
  // A year earlier only April 2023 holds readings.
  EXPECT_EQ(a.yearBefore.parts[11].readings, 1);
  EXPECT_EQ(a.yearBefore.whole.readings, 1);
  EXPECT_FALSE(a.limits.targetKw);
  // Without a target, no cell says anything of it.
  const std::vector<AnalysisTable> tables = analysisTables(a);
  EXPECT_EQ(tables[0].rows[0][7], "");
  EXPECT_EQ(tables[1].rows[8][0], "2024/01");
  // A sum is compared over as many days with readings only: two days now, one a year before.
  EXPECT_EQ(tables[2].rows[2], (std::vector<std::string>{"使用電力量[kWh]", "44.4", "9.6", ""}));
  EXPECT_EQ(tables[2].rows[4], (std::vector<std::string>{"収録日数[日]", "3", "1", ""}));
  EXPECT_NE(tables[2].rows[0][3], "") << "the peak is compared as it stands";
}

TEST_F(PeriodAnalysisTest, NothingAYearEarlier) {
  const PeriodAnalysis a = analyze(Period::Month, DateTime::fromFields(2024, 1, 1));
  EXPECT_FALSE(a.yearBefore.whole.hasReadings());
  const std::vector<AnalysisTable> tables = analysisTables(a);
  EXPECT_EQ(tables[2].rows[0], (std::vector<std::string>{"最大デマンド[kW]", "48.0", "", ""}));
}

TEST(AnalysisTables, HalfHourSpans) {
  EXPECT_EQ(halfHourSpanText(DateTime::fromFields(2024, 4, 5, 0, 0)), "00:00～00:30");
  EXPECT_EQ(halfHourSpanText(DateTime::fromFields(2024, 4, 5, 13, 30)), "13:30～14:00");
  EXPECT_EQ(halfHourSpanText(DateTime::fromFields(2024, 4, 5, 23, 30)), "23:30～24:00");
}

}  // namespace
}  // namespace pelnor

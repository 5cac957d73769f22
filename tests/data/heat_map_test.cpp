// The heat map: a row per day of a month or of a leap year's twelve months, a reading of 0 kW
// apart from no reading, and its CSV.
#include "data/heat_map.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/overview_root.h"

namespace pelnor {
namespace {

using namespace test;

class HeatMapTest : public ::testing::Test, public OverviewRoot {
 protected:
  HeatMapTest() {
    registerDevice(12, "山田");
    // 1000 pulses are 2.4 kW; 0 pulses a reading of 0 kW.
    store(12, monthWith(2024, 2, {{1, 0, 0, 1000}, {1, 23, 30, 0}, {29, 12, 0, 2000}}));
    store(12, monthWith(2024, 12, {{31, 23, 30, 500}}));
    history.resetForDevice(12, registry);
  }
  DeviceHistory history;
  HistoryEnv env{registry, location, storage, 50000};
};

TEST_F(HeatMapTest, DaysOfAMonthOrAYear) {
  const HeatMap february =
      heatMapOf(history, Period::Day, DateTime::fromFields(2024, 2, 10), env);  // its month
  ASSERT_EQ(february.rows.size(), 29u);
  // Slot 0 is 00:00 and slot 47 is 23:30: 1000 pulses show as 2.4 kW and 0 pulses as 0.0, while
  // slot 1, never read, stays empty.
  EXPECT_EQ(february.rows[0].demandKw[0], 2.4);
  EXPECT_EQ(february.rows[0].demandKw[47], 0.0);
  EXPECT_FALSE(february.rows[0].demandKw[1]);
  EXPECT_EQ(february.rows[28].day, DateTime::fromFields(2024, 2, 29));
  // The highest is 29 February at 12:00, where 2000 pulses make 4.8 kW.
  EXPECT_EQ(february.highestKw, 4.8);

  const HeatMap year = heatMapOf(history, Period::Year, DateTime::fromFields(2024, 12, 1), env);
  // Period::Year covers the date's calendar year: 366 rows for 2024 and 365 for 2023, with the 500
  // pulses of 31 December 23:30 as 1.2 kW.
  ASSERT_EQ(year.rows.size(), 366u);
  EXPECT_EQ(year.rows.back().day, DateTime::fromFields(2024, 12, 31));
  EXPECT_EQ(year.rows.back().demandKw[47], 1.2);
  EXPECT_EQ(heatMapOf(history, Period::Year, DateTime::fromFields(2023, 12, 1), env).rows.size(), 365u);
  // March holds no readings, so there is no highest value at all.
  EXPECT_FALSE(heatMapOf(history, Period::Month, DateTime::fromFields(2024, 3, 1), env).highestKw);
}

TEST_F(HeatMapTest, Csv) {
  const std::string csv =
      heatMapCsvText(heatMapOf(history, Period::Month, DateTime::fromFields(2024, 2, 1), env));
  const std::string heading = csv.substr(0, csv.find('\n'));
  // 日付 is six bytes in UTF-8 and each ",hh:mm" is six more, so 24 bytes reach 01:00.
  EXPECT_EQ(heading.substr(0, 24), "日付,00:00,00:30,01:00");
  EXPECT_EQ(heading.substr(heading.size() - 12), ",23:00,23:30");
  const std::string first =
      csv.substr(heading.size() + 1, csv.find('\n', heading.size() + 1) - heading.size() - 1);
  // Between the 2.4 of slot 0 and the 0.0 of slot 47 lie 46 empty slots, each an empty field after
  // a comma.
  EXPECT_EQ(first, "2024/02/01,2.4" + std::string(46, ',') + ",0.0");
  // One heading line and 29 day lines, each ended by a newline.
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 30);
  EXPECT_EQ(heatMapCsvFileName(12, Period::Day, DateTime::fromFields(2024, 2, 10)),
            "分析_月別_00012_2024_02.CSV");
}

}  // namespace
}  // namespace pelnor

// The cost tables as the analysis paints them: yen with separators, the contract's lapse in
// words, a month without readings left empty, the sums and the saving.
#include "data/cost_tables.h"

#include <gtest/gtest.h>

namespace pelnor {
namespace {

YearMonth ym(int year, int month) { return YearMonth{year, month}; }

// yenText puts a comma before every three digits from the right and keeps the minus sign ahead of
// the first group, so -56183 becomes "-56,183".
TEST(CostTables, YenAndTheLapseInWords) {
  const struct {
    long long yen;
    const char* text;
  } cases[] = {{0, "0"}, {999, "999"}, {1000, "1,000"}, {-56183, "-56,183"}, {1318808, "1,318,808"}};
  for (const auto& c : cases) EXPECT_EQ(yenText(c.yen), c.text);

  CostMonth month{ym(2026, 10), 1000.0, 215.0, ym(2026, 9), ym(2027, 8), std::nullopt};
  // The lapse text names the month that set the contract, its kW and the last month it counts; a
  // month whose setBy is empty gets an empty string.
  EXPECT_EQ(contractLapseText(month), "2026年9月の215kWは2027年8月まで");
  month.setBy.reset();  // an agreed contract is set by no peak
  EXPECT_EQ(contractLapseText(month), "");
}

TEST(CostTables, AYearsTableAndTheCapsTable) {
  CostEstimate cost;
  cost.months.push_back(
      {ym(2026, 1), 1000.0, 215.0, ym(2025, 9), ym(2026, 8), MonthBill{1000, 2000, -30, 40}});
  cost.months.push_back({ym(2026, 2), std::nullopt, 215.0, ym(2025, 9), ym(2026, 8), std::nullopt});
  cost.total = MonthBill{1000, 2000, -30, 40};
  cost.billedMonths = 1;
  // The title carries the contract's lapse text. Each month gives one row, and a "計" row follows.
  // A billed row ends with the sum of its four charges, 1000 + 2000 − 30 + 40 = 3010. A month
  // without a bill keeps its contract and setting month but leaves the five money cells empty.
  const AnalysisTable table = costTable(cost);
  EXPECT_EQ(table.title, "料金試算（概算）　契約電力: 2025年9月の215kWは2026年8月まで");
  ASSERT_EQ(table.rows.size(), 3u);
  EXPECT_EQ(table.rows[0],
            (std::vector<std::string>{"2026/01", "215", "2025/09", "1,000", "2,000", "-30", "40", "3,010"}));
  EXPECT_EQ(table.rows[1], (std::vector<std::string>{"2026/02", "215", "2025/09", "", "", "", "", ""}));
  EXPECT_EQ(table.rows[2].front(), "計");
  EXPECT_EQ(table.rows[2].back(), "3,010");

  CapScenario scenario;
  scenario.capKw = 180;
  scenario.excess = ExcessOverCap{3, 25};
  scenario.months.push_back({ym(2027, 1), 200.0, 180.0, 170000, 153000});
  scenario.months.push_back({ym(2027, 2), std::nullopt, std::nullopt, std::nullopt, std::nullopt});
  scenario.saving = 17000;
  // The title shows the cap, the count of half hours above it and their kWh to one decimal. A
  // month with nothing known is blank. The total row leaves the kW columns empty and sums the yen,
  // giving a saving of 170000 − 153000 = 17000.
  const AnalysisTable cap = capTable(scenario);
  EXPECT_EQ(cap.title, "もしも 上限180kWなら（翌12か月、過去12か月の超過 3回・25.0kWh）");
  EXPECT_EQ(cap.rows[0], (std::vector<std::string>{"2027/01", "200", "170,000", "180", "153,000", "17,000"}));
  EXPECT_EQ(cap.rows[1], (std::vector<std::string>{"2027/02", "", "", "", "", ""}));
  EXPECT_EQ(cap.rows[2], (std::vector<std::string>{"計", "", "170,000", "", "153,000", "17,000"}));
}

}  // namespace
}  // namespace pelnor

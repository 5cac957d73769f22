/*
 * Renders CostEstimate and CapScenario as AnalysisTable text rows, one row per month plus a 計 sum
 * row. Each table's numeric flags run parallel to its headings. Figures that are not known become
 * empty cells, kW values are rounded to whole numbers, and yen amounts get comma separators
 * through yenText.
 */
#include "data/cost_tables.h"

#include "data/tariff_text.h"
#include "data/text.h"

namespace pelnor {

namespace {

// "%.0f" rounds to whole kW, and an empty optional gives an empty cell.
std::string kwText(const std::optional<double>& kw) { return kw ? formatText("%.0f", *kw) : std::string(); }

std::string yenOrEmpty(const std::optional<long long>& yen) { return yen ? yenText(*yen) : std::string(); }

std::string monthText(const YearMonth& month) { return formatText("%04d/%02d", month.year, month.month); }

std::vector<std::string> billCells(const MonthBill& bill) {
  return {yenText(bill.basic), yenText(bill.energy), yenText(bill.fuelAdjustment), yenText(bill.levy),
          yenText(bill.total())};
}

}  // namespace

// Groups the magnitude's digits from the right, then adds the sign. For -56183, the digits "56183"
// get a comma at position 2, giving "-56,183". For 1234567, commas go at 4 and then 1.
std::string yenText(long long yen) {
  std::string digits = std::to_string(yen < 0 ? -yen : yen);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
    digits.insert(static_cast<std::size_t>(at), ",");
  return yen < 0 ? "-" + digits : digits;
}

std::string contractLapseText(const CostMonth& month) {
  // All three fields are needed, so agreed-tariff months, which have no setBy, give an empty text.
  if (!month.contractKw || !month.setBy || !month.countsUntil) return {};
  return formatText("%sの%.0fkWは%sまで", yearMonthJapanese(*month.setBy).c_str(), *month.contractKw,
                    yearMonthJapanese(*month.countsUntil).c_str());
}

AnalysisTable costTable(const CostEstimate& cost) {
  AnalysisTable table;
  table.title = "料金試算（概算）";
  if (!cost.months.empty()) {
    // Only the newest month's lapse goes into the title.
    if (const std::string lapse = contractLapseText(cost.months.back()); !lapse.empty())
      table.title += "　契約電力: " + lapse;
  }
  table.headings = {"年月",           "契約電力[kW]",   "決定月",           "基本料金[円]",
                    "電力量料金[円]", "燃料費調整[円]", "再エネ賦課金[円]", "合計[円]"};
  table.numeric = {false, true, false, true, true, true, true, true};
  for (const CostMonth& month : cost.months) {
    std::vector<std::string> row{monthText(month.month), kwText(month.contractKw),
                                 month.setBy ? monthText(*month.setBy) : std::string()};
    // Five empty cells keep the row as wide as the eight headings.
    const std::vector<std::string> bill = month.bill ? billCells(*month.bill) : std::vector<std::string>(5);
    row.insert(row.end(), bill.begin(), bill.end());
    table.rows.push_back(std::move(row));
  }
  // A single month gets no sum row. The sum's bill cells stay empty when no month was billed.
  if (cost.months.size() > 1) {
    std::vector<std::string> sum{"計", "", ""};
    const std::vector<std::string> bill =
        cost.billedMonths > 0 ? billCells(cost.total) : std::vector<std::string>(5);
    sum.insert(sum.end(), bill.begin(), bill.end());
    table.rows.push_back(std::move(sum));
  }
  return table;
}

AnalysisTable capTable(const CapScenario& scenario) {
  AnalysisTable table;
  table.title = formatText("もしも 上限%.0fkWなら（翌12か月、過去12か月の超過 %d回・%.1fkWh）",
                           scenario.capKw, scenario.excess.halfHours, scenario.excess.energyKwh);
  table.headings = {"年月", "契約[kW]", "基本料金[円]", "上限時[kW]", "上限時基本料金[円]", "差額[円]"};
  table.numeric = {false, true, true, true, true, true};
  long long asThey = 0, capped = 0;
  for (const CapMonth& month : scenario.months) {
    const std::optional<long long> saving =
        month.basic && month.cappedBasic ? std::optional(*month.basic - *month.cappedBasic) : std::nullopt;
    table.rows.push_back({monthText(month.month), kwText(month.contractKw), yenOrEmpty(month.basic),
                          kwText(month.cappedContractKw), yenOrEmpty(month.cappedBasic), yenOrEmpty(saving)});
    // Totals count only the months with a difference, the same months projectCap sums into
    // scenario.saving. The sum row's three figures therefore agree.
    if (saving) asThey += *month.basic, capped += *month.cappedBasic;
  }
  table.rows.push_back({"計", "", yenText(asThey), "", yenText(capped), yenText(scenario.saving)});
  return table;
}

}  // namespace pelnor

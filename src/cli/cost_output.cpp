/*
 * Turns a CostReport into the texts the cost command prints: table cells in which missing values
 * are empty strings, and JSON in which they are null. monthsTable pairs each estimate month with
 * the report's use at the same index, and with a year adds a sum row limited to billed months; the
 * two cap tables follow only when a cap scenario exists. contractLines collapses repeated contract
 * lines, and costJson looks up each month's fuel adjustment and levy rates from UtilityRates.
 * billedEnergyKwh and billedTotal give nothing when no month has a bill, so sums of zero months
 * never print as 0.
 */
#include "cli/cost_output.h"

#include "data/tariff_text.h"
#include "data/text.h"

namespace pelnor::cli {

namespace {

// Absent values become empty cells; oneDecimal formats with %.1f, so 12.34 becomes "12.3".
std::string kwText(const std::optional<double>& kw) { return kw ? numberText(*kw) : std::string(); }
std::string oneDecimal(const std::optional<double>& value) {
  return value ? formatText("%.1f", *value) : std::string();
}
std::string yenText(const std::optional<long long>& yen) {
  return yen ? std::to_string(*yen) : std::string();
}
std::string monthText(const std::optional<YearMonth>& month) {
  return month ? yearMonthJapanese(*month) : std::string();
}

Json optionalNumber(const std::optional<double>& value) { return value ? Json(*value) : Json(nullptr); }
Json optionalYen(const std::optional<long long>& yen) { return yen ? Json(*yen) : Json(nullptr); }
Json optionalMonth(const std::optional<YearMonth>& month) {
  return month ? Json(yearMonthText(*month)) : Json(nullptr);
}

// The bill's cells: basic, energy, fuel adjustment, levy and total; empty without a bill.
std::vector<std::string> billCells(const std::optional<MonthBill>& bill) {
  // Five empty cells keep the row as long as the headings.
  if (!bill) return {"", "", "", "", ""};
  return {std::to_string(bill->basic), std::to_string(bill->energy), std::to_string(bill->fuelAdjustment),
          std::to_string(bill->levy), std::to_string(bill->total())};
}

Json billJson(const std::optional<MonthBill>& bill) {
  // The member pointer picks one part of the bill; without a bill every part is null.
  const auto yen = [&bill](long long MonthBill::*part) { return bill ? Json(*bill.*part) : Json(nullptr); };
  return Json{{"basicYen", yen(&MonthBill::basic)},
              {"energyYen", yen(&MonthBill::energy)},
              {"fuelAdjustmentYen", yen(&MonthBill::fuelAdjustment)},
              {"levyYen", yen(&MonthBill::levy)},
              {"totalYen", bill ? Json(bill->total()) : Json(nullptr)}};
}

// The energy of the months with a bill, which the sum's charges are for; nothing without one.
std::optional<double> billedEnergyKwh(const CostEstimate& estimate) {
  // Only billed months count; a billed month without energy adds 0.
  if (estimate.billedMonths == 0) return std::nullopt;
  double kwh = 0;
  for (const CostMonth& month : estimate.months)
    if (month.bill) kwh += month.energyKwh.value_or(0);
  return kwh;
}

// The sum of the months with a bill; nothing without one.
std::optional<MonthBill> billedTotal(const CostEstimate& estimate) {
  // The total is given only when at least one month has a bill.
  return estimate.billedMonths > 0 ? std::optional(estimate.total) : std::nullopt;
}

AnalysisTable monthsTable(const CostReport& report) {
  // Headings and flags are parallel lists, with one flag for each heading.
  AnalysisTable t{"料金試算",
                  {"月", "最大デマンド[kW]", "契約電力[kW]", "決定月", "適用期限", "使用電力量[kWh]",
                   "基本料金[円]", "電力量料金[円]", "燃料費調整額[円]", "再エネ賦課金[円]", "合計[円]"},
                  {false, true, true, false, false, true, true, true, true, true, true},
                  {}};
  // uses is indexed alongside the estimate's months, one use per month.
  for (std::size_t i = 0; i < report.estimate.months.size(); ++i) {
    const CostMonth& m = report.estimate.months[i];
    std::vector<std::string> row{yearMonthJapanese(m.month), oneDecimal(report.uses[i].peakKw),
                                 kwText(m.contractKw),       monthText(m.setBy),
                                 monthText(m.countsUntil),   oneDecimal(m.energyKwh)};
    for (std::string& cell : billCells(m.bill)) row.push_back(std::move(cell));
    t.rows.push_back(std::move(row));
  }
  // The sum row exists only for a year; its energy and bill cells cover billed months only, and
  // the peak, contract and month cells stay blank.
  if (report.year) {
    const CostEstimate& e = report.estimate;
    std::vector<std::string> sum{"合計", "", "", "", "", oneDecimal(billedEnergyKwh(e))};
    for (std::string& cell : billCells(billedTotal(e))) sum.push_back(std::move(cell));
    t.rows.push_back(std::move(sum));
  }
  return t;
}

AnalysisTable capMonthsTable(const CapScenario& cap) {
  AnalysisTable t{"もしも: 昨年と同じピークが続いたら（上限 " + numberText(cap.capKw) + "kW）",
                  {"月", "契約電力[kW]", "基本料金[円]", "上限時の契約電力[kW]", "上限時の基本料金[円]"},
                  {false, true, true, true, true},
                  {}};
  for (const CapMonth& m : cap.months) {
    t.rows.push_back({yearMonthJapanese(m.month), kwText(m.contractKw), yenText(m.basic),
                      kwText(m.cappedContractKw), yenText(m.cappedBasic)});
  }
  return t;
}

AnalysisTable capEffectTable(const CapScenario& cap) {
  // A single row holding the cap, the saving and the excess above the cap.
  return AnalysisTable{"上限の効果（節約額は今後12か月、超過は過去12か月）",
                       {"上限[kW]", "節約額[円]", "上限超過[回]", "上限超過電力量[kWh]"},
                       {true, true, true, true},
                       {{numberText(cap.capKw), std::to_string(cap.saving),
                         std::to_string(cap.excess.halfHours), oneDecimal(cap.excess.energyKwh)}}};
}

template <typename Key>
std::optional<double> rateOf(const std::map<Key, double>& rates, const Key& key) {
  const auto found = rates.find(key);
  return found == rates.end() ? std::nullopt : std::optional(found->second);
}

}  // namespace

// The months table always comes first; the two cap tables follow only with a cap scenario.
std::vector<AnalysisTable> costTables(const CostReport& report) {
  std::vector<AnalysisTable> tables{monthsTable(report)};
  if (report.cap) {
    tables.push_back(capMonthsTable(*report.cap));
    tables.push_back(capEffectTable(*report.cap));
  }
  return tables;
}

std::vector<std::string> contractLines(const CostEstimate& estimate) {
  std::vector<std::string> lines;
  for (const CostMonth& m : estimate.months) {
    // Months missing any of the three values are skipped. Only consecutive duplicates collapse, so
    // three months set by the same 215 kW peak give one line, while the same line after a
    // different one is added again.
    if (!m.setBy || !m.countsUntil || !m.contractKw) continue;
    const std::string line = yearMonthJapanese(*m.setBy) + "の" + numberText(*m.contractKw) + "kWは" +
                             yearMonthJapanese(*m.countsUntil) + "まで";
    if (lines.empty() || lines.back() != line) lines.push_back(line);
  }
  return lines;
}

Json costJson(const CostReport& report, const UtilityRates& rates) {
  Json months = Json::array();
  for (std::size_t i = 0; i < report.estimate.months.size(); ++i) {
    const CostMonth& m = report.estimate.months[i];
    Json month{{"month", yearMonthText(m.month)},
               {"peakKw", optionalNumber(report.uses[i].peakKw)},
               {"contractKw", optionalNumber(m.contractKw)},
               {"setBy", optionalMonth(m.setBy)},
               {"countsUntil", optionalMonth(m.countsUntil)},
               {"energyKwh", optionalNumber(m.energyKwh)},
               {"fuelAdjustmentRateYen", optionalNumber(rateOf(rates.fuelAdjustmentYen, m.month))},
               {"levyRateYen", optionalNumber(rateOf(rates.levyYen, m.month.levyYear()))}};
    month.update(billJson(m.bill));
    months.push_back(month);
  }
  const CostEstimate& e = report.estimate;
  // The total pairs the billed-month count with billed energy and bill parts, all null when no
  // month is billed.
  Json total{{"billedMonths", e.billedMonths}, {"energyKwh", optionalNumber(billedEnergyKwh(e))}};
  total.update(billJson(billedTotal(e)));
  // null unless a cap scenario was asked for.
  Json cap = nullptr;
  if (report.cap) {
    Json capMonths = Json::array();
    for (const CapMonth& m : report.cap->months) {
      capMonths.push_back(Json{{"month", yearMonthText(m.month)},
                               {"contractKw", optionalNumber(m.contractKw)},
                               {"basicYen", optionalYen(m.basic)},
                               {"cappedContractKw", optionalNumber(m.cappedContractKw)},
                               {"cappedBasicYen", optionalYen(m.cappedBasic)}});
    }
    cap = Json{{"capKw", report.cap->capKw},
               {"months", capMonths},
               {"savingYen", report.cap->saving},
               {"halfHoursAbove", report.cap->excess.halfHours},
               {"energyAboveKwh", report.cap->excess.energyKwh}};
  }
  return Json{{"months", months}, {"total", total}, {"cap", cap}};
}

}  // namespace pelnor::cli

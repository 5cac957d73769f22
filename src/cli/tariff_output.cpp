/*
 * Renders a device tariff and the root's utility rates twice: as lines with Japanese labels for
 * people, and as JSON objects for scripts. A value that is not stored becomes 未入力 in the text and
 * null in the JSON. Both the text and the JSON form of the levies take each levy year's span from
 * the same levyFrom and levyTo helpers, so the two always agree on it.
 */
#include "cli/tariff_output.h"

#include "data/tariff_text.h"

namespace pelnor::cli {

namespace {

constexpr const char* kNotEntered = "未入力";

// An absent value is written as JSON null rather than left out, so every key is present in the
// object.
Json optionalNumber(const std::optional<double>& value) { return value ? Json(*value) : Json(nullptr); }

// The first and last month of a levy year: May to the next April.
YearMonth levyFrom(int levyYear) { return YearMonth{levyYear, 5}; }
// Levy year 2026 gives 2026/05 as its first month and 2027/04 as its last.
YearMonth levyTo(int levyYear) { return YearMonth{levyYear + 1, 4}; }

}  // namespace

std::string levyYearJapanese(int levyYear) { return std::to_string(levyYear) + "年度"; }

std::string tariffText(const DeviceTariff& tariff) {
  std::string out = std::string("契約種別 ") + contractKindJapanese(tariff.kind) + "\n";
  // The agreed contract demand line appears only when a value is stored; otherwise the line is
  // left out entirely.
  if (tariff.agreedKw) out += "協議の契約電力[kW] " + numberText(*tariff.agreedKw) + "\n";
  out += "基本料金単価[円/kW・月] " + numberText(tariff.basicRateYen) + "\n";
  out += "力率[%] " + numberText(tariff.powerFactorPercent) + "\n";
  out += "電力量料金単価[円/kWh] " + numberText(tariff.energyRateYen) + "\n";
  out += "夏季電力量料金単価[円/kWh] (7～9月) " +
         (tariff.summerRateYen ? numberText(*tariff.summerRateYen) : std::string(kNotEntered)) + "\n";
  return out;
}

std::string ratesText(const UtilityRates& rates) {
  std::string out = "燃料費調整単価[円/kWh]";
  // With no months stored, the heading line itself carries 未入力 and no month lines follow it.
  if (rates.fuelAdjustmentYen.empty()) out += std::string(" ") + kNotEntered;
  out += "\n";
  for (const auto& [month, yen] : rates.fuelAdjustmentYen)
    out += "  " + yearMonthJapanese(month) + " " + numberText(yen) + "\n";
  out += "再エネ賦課金単価[円/kWh]";
  if (rates.levyYen.empty()) out += std::string(" ") + kNotEntered;
  out += "\n";
  for (const auto& [year, yen] : rates.levyYen) {
    out += "  " + levyYearJapanese(year) + " (" + yearMonthJapanese(levyFrom(year)) + "～" +
           yearMonthJapanese(levyTo(year)) + ") " + numberText(yen) + "\n";
  }
  return out;
}

Json tariffJson(const DeviceTariff& tariff) {
  return Json{{"contractKind", contractKindText(tariff.kind)},
              {"contractKw", optionalNumber(tariff.agreedKw)},
              {"basicRateYen", tariff.basicRateYen},
              {"powerFactorPercent", tariff.powerFactorPercent},
              {"energyRateYen", tariff.energyRateYen},
              {"summerRateYen", optionalNumber(tariff.summerRateYen)}};
}

Json ratesJson(const UtilityRates& rates) {
  Json fuel = Json::array();
  // Entries come out in the map's key order, one object per stored month.
  for (const auto& [month, yen] : rates.fuelAdjustmentYen)
    fuel.push_back(Json{{"month", yearMonthText(month)}, {"yen", yen}});
  Json levies = Json::array();
  for (const auto& [year, yen] : rates.levyYen) {
    levies.push_back(Json{{"levyYear", year},
                          {"from", yearMonthText(levyFrom(year))},
                          {"to", yearMonthText(levyTo(year))},
                          {"yen", yen}});
  }
  return Json{{"fuelAdjustments", fuel}, {"levies", levies}};
}

}  // namespace pelnor::cli

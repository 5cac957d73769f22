// A device's tariff and the root's rates as tariff show and cost print them: lines with the
// Japanese labels of the tables, and JSON with English keys for scripts.
#pragma once

#include <string>

#include "cli/json_codec.h"
#include "data/tariff.h"

namespace pelnor::cli {

// A line per field: "契約種別 実量制", "基本料金単価[円/kW・月] 1650", ...
std::string tariffText(const DeviceTariff& tariff);
// The fuel adjustment of each month and the levy of each levy year, "未入力" where none is.
std::string ratesText(const UtilityRates& rates);

Json tariffJson(const DeviceTariff& tariff);
// {"fuelAdjustments": [{"month", "yen"}], "levies": [{"levyYear", "from", "to", "yen"}]}
Json ratesJson(const UtilityRates& rates);

// "2026年度" of a levy year.
std::string levyYearJapanese(int levyYear);

}  // namespace pelnor::cli

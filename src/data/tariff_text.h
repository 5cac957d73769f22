// The tariff's figures as a person types them and as the settings file keeps them: prices
// in yen with an optional thousands comma ("1,650", "-0.78"), the power factor in %, months
// as "2026-09" and the contract kind as "actual" or "agreed". Nothing for anything else, so
// that each caller can name the field that was wrong.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "data/tariff.h"

namespace pelnor {

// A decimal number as a person types it: blanks around, thousands commas, no exponent.
std::optional<double> parseDecimal(std::string_view text);

enum class PriceSign { NotNegative, Any };  // a fuel adjustment may be negative

std::optional<double> parsePrice(std::string_view text, PriceSign sign);
// Above 0 and at most 100.
std::optional<double> parsePowerFactor(std::string_view text);
// "YYYY-MM" with a month of 1 to 12 and a year of 1900 to 9999.
std::optional<YearMonth> parseYearMonth(std::string_view text);
// A levy year "YYYY", 1900 to 9999.
std::optional<int> parseLevyYear(std::string_view text);
std::optional<ContractKind> parseContractKind(std::string_view text);

// The shortest text that reads back as the same number ("1650", "-0.78").
std::string numberText(double value);
std::string yearMonthText(const YearMonth& month);      // "2026-09"
std::string yearMonthJapanese(const YearMonth& month);  // "2026年9月"
const char* contractKindText(ContractKind kind);        // "actual", "agreed"
const char* contractKindJapanese(ContractKind kind);    // "実量制", "協議制"

}  // namespace pelnor

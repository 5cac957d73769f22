/*
 * Reads and writes the tariff's figures in the forms the header gives. Each parser trims blanks,
 * refuses text that is not wholly consumed or is out of range, and returns nothing then.
 * parsePrice and parsePowerFactor build on parseDecimal, and the month and levy-year parsers build
 * on parseDigits. The formatters write the same forms back, so what numberText and yearMonthText
 * write reads back through the parsers.
 */
#include "data/tariff_text.h"

#include <charconv>
#include <cmath>

#include "data/text.h"

namespace pelnor {

namespace {

constexpr double kMostYen = 1e7;  // far above any price per kW or kWh

// Only plain digits: from_chars takes a leading minus, so one is refused here, and a value past
// int's range gives an error and nothing.
std::optional<int> parseDigits(std::string_view text) {
  int value = 0;
  const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || text.front() == '-' || error != std::errc() || stop != text.data() + text.size())
    return std::nullopt;
  return value;
}

bool isKnownYear(int year) { return year >= 1900 && year <= 9999; }

}  // namespace

std::optional<double> parseDecimal(std::string_view text) {
  std::string digits;
  // Every comma is dropped wherever it stands, so "1,650" and "16,50" both read as 1650.
  for (char c : trimBlanks(text)) {
    if (c != ',') digits += c;
  }
  double value = 0;
  const char* end = digits.data() + digits.size();
  // The fixed format stops at an exponent ("1e3" leaves "e3" unread and is refused). The
  // finiteness check refuses inf and nan.
  const auto [stop, error] = std::from_chars(digits.data(), end, value, std::chars_format::fixed);
  if (digits.empty() || error != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<double> parsePrice(std::string_view text, PriceSign sign) {
  const std::optional<double> value = parseDecimal(text);
  // A magnitude of 10,000,000 or more, such as "12,345,678", is refused.
  if (!value || std::abs(*value) >= kMostYen) return std::nullopt;
  if (sign == PriceSign::NotNegative && *value < 0) return std::nullopt;
  // A typed "-0.00" is stored as 0, so numberText writes "0".
  return *value == 0 ? 0.0 : *value;  // never "-0"
}

std::optional<double> parsePowerFactor(std::string_view text) {
  const std::optional<double> value = parseDecimal(text);
  // 0 is refused and 100 is taken; "85.5" reads as 85.5.
  if (!value || *value <= 0 || *value > 100) return std::nullopt;
  return value;
}

std::optional<YearMonth> parseYearMonth(std::string_view text) {
  text = trimBlanks(text);
  const std::size_t dash = text.find('-');
  // The dash at position 4 and a length of 6 or 7 allow "2026-9" and "2026-09" but refuse
  // "2026-123" and "26-09".
  if (dash != 4 || text.size() < 6 || text.size() > 7) return std::nullopt;
  const std::optional<int> year = parseDigits(text.substr(0, dash));
  // parseDigits refuses a signed month, so "2026--1" gives nothing.
  const std::optional<int> month = parseDigits(text.substr(dash + 1));
  if (!year || !month || !isKnownYear(*year) || *month < 1 || *month > 12) return std::nullopt;
  return YearMonth{*year, *month};
}

std::optional<int> parseLevyYear(std::string_view text) {
  text = trimBlanks(text);
  // Exactly four characters, so "02026" is refused even though its value is in range.
  const std::optional<int> year = text.size() == 4 ? parseDigits(text) : std::nullopt;
  if (!year || !isKnownYear(*year)) return std::nullopt;
  return year;
}

std::optional<ContractKind> parseContractKind(std::string_view text) {
  text = trimBlanks(text);
  if (text == "actual") return ContractKind::Actual;
  if (text == "agreed") return ContractKind::Agreed;
  return std::nullopt;
}

std::string numberText(double value) {
  char text[32];
  // 32 characters hold any double's shortest form; on an error the text is empty.
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  return error == std::errc() ? std::string(text, end) : std::string();
}

std::string yearMonthText(const YearMonth& month) { return formatText("%04d-%02d", month.year, month.month); }

std::string yearMonthJapanese(const YearMonth& month) {
  return formatText("%d年%d月", month.year, month.month);
}

const char* contractKindText(ContractKind kind) { return kind == ContractKind::Agreed ? "agreed" : "actual"; }

const char* contractKindJapanese(ContractKind kind) {
  return kind == ContractKind::Agreed ? "協議制" : "実量制";
}

}  // namespace pelnor

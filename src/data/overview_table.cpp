/*
 * Formats the rows of the device overview table as cell text and as CP932 CSV bytes.
 * overviewCellText turns one field of an OverviewRow into the text of a column, and gives an empty
 * cell where the row has no value. The CSV functions join those cells in kOverviewColumns order
 * with ", " between them and end each data row with "\r\n". Numbers and times are written without
 * printf, and formatText is used only outside the ranges the fast path covers.
 */
#include "data/overview_table.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "data/text.h"
#include "data/text_export.h"

namespace pelnor {

namespace {

// Indexed by the column's integer value, so the entries must follow the order of OverviewColumn.
constexpr const char* kHeadings[kOverviewColumnCount] = {
    "機器ID", "お客さま名称", "最終データ", "当月最大[kW]",    "発生日時", "過去12ヶ月最大[kW]",
    "発生月", "契約電力[kW]", "契約比[%]",  "使用電力量[kWH]", "欠測",     "契約電力が下がる月",
    "注意"};

// Cells are made for every device of a root, so numbers and times are written without
// printf's format parsing: std::to_chars with a precision rounds as "%.*f" does.
std::string fixedText(double value, int decimals) {
  std::array<char, 400> text{};  // the longest double written in full
  const auto [end, error] =
      std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, decimals);
  // to_chars fails only when the buffer is too small; printf then writes the same digits.
  if (error != std::errc()) return formatText("%.*lf", decimals, value);
  return std::string(text.data(), end);
}
std::string integerText(int64_t value) {
  std::array<char, 24> text{};
  return std::string(text.data(), std::to_chars(text.data(), text.data() + text.size(), value).ptr);
}
// A field of two (or four) digits, zero-filled, as "%02d" writes one from 0 to 99 (9999).
void appendDigits(std::string& text, int value, int digits) {
  // Negative or too wide values go to printf so they come out as "%0*d" would write them.
  if (value < 0 || value >= (digits == 2 ? 100 : 10000)) {
    text += formatText("%0*d", digits, value);
    return;
  }
  // For example, 7 with two digits: divisor 10 gives '0', then divisor 1 gives '7', so the field
  // is "07".
  for (int divisor = digits == 2 ? 10 : 1000; divisor > 0; divisor /= 10)
    text += static_cast<char>('0' + value / divisor % 10);
}

// A whole number as the tables show it; a value that rounds to zero from below is "0".
// Within 2^53 std::nearbyint rounds as "%.0f" does (to nearest, a half to even), and the
// integer is written faster than the double.
std::string wholeNumber(double value) {
  // Below 2^53 the rounded value fits in int64_t, and the cast turns -0.0 into 0. For example,
  // -0.4 rounds to -0.0 and is written "0".
  if (std::fabs(value) < 0x1p53) return integerText(static_cast<int64_t>(std::nearbyint(value)));
  std::string text = fixedText(value, 0);
  return text == "-0" ? "0" : text;
}

// "2024/04/30 23:30", and without the year "04/30 23:30".
std::string minuteText(const DateTime& time, bool withYear) {
  const CalendarFields f = time.fields();
  std::string text;
  if (withYear) {
    appendDigits(text, f.year, 4);
    text += '/';
  }
  appendDigits(text, f.month, 2);
  text += '/';
  appendDigits(text, f.day, 2);
  text += ' ';
  appendDigits(text, f.hour, 2);
  text += ':';
  appendDigits(text, f.minute, 2);
  return text;
}

// "2024/02".
std::string monthText(const DateTime& month) {
  const CalendarFields f = month.fields();
  std::string text;
  appendDigits(text, f.year, 4);
  text += '/';
  appendDigits(text, f.month, 2);
  return text;
}

}  // namespace

const char* overviewHeading(OverviewColumn column) { return kHeadings[static_cast<int>(column)]; }

bool isNumberColumn(OverviewColumn column) {
  switch (column) {
    case OverviewColumn::DeviceId:
    case OverviewColumn::PeakKw:
    case OverviewColumn::YearPeakKw:
    case OverviewColumn::ContractKw:
    case OverviewColumn::ContractPercent:
    case OverviewColumn::EnergyKwh:
    case OverviewColumn::MissingHalfHours:
      return true;
    default:
      return false;
  }
}

std::string overviewCellText(const OverviewRow& row, OverviewColumn column) {
  const MonthDigest& m = row.month;
  switch (column) {
    case OverviewColumn::DeviceId:
      return integerText(row.deviceId);
    case OverviewColumn::CustomerName:
      return row.customerName.str();
    case OverviewColumn::NewestReading:
      return row.newestReading ? minuteText(*row.newestReading, true) : std::string();
    case OverviewColumn::PeakKw:
      return m.hasDemand ? wholeNumber(m.peakKw) : std::string();
    case OverviewColumn::PeakTime:
      return m.hasDemand ? minuteText(m.peakTime, false) : std::string();
    case OverviewColumn::YearPeakKw:
      return row.yearPeakKw ? wholeNumber(*row.yearPeakKw) : std::string();
    case OverviewColumn::YearPeakMonth:
      return row.yearPeakKw ? monthText(row.yearPeakMonth) : std::string();
    case OverviewColumn::ContractKw:
      // A contract of zero or less is shown as an empty cell, not as "0".
      return row.contractKw > 0 ? wholeNumber(row.contractKw) : std::string();
    case OverviewColumn::ContractPercent:
      // One decimal, so 93.46 is written "93.5".
      return row.contractPercent ? fixedText(*row.contractPercent, 1) : std::string();
    case OverviewColumn::EnergyKwh:
      return m.hasDemand ? wholeNumber(m.energyKwh) : std::string();
    case OverviewColumn::MissingHalfHours:
      // Whether the cell is shown depends on the month digest's newest reading, not the row's, so
      // a month with no reading leaves the count blank.
      return m.newestReading ? integerText(row.missingHalfHours) : std::string();
    case OverviewColumn::ContractFalls:
      if (!row.contractFallsMonth) return {};
      // Gives "2024/10→150", or only "2024/10" when no lower contract figure is known.
      return monthText(*row.contractFallsMonth) +
             (row.contractFallsToKw ? "→" + wholeNumber(*row.contractFallsToKw) : std::string());
    case OverviewColumn::Marks:
      return overviewMarksText(row.marks);
  }
  // Reached only for a value outside the listed columns.
  return {};
}

std::string overviewCsvHeading() {
  std::string heading;
  for (OverviewColumn column : kOverviewColumns) {
    if (column != kOverviewColumns.front()) heading += ", ";
    heading += overviewHeading(column);
  }
  // The heading line is built in UTF-8 and converted as a whole by cp932Lines.
  return cp932Lines(heading + "\n");
}

std::string overviewCsvLine(const OverviewRow& row) {
  std::string line;
  for (OverviewColumn column : kOverviewColumns) {
    if (column != kOverviewColumns.front()) line += ", ";
    // The customer name uses its own CP932 bytes before quoting. Every other cell is quoted as
    // UTF-8 first and converted afterwards.
    line += column == OverviewColumn::CustomerName ? csvField(row.customerName.cp932())
                                                   : utf8ToCp932(csvField(overviewCellText(row, column)));
  }
  return line + "\r\n";
}

std::string overviewCsvBytes(const std::vector<OverviewRow>& rows) {
  std::string bytes = overviewCsvHeading();
  // An empty rows vector gives only the heading line.
  for (const OverviewRow& row : rows) bytes += overviewCsvLine(row);
  return bytes;
}

}  // namespace pelnor

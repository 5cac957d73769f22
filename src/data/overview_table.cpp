#include "data/overview_table.h"

#include "data/text.h"
#include "data/text_export.h"

namespace pelnor {

namespace {

constexpr const char* kHeadings[kOverviewColumnCount] = {
    "機器ID",   "お客さま名称",      "最終データ", "当月最大[kW]", "発生日時",         "過去12ヶ月最大[kW]",
    "発生月",   "契約電力[kW]",      "契約比[%]",  "使用電力量[kWH]", "欠測", "注意"};

// A whole number as the tables show it; a value that rounds to zero from below is "0".
std::string wholeNumber(double value) {
  std::string text = formatText("%.0lf", value);
  return text == "-0" ? "0" : text;
}

std::string minuteText(const DateTime& time) {
  const CalendarFields f = time.fields();
  return formatText("%04d/%02d/%02d %02d:%02d", f.year, f.month, f.day, f.hour, f.minute);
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
      return formatText("%d", row.deviceId);
    case OverviewColumn::CustomerName:
      return row.customerName.str();
    case OverviewColumn::NewestReading:
      return row.newestReading ? minuteText(*row.newestReading) : std::string();
    case OverviewColumn::PeakKw:
      return m.hasDemand ? wholeNumber(m.peakKw) : std::string();
    case OverviewColumn::PeakTime: {
      if (!m.hasDemand) return {};
      const CalendarFields f = m.peakTime.fields();
      return formatText("%02d/%02d %02d:%02d", f.month, f.day, f.hour, f.minute);
    }
    case OverviewColumn::YearPeakKw:
      return row.yearPeakKw ? wholeNumber(*row.yearPeakKw) : std::string();
    case OverviewColumn::YearPeakMonth:
      return row.yearPeakKw ? formatText("%04d/%02d", row.yearPeakMonth.year(), row.yearPeakMonth.month())
                            : std::string();
    case OverviewColumn::ContractKw:
      return row.contractKw > 0 ? wholeNumber(row.contractKw) : std::string();
    case OverviewColumn::ContractPercent:
      return row.contractPercent ? formatText("%.1lf", *row.contractPercent) : std::string();
    case OverviewColumn::EnergyKwh:
      return m.hasDemand ? wholeNumber(m.energyKwh) : std::string();
    case OverviewColumn::MissingHalfHours:
      return m.newestReading ? formatText("%d", row.missingHalfHours) : std::string();
    case OverviewColumn::Marks:
      return overviewMarksText(row.marks);
  }
  return {};
}

std::string overviewCsvBytes(const std::vector<OverviewRow>& rows) {
  std::string heading;
  for (OverviewColumn column : kOverviewColumns) heading += (heading.empty() ? "" : ", ") + std::string(overviewHeading(column));
  std::string bytes = cp932Lines(heading + "\n");
  for (const OverviewRow& row : rows) {
    std::string line;
    for (OverviewColumn column : kOverviewColumns) {
      if (column != kOverviewColumns.front()) line += ", ";
      line += column == OverviewColumn::CustomerName ? csvField(row.customerName.cp932())
                                                     : cp932Lines(csvField(overviewCellText(row, column)));
    }
    bytes += line + "\r\n";
  }
  return bytes;
}

}  // namespace pelnor

/*
 * Turns an OverviewRow into a line of the device list. The line holds every column's text in one
 * string with the end offset of each, a colour for its marks, and a sort key for each column.
 * Missing values sort as negative infinity, so an ascending sort puts them before every real
 * value.
 */
#include "views/overview_lines.h"

#include <cmath>
#include <limits>

#include "data/period.h"
#include "data/text.h"

namespace pelnor {

namespace {

constexpr double kMissing = -std::numeric_limits<double>::infinity();

// The graver marks in red, 未収集 in brown, a new record alone in blue; the words say it too.
QColor colorOf(const OverviewMarks& marks) {
  // Damaged and over-contract are checked first, so they win over the other marks. With no mark,
  // the result is an invalid QColor.
  if (marks.has(OverviewMark::Damaged) || marks.has(OverviewMark::OverContract)) return QColor(0xc0, 0, 0);
  if (marks.has(OverviewMark::NotCollected)) return QColor(0xa0, 0x50, 0);
  if (marks.has(OverviewMark::NewRecord)) return QColor(0, 0x40, 0xc0);
  return {};
}

double timeKey(const std::optional<DateTime>& t) {
  // An absent or invalid time sorts as missing; a valid one by its numeric value.
  return t && t->isValid() ? t->value() : kMissing;
}

}  // namespace

OverviewLine overviewLine(OverviewRow row) {
  OverviewLine line;
  for (OverviewColumn column : kOverviewColumns) {
    line.texts += QString::fromStdString(overviewCellText(row, column));
    // Column c's text ends at offset ends[c] in texts, and the next column in kOverviewColumns
    // starts there. uint16_t holds offsets up to 65535.
    line.ends[static_cast<std::size_t>(column)] = static_cast<uint16_t>(line.texts.size());
  }
  // Lines are kept, so squeeze gives back the unused capacity.
  line.texts.squeeze();
  line.marksColor = colorOf(row.marks);
  // row is moved last, because colorOf above still reads its marks.
  line.row = std::move(row);
  return line;
}

QVariant OverviewLine::sortKey(OverviewColumn column) const {
  const MonthDigest& m = row.month;
  switch (column) {
    case OverviewColumn::DeviceId:
      // Numbers are returned as double so that every numeric column compares alike.
      return static_cast<double>(row.deviceId);
    case OverviewColumn::CustomerName:
      return cell(column).toString();
    case OverviewColumn::NewestReading:
      return timeKey(row.newestReading);
    case OverviewColumn::PeakKw:
      return m.hasDemand ? m.peakKw : kMissing;
    case OverviewColumn::PeakTime:
      return m.hasDemand ? timeKey(m.peakTime) : kMissing;
    case OverviewColumn::YearPeakKw:
      return row.yearPeakKw.value_or(kMissing);
    case OverviewColumn::YearPeakMonth:
      return row.yearPeakKw ? timeKey(row.yearPeakMonth) : kMissing;
    case OverviewColumn::ContractKw:
      return row.contractKw > 0 ? row.contractKw : kMissing;
    case OverviewColumn::ContractPercent:
      return row.contractPercent.value_or(kMissing);
    case OverviewColumn::EnergyKwh:
      return m.hasDemand ? m.energyKwh : kMissing;
    case OverviewColumn::MissingHalfHours:
      // The missing count is shown only for a month that has a newest reading.
      return m.newestReading ? static_cast<double>(row.missingHalfHours) : kMissing;
    case OverviewColumn::ContractFalls:
      return timeKey(row.contractFallsMonth);
    case OverviewColumn::Marks: {
      // The graver marks weigh more: 新記録, 契約超過, 未収集, 破損.
      const OverviewMark order[] = {OverviewMark::NewRecord, OverviewMark::OverContract, OverviewMark::NotCollected,
                                    OverviewMark::Damaged};
      double weight = 0;
      for (int i = 0; i < kOverviewMarkCount; ++i) {
        // Each mark adds 2 to the power of its place, so any set that includes Damaged (8)
        // outranks any set without it: NewRecord with OverContract gives 3, NotCollected alone
        // gives 4.
        if (row.marks.has(order[i])) weight += std::ldexp(1.0, i);
      }
      return weight;
    }
  }
  // Reached only for a value outside the enum; it gives an empty QVariant.
  return {};
}

QString overviewTitle(const DateTime& month) {
  return QString::fromUtf8("機器一覧　") + QString::fromStdString(monthText(Period::Month, month));
}

std::string overviewCsvFileName(const DateTime& month) {
  // The year and month are zero-padded, so month 4 becomes 04.
  return formatText("機器一覧_%04d_%02d.CSV", month.year(), month.month());
}

}  // namespace pelnor

// The sheets of a month and of a day: the tables of the CSV export with the window's charts,
// and a month's half hours as Excel's own heat map.
#include <cmath>

#include "data/sheet_cells.h"
#include "data/text.h"
#include "data/weekday.h"
#include "data/workbook_sheets.h"

namespace pelnor {

namespace {

// Row 0 holds the title and row 1 stays empty; the headings sit on row 2.
constexpr lxw_row_t kHeadingRow = 2;
// Day d of a month goes to row kFirstRow + d - 1, so day 1 sits on row 3 (Excel's row 4).
constexpr lxw_row_t kFirstRow = 3;  // the first row under the headings
constexpr lxw_color_t kDemandColour = 0x1F4E9A;
constexpr lxw_color_t kEnergyColour = 0xC0504D;

// Labels and aggregates pair by position, so the total rows below a table are sum, max, min and
// average in that order.
const std::vector<const char*> kMonthTotals = {"合計", "最大", "最小", "平均"};
const std::vector<Aggregate> kMonthAggregates = {Aggregate::Sum, Aggregate::Max, Aggregate::Min,
                                                 Aggregate::Average};

// One heading per column, starting at column 0.
void headings(SheetCells& cells, const std::vector<const char*>& texts) {
  for (std::size_t c = 0; c < texts.size(); ++c)
    cells.text(kHeadingRow, static_cast<lxw_col_t>(c), texts[c], CellLook::Heading);
}

// A column below the table from the statistics that give its figures; nothing where the
// column holds no figure at all.
TotalColumn totalOf(lxw_col_t col, const SlotStats& stats, double SlotValue::*field, bool any) {
  // When any is false, the column carries only its number and its four figures stay unset.
  TotalColumn column;
  column.col = col;
  if (!any) return column;
  // The member pointer takes the same field from each of the four statistics.
  column.sum = stats.sum.*field;
  column.max = stats.max.*field;
  column.min = stats.min.*field;
  column.average = stats.avg.*field;
  return column;
}

// The window's lower chart as Excel draws it: demand as columns, energy beside it as a line.
void demandAndEnergyCharts(SheetCells& cells, const std::string& sheet, lxw_row_t last, lxw_col_t categories,
                           lxw_col_t demand, lxw_col_t energy, const std::string& xTitle,
                           const std::string& categoryFormat) {
  // Both charts share one category range: the category column from the first data row to last.
  const std::string cats = sheetRange(sheet, kFirstRow, categories, last, categories);
  ChartLook demandChart{
      LXW_CHART_COLUMN,
      "デマンド値",
      xTitle,
      "デマンド値[kW]",
      {{"デマンド値[kW]", cats, sheetRange(sheet, kFirstRow, demand, last, demand), kDemandColour}},
      categoryFormat};
  ChartLook energyChart{
      LXW_CHART_LINE,
      "使用電力量",
      xTitle,
      "使用電力量[kWH]",
      {{"使用電力量[kWH]", cats, sheetRange(sheet, kFirstRow, energy, last, energy), kEnergyColour}},
      categoryFormat};
  // The charts sit from column 7, to the right of the tables; the second starts 16 rows below the
  // first.
  cells.chart(kHeadingRow, 7, demandChart, 720, 300);
  cells.chart(kHeadingRow + 16, 7, energyChart, 720, 300);
}

// One row per calendar day. Pulses and energy come from each day's sum, demand from its maximum,
// and temperature from the maximum when that holds one.
void writeMonthTable(XlsxBook& book, const MonthRecord& month) {
  const CalendarFields f = month.month.fields();
  const std::string name = monthSheetName(month.month);
  const std::string title = formatText("月別電力使用実績表（ %d年%d月分 ）", f.year, f.month);
  SheetCells cells(book, book.addSheet(name));
  cells.pageSetUp(title);
  cells.widths({8, 6, 12, 14, 16, 13});
  cells.text(0, 0, title, CellLook::Title);
  headings(cells, {"日付", "曜日", "パルス数", "デマンド値[kW]", "使用電力量[kWH]", "最高温度[℃]"});
  worksheet_freeze_panes(cells.sheet(), kFirstRow, 0);

  // The row count comes from the calendar, not from the size of days.
  const int days = daysInMonth(f.year, f.month);
  bool anyTemperature = false;
  for (int d = 1; d <= days; ++d) {
    const auto row = static_cast<lxw_row_t>(kFirstRow + d - 1);
    const DateTime date = DateTime::fromFields(f.year, f.month, d);
    const SlotStats& s = month.days[static_cast<std::size_t>(d - 1)].dayStats;
    // The date's value is written as a number under the mm/dd look, so the cell holds a number
    // shown as a date.
    cells.number(row, 0, date.value(), CellLook::MonthDay);
    cells.text(row, 1, weekdayText(date));
    if (s.sum.valid) {
      cells.number(row, 2, static_cast<double>(s.sum.pulses), CellLook::Whole);
      cells.number(row, 4, s.sum.energyKwh, CellLook::Whole);
    }
    if (s.max.valid) cells.number(row, 3, s.max.demandKw, CellLook::Whole);
    // anyTemperature decides whether the temperature column gets figures in the total rows.
    if (s.max.valid && s.max.temperatureValid) {
      cells.number(row, 5, s.max.temperature, CellLook::Whole);
      anyTemperature = true;
    }
  }
  const auto last = static_cast<lxw_row_t>(kFirstRow + days - 1);
  // All month totals hinge on the demand sum being valid; pulses are built by hand because totalOf
  // only reads double fields.
  const bool any = month.demandStats.sum.valid != 0;
  TotalColumn pulses;
  pulses.col = 2;
  if (any) {
    pulses.sum = static_cast<double>(month.pulseStats.sum.pulses);
    pulses.max = static_cast<double>(month.pulseStats.max.pulses);
    pulses.min = static_cast<double>(month.pulseStats.min.pulses);
    pulses.average = static_cast<double>(month.pulseStats.avg.pulses);
    pulses.wholeAverage = true;
  }
  // The totals start right under the last day: a 31-day month ends on row 33, so its totals begin
  // on row 34.
  cells.totalRows(last + 1, kFirstRow, last, kMonthTotals, kMonthAggregates,
                  {pulses, totalOf(3, month.demandStats, &SlotValue::demandKw, any),
                   totalOf(4, month.energyStats, &SlotValue::energyKwh, any),
                   totalOf(5, month.temperatureStats, &SlotValue::temperature, anyTemperature)});
  // Dates in column 0 are the categories, demand is column 3 and energy column 4, with the day
  // number as the axis format.
  demandAndEnergyCharts(cells, name, last, 0, 3, 4, "日", "d");
}

// One row per day and one column per half hour; slot k is headed "k/2:k%2*30", so k = 3 reads
// 01:30.
void writeHalfHourSheet(XlsxBook& book, const MonthRecord& month) {
  const CalendarFields f = month.month.fields();
  const std::string title = formatText("30分デマンド値[kW]（ %d年%d月 ）", f.year, f.month);
  SheetCells cells(book, book.addSheet(monthSheetName(month.month) + " 30分値"));
  cells.pageSetUp(title);
  cells.widths({8});
  // The slot columns start at column 1, after the date column.
  cells.widths(std::vector<double>(kSlotsPerDay, 6.5), 1);
  cells.text(0, 0, title, CellLook::Title);
  cells.text(kHeadingRow, 0, "日付", CellLook::Heading);
  for (int k = 0; k < kSlotsPerDay; ++k)
    cells.text(kHeadingRow, static_cast<lxw_col_t>(k + 1), formatText("%02d:%02d", k / 2, k % 2 * 30),
               CellLook::Heading);
  // Freezing at row 3, column 1 keeps the headings and the dates in view while scrolling.
  worksheet_freeze_panes(cells.sheet(), kFirstRow, 1);

  const int days = daysInMonth(f.year, f.month);
  for (int d = 1; d <= days; ++d) {
    const auto row = static_cast<lxw_row_t>(kFirstRow + d - 1);
    cells.number(row, 0, DateTime::fromFields(f.year, f.month, d).value(), CellLook::MonthDay);
    const DayRecord& day = month.days[static_cast<std::size_t>(d - 1)];
    for (int k = 0; k < kSlotsPerDay; ++k) {
      const SlotValue& slot = day.slots[static_cast<std::size_t>(k)];
      // Invalid slots stay empty instead of showing zero.
      if (slot.valid) cells.number(row, static_cast<lxw_col_t>(k + 1), slot.demandKw, CellLook::OneDecimal);
    }
  }
  // Low demand cool, high demand warm, as the heat map's scale runs from dark to bright.
  lxw_conditional_format scale{};
  scale.type = LXW_CONDITIONAL_3_COLOR_SCALE;
  scale.min_color = 0x5A8AC6;
  scale.mid_color = 0xFFEB84;
  scale.max_color = 0xF8696B;
  // The scale covers only the month's days and slot columns 1 to kSlotsPerDay; an error becomes a
  // WorkbookError through checkXlsx.
  checkXlsx(
      worksheet_conditional_format_range(cells.sheet(), kFirstRow, 1,
                                         static_cast<lxw_row_t>(kFirstRow + days - 1), kSlotsPerDay, &scale),
      "条件付き書式");
}

}  // namespace

// Zero-padded, as "2024年03月"; the half-hour sheet appends " 30分値" to the same name.
std::string monthSheetName(const DateTime& month) {
  return formatText("%04d年%02d月", month.year(), month.month());
}

void writeMonthSheets(XlsxBook& book, const MonthRecord& month) {
  writeMonthTable(book, month);
  writeHalfHourSheet(book, month);
}

// One row per slot, with the totals and charts placed as on the month table.
void writeDaySheet(XlsxBook& book, const DayRecord& day, const DateTime& date) {
  const CalendarFields f = date.fields();
  const std::string name = formatText("%04d年%02d月%02d日", f.year, f.month, f.day);
  const std::string title = formatText("日別電力使用実績表（ %d年%d月%d日分 ）", f.year, f.month, f.day);
  SheetCells cells(book, book.addSheet(name));
  cells.pageSetUp(title);
  cells.widths({8, 14, 16, 13});
  cells.text(0, 0, title, CellLook::Title);
  headings(cells, {"時刻", "デマンド値[kW]", "使用電力量[kWH]", "最高温度[℃]"});
  worksheet_freeze_panes(cells.sheet(), kFirstRow, 0);
  const CalendarFields start = date.dateOnly().fields();
  bool anyTemperature = false;
  for (int k = 0; k < kSlotsPerDay; ++k) {
    const auto row = static_cast<lxw_row_t>(kFirstRow + k);
    // The time counts from the start of the date in 30-minute steps and wraps at 24 hours;
    // starting at 00:00, slot 47 gives 1410 minutes, 23:30.
    const int minutes = start.hour * 60 + start.minute + k * 30;
    cells.text(row, 0, formatText("%02d:%02d", minutes / 60 % 24, minutes % 60));
    const SlotValue& slot = day.slots[static_cast<std::size_t>(k)];
    // A row without a valid slot keeps only its time.
    if (!slot.valid) continue;
    cells.number(row, 1, slot.demandKw, CellLook::Whole);
    cells.number(row, 2, slot.energyKwh, CellLook::Whole);
    if (slot.temperatureValid) {
      cells.number(row, 3, slot.temperature, CellLook::Whole);
      anyTemperature = true;
    }
  }
  const auto last = static_cast<lxw_row_t>(kFirstRow + kSlotsPerDay - 1);
  // All three total columns read the day's own statistics; temperature gets figures only if some
  // slot held one.
  const bool any = day.dayStats.sum.valid != 0;
  cells.totalRows(last + 1, kFirstRow, last, kMonthTotals, kMonthAggregates,
                  {totalOf(1, day.dayStats, &SlotValue::demandKw, any),
                   totalOf(2, day.dayStats, &SlotValue::energyKwh, any),
                   totalOf(3, day.dayStats, &SlotValue::temperature, anyTemperature)});
  // The category column is the time text, so no number format is given for the axis.
  demandAndEnergyCharts(cells, name, last, 0, 1, 2, "時刻", "");
}

}  // namespace pelnor

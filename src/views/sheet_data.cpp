/*
 * Fills a table's grids for a day, a month or a year, then lays them out and paints them on
 * whatever painter it is given. Build stores period_ and start_ and fills the header block. It
 * then calls buildDay, buildMonth or buildYear, and buildYear finishes with buildYearTotals. Draw
 * and the builders later read period_ and start_. Draw needs an earlier Build. It stacks the
 * header block, the heading row, the body and the totals from top to bottom, fits their fonts to
 * sample strings, and paints only after every grid is laid out. The body takes the caller's scroll
 * position and reports its overflow back. A value that is missing becomes an empty cell rather
 * than 0.
 */
#include "views/sheet_data.h"

#include <QPainter>
#include <algorithm>

#include "data/cost_tables.h"
#include "data/text.h"
#include "data/weekday.h"

namespace pelnor {

namespace {

constexpr double kThird = 100.0 / 3;
// A day's eight columns form two groups of four, and each group is 6 + 3 × 14.666… = 50 wide, so
// the two groups fill 100.
constexpr double kDayValueWidth = 14.666666666666666;
// This hint is appended to the title on screen only; DrawHeader leaves it off when printing.
constexpr const char* kPagingHint = "【矢印キー[←]前頁,[→]次頁】";
constexpr int kSmallest = 300;  // a rectangle smaller than this shows nothing

QString q(const std::string& utf8) { return QString::fromStdString(utf8); }
// Formats with a printf-style format through formatText and converts the UTF-8 result to a
// QString.
QString number(const char* format, double value) { return q(formatText(format, value)); }
QString integer(long value) { return q(formatText("%ld", value)); }

// Gives each row 100 / rows of the height, so four rows get 25 each. A grid with no rows runs no
// iteration, so nothing is divided by zero.
void setEqualRows(CCellGrid& grid) {
  for (int r = 0; r < grid.rows(); ++r) grid.setRowHeight(r, 100.0 / grid.rows());
}

// The heading's pixel size is multiplied by this value, so 1 caps the body at exactly the
// heading's size.
constexpr int kBodyToHeadingLimit = 1;  // on screen, the body's font to the heading's

// The year table's columns, the same in heading, body and totals: the month's own figures,
// then last year's peak beside the change from it, the load factor and the remarks.
const char* const kYearHeadings[] = {
    "年月",        "最高デマンド[kW]",     "発生日時",  "最低デマンド[kW]", "使用電力量[kWH]",
    "最高温度[℃]", "前年最高デマンド[kW]", "前年比[%]", "負荷率[%]",        "備考"};
// This count includes 備考. It is the number of entries in kYearHeadings and the column count when
// no tariff applies.
constexpr int kYearColumns = 10;
constexpr int kPreviousPeakColumn = 6;  // its heading is the longest
constexpr int kChangeColumn = 7;
constexpr int kLoadFactorColumn = 8;
// With a tariff the contract, the month that set it and the estimate stand before 備考.
const char* const kCostHeadings[] = {"契約電力[kW]", "決定月", "概算料金[円]"};
constexpr int kCostColumns = 3;
// With a tariff these three columns take indices 9 to 11, where 備考 stands without one, and 備考
// moves to 12.
constexpr int kContractColumn = 9, kSetByColumn = 10, kCostColumn = 11;

// This gives 10 columns unpriced and 13 priced.
int yearColumnCount(bool priced) { return kYearColumns + (priced ? kCostColumns : 0); }
// 備考 is always the last column: index 9 unpriced, index 12 priced.
int remarkColumn(bool priced) { return yearColumnCount(priced) - 1; }

// Widths are percentages, in the order of kYearHeadings with the cost columns inserted before 備考.
// The nine plain columns sum to 88, and 88 + 12 = 100. Adding 9 + 8 + 11 gives 128, so a priced
// table is scaled back to 100. The same call sizes the heading, the body and the totals, which
// keeps their columns aligned.
void setYearColumns(CCellGrid& grid, bool priced) {
  const double plain[] = {7, 11, 10, 11, 11, 8, 13, 9, 8};
  const double cost[] = {9, 8, 11};
  const double remark = 12;
  const double scale = priced ? 100.0 / 128 : 1.0;  // the widths above add up to 100 and 128
  int column = 0;
  for (double width : plain) grid.setColumnWidth(column++, width * scale);
  if (priced) {
    for (double width : cost) grid.setColumnWidth(column++, width * scale);
  }
  grid.setColumnWidth(column, remark * scale);
}

// A fraction of 0.523 gives "52.3".
QString percentText(double fraction) { return number("%.1lf", fraction * 100); }

}  // namespace

void CSheetData::Build(const ContentSource& source, Period period, const DateTime& start) {
  period_ = period;
  start_ = start;
  const DeviceHistory& history = source.history;
  const int position = history.monthPosition(start);
  // This is null when start's month is not in the history. Every branch below still builds, using
  // empty records.
  const MonthRecord* month = position >= 0 ? &history.monthAt(position) : nullptr;
  const CalendarFields f = start.fields();

  // The ratings of the displayed day (or the month's first day) as they were stored.
  const DeviceRecord* device = &history.device;
  // The ratings come from the displayed day's record in the day view and from the month's first
  // day otherwise. f.day 5 reads index 4.
  if (month)
    device = &history.ratingsOf(month->days[period == Period::Day ? static_cast<std::size_t>(f.day - 1) : 0]);
  buildHeader(*device, source.pulseConstant);
  // The table's own device is the one loaded; the stored header shows the ratings.
  device_.setText(1, 0, integer(history.device.deviceId));
  device_.setText(1, 1, q(history.device.customerName));

  title_.setSize(1, 1);
  title_.setDrawLines(false);
  // Any period that is neither Day nor Year is built as a month.
  if (period == Period::Day) {
    titleText_ = q(formatText("日別電力使用実績表（ %d年%d月%d日分 ）", f.year, f.month, f.day));
    if (month) {
      buildDay(month->days[static_cast<std::size_t>(f.day - 1)]);
    } else {
      // An empty record leaves every value cell blank while the times are still listed.
      buildDay(DayRecord{});
    }
  } else if (period == Period::Year) {
    titleText_ = q(formatText("年別電力使用実績表（ %s ）", yearPeriodText(start).c_str()));
    // Without a summary, an empty year is built. Without yearCost, the table gets no cost columns.
    buildYear(source.year ? *source.year : YearSummary{}, source.yearCost);
  } else {
    titleText_ = q(formatText("月別電力使用実績表（ %d年%d月分 ）", f.year, f.month));
    // When the month is not loaded, a new record made for its first day stands in.
    MonthRecord empty = MonthRecord::makeNew(start.firstOfMonth(), {});
    buildMonth(month ? *month : empty);
  }
}

void CSheetData::buildHeader(const DeviceRecord& d, int32_t pulseConstant) {
  // Labels sit in column 0 and values in column 1. Cells are addressed (column, row) throughout.
  device_.setSize(2, 3);
  device_.setColumnWidths({37, 63});
  setEqualRows(device_);
  device_.setText(0, 0, "機器ＩＤ");
  device_.setText(0, 1, "需要家名");

  vct_.setSize(4, 3);
  vct_.setColumnWidths({37, 21, 21, 21});
  setEqualRows(vct_);
  // Row 0 holds the headings of the VCT block. Rows 1 and 2 take the voltages and currents in
  // columns 1 to 3.
  const char* labels[3][4] = {
      {"VCT諸元", "一次", "二次", "変成比"}, {"定格電圧[V]", "", "", ""}, {"定格電流[A]", "", "", ""}};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) vct_.setText(c, r, labels[r][c]);
  }
  // The ratio is rounded to a whole number and left empty when the secondary value is 0. For
  // example, 6600 / 110 gives "60".
  auto ratio = [](int32_t a, int32_t b) {
    return b != 0 ? number("%.0lf", static_cast<double>(a) / b) : QString();
  };
  vct_.setText(1, 1, integer(d.primaryVoltage));
  vct_.setText(2, 1, integer(d.secondaryVoltage));
  vct_.setText(3, 1, ratio(d.primaryVoltage, d.secondaryVoltage));
  vct_.setText(1, 2, integer(d.primaryCurrent));
  vct_.setText(2, 2, integer(d.secondaryCurrent));
  vct_.setText(3, 2, ratio(d.primaryCurrent, d.secondaryCurrent));

  whm_.setSize(2, 3);
  whm_.setColumnWidths({70, 30});
  setEqualRows(whm_);
  whm_.setText(0, 0, "WHM諸元");
  whm_.setText(0, 1, "ﾊﾟﾙｽ定数[ﾊﾟﾙｽ/kWh]");
  whm_.setText(1, 1, integer(pulseConstant));
}

void CSheetData::buildDay(const DayRecord& day) {
  const char* headings[] = {"時刻", "デマンド値[kW]", "使用電力量[kWH]", "最高温度[℃]"};
  heading_.setSize(8, 1);
  heading_.setColumnWidths(
      {6, kDayValueWidth, kDayValueWidth, kDayValueWidth, 6, kDayValueWidth, kDayValueWidth, kDayValueWidth});
  // The right-hand group repeats the same four headings through c % 4.
  for (int c = 0; c < 8; ++c) heading_.setText(c, 0, headings[c % 4]);

  // Two half-hour slots share each row, so the body has kSlotsPerDay / 2 rows.
  body_.setSize(8, kSlotsPerDay / 2);
  body_.setColumnWidths(
      {6, kDayValueWidth, kDayValueWidth, kDayValueWidth, 6, kDayValueWidth, kDayValueWidth, kDayValueWidth});
  setEqualRows(body_);
  const CalendarFields f = start_.fields();
  for (int k = 0; k < kSlotsPerDay; ++k) {
    // Even slots fill columns 0 to 3 and odd slots fill columns 4 to 7. Slot 3 goes to row 1,
    // columns 4 to 7.
    const int row = k / 2;
    const int group = (k % 2) * 4;
    // Times count from start_'s hour and minute and wrap at 24 hours. With a start of 08:00, slot
    // 40 gives 480 + 1200 = 1680 minutes, shown as 04:00.
    const int minutes = f.hour * 60 + f.minute + k * 30;
    body_.setText(group, row, q(formatText("%02d:%02d", minutes / 60 % 24, minutes % 60)));
    const SlotValue& slot = day.slots[static_cast<std::size_t>(k)];
    if (!slot.valid) continue;  // a missing value is an empty cell, never 0
    body_.setText(group + 1, row, number("%.0lf", slot.demandKw));
    body_.setText(group + 2, row, number("%.0lf", slot.energyKwh));
    if (slot.temperatureValid) body_.setText(group + 3, row, number("%.0lf", slot.temperature));
  }

  totalsHeading_.setSize(4, 1);
  totalsHeading_.setColumnWidths({6, kDayValueWidth, kDayValueWidth, kDayValueWidth});
  const char* totalsHeadings[] = {"合計", "デマンド値[kW]", "使用電力量[kWH]", "最高温度[℃]"};
  for (int c = 0; c < 4; ++c) totalsHeading_.setText(c, 0, totalsHeadings[c]);

  totals_.setSize(4, 4);
  totals_.setColumnWidths({6, kDayValueWidth, kDayValueWidth, kDayValueWidth});
  setEqualRows(totals_);
  const SlotStats& s = day.dayStats;
  const char* labels[] = {"累計", "最大", "最小", "平均"};
  const SlotValue* rows[] = {&s.sum, &s.max, &s.min, &s.avg};
  // Row 0 (累計) shows only energy, because the r > 0 checks leave a summed demand and temperature
  // blank.
  for (int r = 0; r < 4; ++r) {
    totals_.setText(0, r, labels[r]);
    const SlotValue& v = *rows[r];
    if (!v.valid) continue;
    if (r > 0) totals_.setText(1, r, number("%.0lf", v.demandKw));
    totals_.setText(2, r, number("%.0lf", v.energyKwh));
    if (r > 0 && v.temperatureValid) totals_.setText(3, r, number("%.0lf", v.temperature));
  }
}

void CSheetData::buildMonth(const MonthRecord& month) {
  const char* headings[] = {"日付", "曜日", "パルス数", "デマンド値[kW]", "使用電力量[kWH]", "最高温度[℃]"};
  heading_.setSize(6, 1);
  // The widths are 6 + 4 + 4 × 22.5 = 100.
  heading_.setColumnWidths({6, 4, 22.5, 22.5, 22.5, 22.5});
  for (int c = 0; c < 6; ++c) heading_.setText(c, 0, headings[c]);

  const CalendarFields f = start_.fields();
  const int days = daysInMonth(f.year, f.month);
  body_.setSize(6, days);
  body_.setColumnWidths({6, 4, 22.5, 22.5, 22.5, 22.5});
  setEqualRows(body_);
  for (int d = 0; d < days; ++d) {
    const DateTime date = DateTime::fromFields(f.year, f.month, d + 1);
    // Each date row is labelled even when its date is invalid; only the weekday is skipped then.
    body_.setText(0, d, q(formatText("%02d/%02d", f.month, d + 1)));
    if (date.isValid()) body_.setText(1, d, weekdayText(date));
    const SlotStats& s = month.days[static_cast<std::size_t>(d)].dayStats;
    // Pulses and energy come from the day's sum, while demand and temperature come from its
    // maximum.
    if (s.sum.valid) {
      body_.setText(2, d, integer(s.sum.pulses));
      body_.setText(4, d, number("%.0lf", s.sum.energyKwh));
    }
    if (s.max.valid) {
      body_.setText(3, d, number("%.0lf", s.max.demandKw));
      if (s.max.temperatureValid) body_.setText(5, d, number("%.0lf", s.max.temperature));
    }
  }

  // Emptied so the month shows no totals heading. Draw paints that grid only in the day view.
  totalsHeading_.setSize(0, 0);
  totals_.setSize(6, 4);
  // Column 0 spans the body's date and weekday columns (6 + 4 = 10), so totals column c lines up
  // under body column c + 1.
  totals_.setColumnWidths({10, 22.5, 22.5, 22.5, 22.5, 22.5});
  setEqualRows(totals_);
  const char* labels[] = {"累計", "最大", "最小", "平均"};
  for (int r = 0; r < 4; ++r) {
    totals_.setText(0, r, labels[r]);
    // Picks sum, max, min or avg to match the row label, in the same order as labels.
    auto pick = [r](const SlotStats& s) -> const SlotValue& {
      const SlotValue* rows[] = {&s.sum, &s.max, &s.min, &s.avg};
      return *rows[r];
    };
    // Pulses and energy appear in every row. Demand and temperature skip row 0 (累計).
    if (pick(month.pulseStats).valid) totals_.setText(1, r, integer(pick(month.pulseStats).pulses));
    if (r > 0 && pick(month.demandStats).valid)
      totals_.setText(2, r, number("%.0lf", pick(month.demandStats).demandKw));
    if (pick(month.energyStats).valid)
      totals_.setText(3, r, number("%.0lf", pick(month.energyStats).energyKwh));
    const SlotValue& t = pick(month.temperatureStats);
    if (r > 0 && t.valid && t.temperatureValid) totals_.setText(4, r, number("%.0lf", t.temperature));
  }
}

void CSheetData::buildYear(const YearSummary& year, const CostEstimate* cost) {
  const bool priced = cost != nullptr;
  remarkColumn_ = remarkColumn(priced);
  heading_.setSize(yearColumnCount(priced), 1);
  setYearColumns(heading_, priced);
  // Headings 0 to 8 come straight from kYearHeadings. The cost headings go to 9 to 11 and 備考 goes
  // last, wherever that falls.
  for (int c = 0; c < kYearColumns - 1; ++c) heading_.setText(c, 0, kYearHeadings[c]);
  for (int c = 0; priced && c < kCostColumns; ++c) heading_.setText(kContractColumn + c, 0, kCostHeadings[c]);
  heading_.setText(remarkColumn_, 0, kYearHeadings[kYearColumns - 1]);

  body_.setSize(yearColumnCount(priced), kMonthsPerYear);
  setYearColumns(body_, priced);
  setEqualRows(body_);
  for (int i = 0; i < kMonthsPerYear; ++i) {
    const MonthSummary& m = year.months[static_cast<std::size_t>(i)];
    const MonthSummary& before = year.previous[static_cast<std::size_t>(i)];
    const CalendarFields f = m.month.fields();
    body_.setText(0, i, q(formatText("%04d/%02d", f.year, f.month)));
    body_.setText(remarkColumn_, i, q(monthRemark(year, i)));
    if (cost) {
      // at() throws when the estimate holds fewer months than the table has rows.
      const CostMonth& c = cost->months.at(static_cast<std::size_t>(i));
      if (c.contractKw) body_.setText(kContractColumn, i, number("%.0lf", *c.contractKw));
      if (c.setBy) body_.setText(kSetByColumn, i, q(formatText("%04d/%02d", c.setBy->year, c.setBy->month)));
      if (c.bill) body_.setText(kCostColumn, i, q(yenText(c.bill->total())));
    }
    // Last year's peak, the remark and the cost are written before the hasDemand check. They
    // therefore still appear in a month without its own readings.
    if (before.hasDemand) body_.setText(kPreviousPeakColumn, i, number("%.0lf", before.peakKw));
    if (!m.hasDemand) continue;  // a month without readings is an empty row, never 0
    body_.setText(1, i, number("%.0lf", m.peakKw));
    body_.setText(2, i, q(peakTimeText(m)));
    body_.setText(3, i, number("%.0lf", m.lowestDailyMaxKw));
    body_.setText(4, i, number("%.0lf", m.energyKwh));
    if (m.hasTemperature) body_.setText(5, i, number("%.0lf", m.maxTemperature));
    // The change and the load factor are optional and stay blank when absent.
    if (const auto change = peakChangePercent(year, i))
      body_.setText(kChangeColumn, i, q(changeText(*change)));
    if (const auto factor = m.loadFactor()) body_.setText(kLoadFactorColumn, i, percentText(*factor));
  }
  buildYearTotals(year, cost);
}

// Each column over the months that hold readings. The change from last year only of the
// year's peak, the figure its contract hangs on, beside last year's; the load factor of the
// year as a whole stands in 平均.
void CSheetData::buildYearTotals(const YearSummary& year, const CostEstimate* cost) {
  // The year has no separate totals heading.
  totalsHeading_.setSize(0, 0);
  totals_.setSize(yearColumnCount(cost != nullptr), 4);
  setYearColumns(totals_, cost != nullptr);
  setEqualRows(totals_);
  const YearTotals t = yearTotals(year);
  // A pointer to member picks the same statistic from every YearColumn for the row.
  struct Row {
    const char* label;
    double YearColumn::*value;
  };
  const Row rows[] = {{"最大", &YearColumn::max},
                      {"最小", &YearColumn::min},
                      {"合計", &YearColumn::sum},
                      {"平均", &YearColumn::avg}};
  for (int r = 0; r < 4; ++r) {
    totals_.setText(0, r, rows[r].label);
    const bool sum = rows[r].value == &YearColumn::sum;  // only energy adds up
    auto put = [&](int column, const YearColumn& c, bool shown) {
      // A statistic with no readings stays blank.
      if (c.valid && shown) totals_.setText(column, r, number("%.0lf", c.*rows[r].value));
    };
    put(1, t.peak, !sum);
    put(3, t.lowestDailyMax, !sum);
    put(4, t.energy, true);
    put(5, t.temperature, !sum);
    put(kPreviousPeakColumn, t.previousPeak, !sum);
  }
  constexpr int kMaxRow = 0, kAverageRow = 3;
  // These single cells sit in fixed rows: the change in 最大, the load factor in 平均, and the bill
  // total in 合計.
  if (t.peakChangePercent) totals_.setText(kChangeColumn, kMaxRow, q(changeText(*t.peakChangePercent)));
  if (t.loadFactor) totals_.setText(kLoadFactorColumn, kAverageRow, percentText(*t.loadFactor));
  constexpr int kSumRow = 2;
  // The total bill appears only when at least one month was billed.
  if (cost && cost->billedMonths > 0) totals_.setText(kCostColumn, kSumRow, q(yenText(cost->total.total())));
}

void CSheetData::DrawHeader(QPainter& painter, const QRect& header, const DrawMetrics& m) {
  title_.setText(0, 0, m.printing ? titleText_ : titleText_ + kPagingHint);
  QPoint none;
  // The title takes the top band of the header, and the three blocks below share what is left.
  title_.layout(QRect(header.left(), header.top(), header.width(), m.y(20, 80)), none);
  title_.fitFont(painter, 0, 0, "0123456789");
  title_.copyFontToAll(0);

  const int top = header.top() + m.y(20, 80) + m.y(10, 10);
  const int gap = m.x(10, 10);
  // u is a tenth of the width less the two gaps. The blocks take 3u, 4u and 3u. With left 0, width
  // 1020 and gap 10, u is 100: device ends at 300, VCT spans 310–710, and WHM spans 720 to
  // min(1019, 1020) = 1019.
  const double u = (header.width() - 2.0 * gap) * 0.1;
  const int deviceRight = header.left() + DrawMetrics::roundHalfUp(3 * u);
  const int vctLeft = deviceRight + gap;
  const int vctRight = vctLeft + DrawMetrics::roundHalfUp(4 * u);
  const int whmLeft = vctRight + gap;
  const int whmRight = std::min(header.right(), whmLeft + DrawMetrics::roundHalfUp(3 * u));
  device_.layout(QRect(QPoint(header.left(), top), QPoint(deviceRight, header.bottom())), none);
  vct_.layout(QRect(QPoint(vctLeft, top), QPoint(vctRight, header.bottom())), none);
  whm_.layout(QRect(QPoint(whmLeft, top), QPoint(whmRight, header.bottom())), none);
  // Each grid is laid out before its fonts are fitted. The sample strings set the text width each
  // cell's font is sized for.
  device_.fitFont(painter, 0, 0, "123456789012");
  device_.fitFont(painter, 1, 0, "1234567890123456789");
  vct_.fitFont(painter, 0, 0, "12345678901");
  vct_.copyFontToAll(0);
  whm_.fitFont(painter, 0, 0, "123456789012345678");
  whm_.copyFontToAll(0);

  // A name wider than its cell ends in "…", on the screen and on paper alike.
  for (CCellGrid* grid : {&title_, &device_, &vct_, &whm_}) {
    grid->setElideOverflow(true);
    grid->paint(painter, m.debugMode);
  }
}

bool CSheetData::Draw(QPainter& painter, const QRect& area, const DrawMetrics& m, QPoint minBody,
                      QPoint& scroll, QPoint& overflow) {
  // Cleared first, so an early false return leaves no stale overflow.
  overflow = QPoint(0, 0);
  // An unbuilt table or an area under 300 in either direction draws nothing.
  if (!built() || area.width() < kSmallest || area.height() < kSmallest) return false;
  QRect rect = m.inside(area, 3);

  const QRect header(rect.left(), rect.top(), rect.width(), m.y(80, 230));
  DrawHeader(painter, header, m);

  const bool day = period_ == Period::Day;
  const bool year = period_ == Period::Year;
  QPoint none;
  const int headingTop = header.bottom() + m.y(5, 10);
  heading_.layout(QRect(rect.left(), headingTop, rect.width(), m.y(18, 70)), none);
  // Column 0's font is fitted after the copy, so it is not overwritten by the copied font.
  if (year) {
    // The longest heading, with room to spare, so that the narrow columns' headings fit too.
    heading_.fitFont(painter, kPreviousPeakColumn, 0, "前年最高デマンド[kW] ");
    heading_.copyFontToAll(kPreviousPeakColumn);
  } else {
    heading_.fitFont(painter, 2, 0, "012345678901234");
    heading_.copyFontToAll(2);
  }
  heading_.fitFont(painter, 0, 0, "日付");
  if (day) heading_.fitFont(painter, 4, 0, "日付");

  const int bodyTop = heading_.rect().bottom() + 1;
  // Room is left for the totals below the body, and in the day view also for the totals heading.
  int bodyBottom = rect.bottom() - m.y(70, 200);
  if (day) bodyBottom -= m.y(23, 100);
  // The minimum size must be set before layout. That lets the body exceed its rectangle and report
  // overflow, which is read right after layout.
  body_.setMinimumSize(minBody.x(), minBody.y());
  body_.layout(QRect(QPoint(rect.left(), bodyTop), QPoint(rect.right(), bodyBottom)), scroll);
  overflow = body_.overflow();
  // Column 2's font is copied to every cell, and the later fitFont calls then resize single
  // columns.
  body_.fitFont(painter, 2, 0, "0123456");
  body_.copyFontToAll(2);
  if (day) {
    body_.fitFont(painter, 0, 0, " 99:99");
    body_.copyFont(0, 4);
  } else if (year) {
    body_.fitFont(painter, 0, 0, "9999/99 ");
    body_.fitFont(painter, 2, 0, "99/99 99:99 ");
    body_.fitFont(painter, remarkColumn_, 0, "年最大・契約超過 ");
    // Only a priced table has a remark column past kCostColumn (12 > 11), so only then do the cost
    // columns need their own fonts.
    if (remarkColumn_ > kCostColumn) {
      body_.fitFont(painter, kSetByColumn, 0, "9999/99 ");
      body_.fitFont(painter, kCostColumn, 0, "99,999,999 ");
    }
  } else {
    body_.fitFont(painter, 0, 0, "99/99  ");
    body_.fitFont(painter, 1, 0, "月   ");
  }
  // On a large screen the tall body rows would fit digits far larger than the heading's:
  // no larger than the heading's, so that the headings stay the table's largest text.
  if (!m.printing) {
    // Uses the heading column whose font was copied to all the heading cells above.
    QFont limit = heading_.font(year ? kPreviousPeakColumn : 2);
    limit.setPixelSize(limit.pixelSize() * kBodyToHeadingLimit);
    body_.capFonts(limit);
  }

  // Without a totals heading, the totals start right under the body.
  int totalsTop = body_.rect().bottom() + 1;
  if (day) {
    totalsHeading_.layout(QRect(rect.left(), body_.rect().bottom() + m.y(5, 30), rect.width(), m.y(18, 50)),
                          none);
    totalsHeading_.fitFont(painter, 2, 0, "0123456789012345");
    totalsHeading_.copyFontToAll(2);
    totalsHeading_.fitFont(painter, 0, 0, "日付");
    totalsTop = totalsHeading_.rect().bottom() + 1;
  }
  totals_.layout(QRect(QPoint(rect.left(), totalsTop), QPoint(rect.right(), rect.bottom())), none);
  totals_.fitFont(painter, 2, 0, "0123456");
  totals_.copyFontToAll(2);
  totals_.fitFont(painter, 0, 0, "集計");

  // Painting happens only after every grid is laid out and fitted.
  heading_.paint(painter, m.debugMode);
  body_.paint(painter, m.debugMode);
  if (day) totalsHeading_.paint(painter, m.debugMode);
  totals_.paint(painter, m.debugMode);
  // Overflow in either direction reports true.
  return overflow.y() > 0 || overflow.x() > 0;
}

}  // namespace pelnor

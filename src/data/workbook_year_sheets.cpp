// The sheets of a year, of a fiscal year's energy and the first sheet 概要.
#include "data/sheet_cells.h"
#include "data/text.h"
#include "data/workbook_sheets.h"

namespace pelnor {

namespace {

// Same layout as the month sheets: title on row 0, headings on row 2, data from row 3.
constexpr lxw_row_t kHeadingRow = 2;
constexpr lxw_row_t kFirstRow = 3;

// A year and month become the value of that month's first day, which is written under the yyyy/mm
// look.
double monthValue(const YearMonth& m) { return DateTime::fromFields(m.year, m.month, 1).value(); }

// A figure of yearTotals as a total column's value, or nothing when the column is empty.
TotalColumn yearColumn(lxw_col_t col, const YearColumn& column, bool withSum) {
  TotalColumn total;
  total.col = col;
  // An invalid column returns only its number.
  if (!column.valid) return total;
  total.max = column.max;
  total.min = column.min;
  total.average = column.avg;
  // Only the energy column passes withSum; the other columns get no sum.
  if (withSum) total.sum = column.sum;
  return total;
}

// The contract demand of each month: the tariff's, else the one the report entry holds.
std::optional<double> contractOf(const YearSummary& year, const CostEstimate* cost, int i) {
  // With a cost estimate the tariff's contract is used, and at() throws std::out_of_range if the
  // estimate holds fewer months. Without one, a contractKw of zero or less gives no contract.
  if (cost) return cost->months.at(static_cast<std::size_t>(i)).contractKw;
  if (year.contractKw > 0) return year.contractKw;
  return std::nullopt;
}

}  // namespace

// Each line fills one row from row 2: its label in column 0, then its number if it has one, else
// its text.
void writeOverviewSheet(XlsxBook& book, const std::string& title, const std::vector<OverviewLine>& lines) {
  SheetCells cells(book, book.addSheet("概要"));
  cells.pageSetUp(title);
  cells.widths({24, 40});
  cells.text(0, 0, title, CellLook::Title);
  lxw_row_t row = 2;
  for (const OverviewLine& line : lines) {
    cells.text(row, 0, line.label, CellLook::Heading);
    if (line.value)
      cells.number(row, 1, *line.value, CellLook::Whole);
    else
      cells.text(row, 1, line.text);
    ++row;
  }
}

// Eight columns always; a cost estimate adds six tariff columns, 8 to 13.
void writeYearSheet(XlsxBook& book, const YearSummary& year, const CostEstimate* cost) {
  const std::string name = "年別";
  const std::string title = "年別電力使用実績表（ " + yearPeriodText(year.last().month) + " ）";
  SheetCells cells(book, book.addSheet(name));
  cells.pageSetUp(title);
  cells.widths({9, 17, 12, 17, 17, 13, 14, 13, 9, 13, 15, 17, 17, 14});
  cells.text(0, 0, title, CellLook::Title);
  std::vector<const char*> heads = {
      "年月", "最高デマンド[kW]", "発生日時", "最低デマンド[kW]", "使用電力量[kWH]", "最高温度[℃]",
      "備考", "契約電力[kW]"};
  if (cost) {
    for (const char* h :
         {"決定月", "基本料金[円]", "電力量料金[円]", "燃料費調整額[円]", "再エネ賦課金[円]", "料金試算[円]"})
      heads.push_back(h);
  }
  for (std::size_t c = 0; c < heads.size(); ++c)
    cells.text(kHeadingRow, static_cast<lxw_col_t>(c), heads[c], CellLook::Heading);
  // The tall heading row leaves room for the wrapped headings.
  worksheet_set_row(cells.sheet(), kHeadingRow, 30, nullptr);
  // Freezing at row 3, column 1 keeps the headings and the month column in view.
  worksheet_freeze_panes(cells.sheet(), kFirstRow, 1);

  for (int i = 0; i < kMonthsPerYear; ++i) {
    const auto row = static_cast<lxw_row_t>(kFirstRow + i);
    const MonthSummary& m = year.months[static_cast<std::size_t>(i)];
    cells.number(row, 0, m.month.value(), CellLook::YearMonth);
    // Figures appear only for months with demand; remarks and the contract are written regardless.
    if (m.hasDemand) {
      cells.number(row, 1, m.peakKw, CellLook::Whole);
      cells.text(row, 2, peakTimeText(m));
      cells.number(row, 3, m.lowestDailyMaxKw, CellLook::Whole);
      cells.number(row, 4, m.energyKwh, CellLook::Whole);
      if (m.hasTemperature) cells.number(row, 5, m.maxTemperature, CellLook::Whole);
    }
    const std::string remark = monthRemark(year, i);
    if (!remark.empty()) cells.text(row, 6, remark);
    if (auto contract = contractOf(year, cost, i)) cells.number(row, 7, *contract, CellLook::Whole);
    if (!cost) continue;
    const CostMonth& c = cost->months.at(static_cast<std::size_t>(i));
    // Column 8 names the month whose demand set the contract, when the estimate gives one.
    if (c.setBy) cells.number(row, 8, monthValue(*c.setBy), CellLook::YearMonth);
    if (!c.bill) continue;
    const MonthBill& b = *c.bill;
    // Basic, energy, fuel adjustment, levy and total go into columns 9 to 13 in this order.
    const long long figures[] = {b.basic, b.energy, b.fuelAdjustment, b.levy, b.total()};
    for (int k = 0; k < 5; ++k)
      cells.number(row, static_cast<lxw_col_t>(9 + k), static_cast<double>(figures[k]), CellLook::Whole);
  }
  const auto last = static_cast<lxw_row_t>(kFirstRow + kMonthsPerYear - 1);
  const YearTotals t = yearTotals(year);
  std::vector<TotalColumn> columns = {yearColumn(1, t.peak, false), yearColumn(3, t.lowestDailyMax, false),
                                      yearColumn(4, t.energy, true), yearColumn(5, t.temperature, false)};
  // All figure columns of the total rows use the bordered total look.
  for (TotalColumn& c : columns) c.look = CellLook::TotalWhole;
  // Bill totals are added only when at least one month was billed, and carry a sum only.
  if (cost && cost->billedMonths > 0) {
    const MonthBill& b = cost->total;
    const long long sums[] = {b.basic, b.energy, b.fuelAdjustment, b.levy, b.total()};
    for (int k = 0; k < 5; ++k) {
      TotalColumn bill;
      bill.col = static_cast<lxw_col_t>(9 + k);
      bill.sum = static_cast<double>(sums[k]);
      columns.push_back(bill);
    }
  }
  cells.totalRows(last + 1, kFirstRow, last, {"最大", "最小", "合計", "平均"},
                  {Aggregate::Max, Aggregate::Min, Aggregate::Sum, Aggregate::Average}, columns);
  // With twelve months, last is row 14 and the four total rows take rows 15 to 18, so row 19 is
  // the first free one, for the estimate note.
  lxw_row_t below = last + 5;
  if (cost) cells.text(below++, 0, kEstimateNote);

  const std::string cats = sheetRange(name, kFirstRow, 0, last, 0);
  ChartLook peaks{LXW_CHART_LINE,
                  "最高デマンド値",
                  "年月",
                  "デマンド値[kW]",
                  {{"最高デマンド[kW]", cats, sheetRange(name, kFirstRow, 1, last, 1), 0x1F4E9A}},
                  "yyyy/mm"};
  bool anyContract = false;
  // The contract line is added only when some month has a contract, and the chart title changes to
  // match.
  for (int i = 0; i < kMonthsPerYear; ++i) anyContract = anyContract || contractOf(year, cost, i).has_value();
  if (anyContract) {
    peaks.title = "最高デマンド値と契約電力";
    peaks.series.push_back({"契約電力[kW]", cats, sheetRange(name, kFirstRow, 7, last, 7), 0xC00000});
  }
  ChartLook energy{LXW_CHART_COLUMN,
                   "使用電力量",
                   "年月",
                   "使用電力量[kWH]",
                   {{"使用電力量[kWH]", cats, sheetRange(name, kFirstRow, 4, last, 4), 0xC0504D}},
                   "yyyy/mm"};
  // The charts start one row below the last text; the energy chart sits 16 rows under the peak
  // chart.
  cells.chart(below + 1, 0, peaks, 720, 300);
  cells.chart(below + 17, 0, energy, 720, 300);
}

std::string fiscalSheetName(int fiscalYear) { return formatText("%04d年度 エネルギー", fiscalYear); }

void writeFiscalSheet(XlsxBook& book, const FiscalYearEnergy& energy) {
  const std::string title = formatText("エネルギー使用量 年度集計（ %d年度 ）", energy.fiscalYear);
  SheetCells cells(book, book.addSheet(fiscalSheetName(energy.fiscalYear)));
  cells.pageSetUp(title);
  cells.widths({22, 16, 14, 14, 18});
  cells.text(0, 0, title, CellLook::Title);
  // The factors in cells of their own, so that the formulas below follow a changed one.
  cells.text(2, 0, "熱量換算係数[GJ/千kWh]", CellLook::Heading);
  // Rows 2 to 4 of column B are Excel's B3 to B5, the cells the formulas below reference.
  cells.number(2, 1, energy.factors.gjPerThousandKwh, CellLook::Factor);
  cells.text(3, 0, "原油換算係数[kL/GJ]", CellLook::Heading);
  cells.number(3, 1, kCrudeOilKlPerGj, CellLook::Factor);
  cells.text(4, 0, "CO2排出係数[t-CO2/kWh]", CellLook::Heading);
  const bool co2 = energy.factors.co2TonnesPerKwh.has_value();
  // Without a CO2 factor, B5 stays empty and no CO2 formulas are written.
  if (co2) cells.number(4, 1, *energy.factors.co2TonnesPerKwh, CellLook::Factor);

  constexpr lxw_row_t heading = 6;
  const char* heads[] = {"年月", "使用電力量[kWh]", "熱量[GJ]", "原油換算[kL]", "CO2排出量[t-CO2]"};
  for (lxw_col_t c = 0; c < 5; ++c) cells.text(heading, c, heads[c], CellLook::Heading);
  worksheet_freeze_panes(cells.sheet(), heading + 1, 1);
  // GJ = kWh / 1000 × B3, crude oil = GJ × B4 and CO2 = kWh × B5. The computed figures go in with
  // each formula as its result.
  auto figureFormulas = [&](lxw_row_t row, const EnergyFigures& f, CellLook two, CellLook three) {
    const std::string kwh = cellName(row, 1);
    cells.formula(row, 2, kwh + "/1000*$B$3", f.gj, two);
    cells.formula(row, 3, cellName(row, 2) + "*$B$4", f.crudeOilKl, three);
    if (f.co2Tonnes) cells.formula(row, 4, kwh + "*$B$5", *f.co2Tonnes, three);
  };
  for (std::size_t i = 0; i < energy.months.size(); ++i) {
    // Month rows start at row 7; the total row at heading + 13 = 19 leaves rows 7 to 18 for twelve
    // months.
    const auto row = static_cast<lxw_row_t>(heading + 1 + i);
    const FiscalMonth& m = energy.months[i];
    cells.number(row, 0, monthValue(m.month), CellLook::YearMonth);
    if (!m.figures) {
      // A missing month shows 欠測 in the kWh column and gets no formulas.
      cells.text(row, 1, "欠測");
      continue;
    }
    cells.number(row, 1, m.figures->kwh, CellLook::Whole);
    figureFormulas(row, *m.figures, CellLook::TwoDecimals, CellLook::ThreeDecimals);
  }
  const auto first = static_cast<lxw_row_t>(heading + 1);
  const auto total = static_cast<lxw_row_t>(heading + 13);
  cells.text(total, 0, "合計", CellLook::TotalLabel);
  // The SUM covers every month row, including missing ones, whose text cells hold no number.
  cells.formula(total, 1, "SUM(" + rangeName(first, 1, total - 1, 1) + ")", energy.total.kwh,
                CellLook::TotalWhole);
  figureFormulas(total, energy.total, CellLook::TotalTwoDecimals, CellLook::TotalThreeDecimals);
  // The missing-month note sits two rows under the total.
  if (energy.missingMonths > 0)
    cells.text(total + 2, 0,
               formatText("欠測月 %d か月: 合計は読み取りのある月だけのものです", energy.missingMonths));
}

}  // namespace pelnor

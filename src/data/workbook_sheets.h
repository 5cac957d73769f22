// The sheets of an Excel export, each the table the window or the CSV shows, its figures as
// numbers and its rows below as formulas, with native charts where the window draws one.
#pragma once

#include <string>
#include <vector>

#include "data/cost_estimate.h"
#include "data/fiscal_energy.h"
#include "data/month_record.h"
#include "data/xlsx_book.h"
#include "data/year_summary.h"

namespace pelnor {

// 概要: the device, its ratings and the period, a line each.
struct OverviewLine {
  std::string label;
  std::string text;             // or
  std::optional<double> value;  // a whole number
};
void writeOverviewSheet(XlsxBook& book, const std::string& title, const std::vector<OverviewLine>& lines);

// "YYYY年MM月": the month table with its charts; "YYYY年MM月 30分値": days × 48 half hours of
// demand under a three-colour scale.
void writeMonthSheets(XlsxBook& book, const MonthRecord& month);
// "YYYY年MM月DD日": the day table with its charts.
void writeDaySheet(XlsxBook& book, const DayRecord& day, const DateTime& date);
// 年別: the year table with its charts, the contract as a line.
void writeYearSheet(XlsxBook& book, const YearSummary& year, const CostEstimate* cost);
// "YYYY年度 エネルギー": the fiscal year's energy, heat, crude-oil equivalent and CO2.
void writeFiscalSheet(XlsxBook& book, const FiscalYearEnergy& energy);

std::string monthSheetName(const DateTime& month);
std::string fiscalSheetName(int fiscalYear);

}  // namespace pelnor

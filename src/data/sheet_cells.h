// Writing one sheet of an Excel export: cells by row and column in the row order the
// constant-memory workbook needs, the rows of figures below a table as formulas that carry
// their computed values, and the page set-up every sheet shares.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/xlsx_book.h"

namespace pelnor {

// What a row below a table computes over the rows above it.
enum class Aggregate { Sum, Max, Min, Average };

// A column of figures below a table: its value per row, or nothing for an empty cell.
struct TotalColumn {
  lxw_col_t col = 0;
  CellLook look = CellLook::TotalWhole;
  std::optional<double> sum, max, min, average;
  bool wholeAverage = false;  // the average cut to a whole number (pulses are counted whole)
};

// A series of a chart: its name and the cells of its categories and values (sheetRange).
struct ChartSeries {
  std::string name;
  std::string categories;
  std::string values;
  lxw_color_t color = 0x1F4E9A;
};

// A chart of kind type (LXW_CHART_COLUMN, LXW_CHART_LINE) with its axis titles and series.
struct ChartLook {
  uint8_t type = LXW_CHART_COLUMN;
  std::string title;
  std::string xTitle;
  std::string yTitle;
  std::vector<ChartSeries> series;
  std::string categoryFormat;  // for dates as categories ("d", "yyyy/mm"); empty for texts
};

class SheetCells {
 public:
  SheetCells(XlsxBook& book, lxw_worksheet* sheet) : book_(book), sheet_(sheet) {}

  lxw_worksheet* sheet() const { return sheet_; }
  void text(lxw_row_t row, lxw_col_t col, const std::string& text, CellLook look = CellLook::Text);
  void number(lxw_row_t row, lxw_col_t col, double value, CellLook look);
  // A formula (without "=") with the value it comes to, for readers that do not recalculate.
  void formula(lxw_row_t row, lxw_col_t col, const std::string& formula, double value, CellLook look);
  void widths(const std::vector<double>& characters, lxw_col_t first = 0);
  // Landscape A4, the title as page header, "page / pages" in the footer, as wide as a page.
  void pageSetUp(const std::string& title);

  // The chart at the cell, width × height pixels.
  void chart(lxw_row_t row, lxw_col_t col, const ChartLook& look, int width, int height);

  // The rows labelled labels[i], each computing aggregates[i] over the table's rows first
  // to last of every column; a column with no value for a row leaves its cell empty.
  void totalRows(lxw_row_t at, lxw_row_t first, lxw_row_t last, const std::vector<const char*>& labels,
                 const std::vector<Aggregate>& aggregates, const std::vector<TotalColumn>& columns);

 private:
  XlsxBook& book_;
  lxw_worksheet* sheet_;
};

// "D4" of a zero-based row and column; "D4:D34" of a range.
std::string cellName(lxw_row_t row, lxw_col_t col);
std::string rangeName(lxw_row_t first, lxw_col_t firstCol, lxw_row_t last, lxw_col_t lastCol);
// "'2024年05月'!$D$4:$D$34", as chart series refer to cells.
std::string sheetRange(const std::string& sheet, lxw_row_t first, lxw_col_t firstCol, lxw_row_t last,
                       lxw_col_t lastCol);

}  // namespace pelnor

/*
 * Writes cells, charts and total rows onto one libxlsxwriter worksheet. Every cell's format comes
 * from the XlsxBook by its CellLook. Every library result that is checked goes through checkXlsx
 * with a label naming what was being written. totalRows builds its formulas over ranges named by
 * rangeName and stores each with its computed value, so readers that do not recalculate still show
 * the figures.
 */
#include "data/sheet_cells.h"

#include "data/text.h"

namespace pelnor {

void SheetCells::text(lxw_row_t row, lxw_col_t col, const std::string& text, CellLook look) {
  checkXlsx(worksheet_write_string(sheet_, row, col, text.c_str(), book_.look(look)), "文字列");
}

void SheetCells::number(lxw_row_t row, lxw_col_t col, double value, CellLook look) {
  checkXlsx(worksheet_write_number(sheet_, row, col, value, book_.look(look)), "数値");
}

void SheetCells::formula(lxw_row_t row, lxw_col_t col, const std::string& formula, double value,
                         CellLook look) {
  // The value is stored as the formula's cached result beside the formula itself.
  checkXlsx(worksheet_write_formula_num(sheet_, row, col, formula.c_str(), book_.look(look), value), "数式");
}

void SheetCells::widths(const std::vector<double>& characters, lxw_col_t first) {
  // characters[i] sets the width of column first + i alone; the null format leaves the column's
  // format as it is.
  for (std::size_t i = 0; i < characters.size(); ++i) {
    const auto col = static_cast<lxw_col_t>(first + i);
    checkXlsx(worksheet_set_column(sheet_, col, col, characters[i], nullptr), "列幅");
  }
}

void SheetCells::pageSetUp(const std::string& title) {
  worksheet_set_landscape(sheet_);
  worksheet_set_paper(sheet_, 9);  // A4
  // One page wide; 0 lets the sheet run to as many pages tall as it needs.
  worksheet_fit_to_pages(sheet_, 1, 0);
  checkXlsx(worksheet_set_header(sheet_, ("&C" + pageCodeText(title)).c_str()), "ヘッダー");
  // &P and &N are the page number and page count, centred by &C.
  checkXlsx(worksheet_set_footer(sheet_, "&C&P / &N"), "フッター");
}

void SheetCells::chart(lxw_row_t row, lxw_col_t col, const ChartLook& look, int width, int height) {
  // The chart is made through the book; a series the library refuses throws WorkbookError and
  // stops the chart.
  lxw_chart* chart = book_.addChart(look.type);
  for (const ChartSeries& s : look.series) {
    lxw_chart_series* series = chart_add_series(chart, s.categories.c_str(), s.values.c_str());
    if (!series) throw WorkbookError("グラフの系列を追加出来ません");
    chart_series_set_name(series, s.name.c_str());
    // Line and fill share the series colour. Line charts get a 2.25 pt line and size-4 circle
    // markers drawn in it; other kinds only take the fill.
    lxw_chart_line line{};
    line.color = s.color;
    lxw_chart_fill fill{};
    fill.color = s.color;
    if (look.type == LXW_CHART_LINE) {
      line.width = 2.25;
      chart_series_set_line(series, &line);
      chart_series_set_marker_type(series, LXW_CHART_MARKER_CIRCLE);
      chart_series_set_marker_size(series, 4);
      chart_series_set_marker_fill(series, &fill);
      chart_series_set_marker_line(series, &line);
    } else {
      chart_series_set_fill(series, &fill);
    }
  }
  if (!look.title.empty()) chart_title_set_name(chart, look.title.c_str());
  chart_axis_set_name(chart->x_axis, look.xTitle.c_str());
  chart_axis_set_name(chart->y_axis, look.yTitle.c_str());
  chart_axis_set_num_format(chart->y_axis, "#,##0");
  if (!look.categoryFormat.empty()) chart_axis_set_num_format(chart->x_axis, look.categoryFormat.c_str());
  chart_legend_set_position(chart, LXW_CHART_LEGEND_BOTTOM);
  // Blank cells break the line instead of plotting as zero.
  chart_show_blanks_as(chart, LXW_CHART_BLANKS_AS_GAP);
  lxw_chart_options options{};
  // For example, a width of 960 pixels scales the chart by 2.0.
  options.x_scale = width / 480.0;  // the library's chart is 480 × 288 pixels
  options.y_scale = height / 288.0;
  checkXlsx(worksheet_insert_chart_opt(sheet_, row, col, chart, &options), "グラフ");
}

void SheetCells::totalRows(lxw_row_t at, lxw_row_t first, lxw_row_t last,
                           const std::vector<const char*>& labels, const std::vector<Aggregate>& aggregates,
                           const std::vector<TotalColumn>& columns) {
  // labels[r] and aggregates[r] go together: row at + r gets label r, so aggregates needs at least
  // as many entries as labels.
  for (std::size_t r = 0; r < labels.size(); ++r) {
    const auto row = static_cast<lxw_row_t>(at + r);
    text(row, 0, labels[r], CellLook::TotalLabel);
    for (const TotalColumn& column : columns) {
      const std::string range = rangeName(first, column.col, last, column.col);
      std::optional<double> value;
      std::string f;
      switch (aggregates[r]) {
        case Aggregate::Sum:
          value = column.sum, f = "SUM(" + range + ")";
          break;
        case Aggregate::Max:
          value = column.max, f = "MAX(" + range + ")";
          break;
        case Aggregate::Min:
          value = column.min, f = "MIN(" + range + ")";
          break;
        case Aggregate::Average:
          value = column.average;
          // With wholeAverage the formula becomes "INT(AVERAGE(D4:D34))"; the stored value is
          // column.average as given.
          f = column.wholeAverage ? "INT(AVERAGE(" + range + "))" : "AVERAGE(" + range + ")";
          break;
      }
      // A column with no value for this aggregate gets no cell at all.
      if (value) formula(row, column.col, f, *value, column.look);
    }
  }
}

std::string cellName(lxw_row_t row, lxw_col_t col) {
  char name[LXW_MAX_CELL_NAME_LENGTH];
  // Row 3, column 3 (zero-based) gives "D4".
  lxw_rowcol_to_cell(name, row, col);
  return name;
}

std::string rangeName(lxw_row_t first, lxw_col_t firstCol, lxw_row_t last, lxw_col_t lastCol) {
  return cellName(first, firstCol) + ":" + cellName(last, lastCol);
}

std::string sheetRange(const std::string& sheet, lxw_row_t first, lxw_col_t firstCol, lxw_row_t last,
                       lxw_col_t lastCol) {
  char from[LXW_MAX_CELL_NAME_LENGTH];
  char to[LXW_MAX_CELL_NAME_LENGTH];
  // Both flags make row and column absolute ("$D$4"). The sheet name is quoted so names with
  // spaces or non-ASCII letters still resolve.
  lxw_rowcol_to_cell_abs(from, first, firstCol, 1, 1);
  lxw_rowcol_to_cell_abs(to, last, lastCol, 1, 1);
  return "'" + sheet + "'!" + from + ":" + to;
}

}  // namespace pelnor

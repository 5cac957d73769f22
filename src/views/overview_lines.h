// The device overview's rows as the window and the printed list show them: each row's cell
// texts made once when the row arrives, so that no paint formats a number, with what the
// rows are sorted by and the colour that makes the marks stand out.
#pragma once

#include <QColor>
#include <QString>
#include <QVariant>
#include <array>
#include <string>

#include "data/overview_table.h"

namespace pelnor {

struct OverviewLine {
  OverviewRow row;
  std::array<QString, kOverviewColumnCount> cells;
  QColor marksColor;  // invalid without marks

  const QString& cell(OverviewColumn column) const { return cells[static_cast<std::size_t>(column)]; }
  // What the row is sorted by in the column: a number, a missing value below every number,
  // or the text of the name.
  QVariant sortKey(OverviewColumn column) const;
};

// The row's texts. Safe on any thread.
OverviewLine overviewLine(OverviewRow row);

// "機器一覧　2024年 3月": the heading of the list of a month.
QString overviewTitle(const DateTime& month);
// "機器一覧_2024_03.CSV".
std::string overviewCsvFileName(const DateTime& month);

}  // namespace pelnor

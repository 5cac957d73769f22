// The device overview's rows as the window and the printed list show them: each row's cell
// texts made once when the row arrives, so that no paint formats a number, with what the
// rows are sorted by and the colour that makes the marks stand out.
#pragma once

#include <QColor>
#include <QString>
#include <QVariant>
#include <QStringView>
#include <array>
#include <cstdint>
#include <string>

#include "data/overview_table.h"

namespace pelnor {

struct OverviewLine {
  OverviewRow row;
  // The cells' texts one after another, and where each ends: one block a row instead of
  // twelve strings keeps 20,000 rows small.
  QString texts;
  std::array<uint16_t, kOverviewColumnCount> ends{};
  QColor marksColor;  // invalid without marks

  QStringView cell(OverviewColumn column) const {
    const auto c = static_cast<std::size_t>(column);
    const uint16_t begin = c == 0 ? 0 : ends[c - 1];
    return QStringView(texts).mid(begin, ends[c] - begin);
  }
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

/*
 * Edits a two-column table of rate keys and yen. Keys pass through canonicalRateKey, so typed and
 * pasted forms of the same month or levy year match. A paste, from Ctrl+V or a direct call,
 * overwrites the row with the same key and appends the rest; rows() reads the cells back trimmed.
 */
#include "ui/rate_table.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QRegularExpression>

namespace pelnor {

QString canonicalRateKey(RateKey key, const QString& text) {
  const QString trimmed = text.trimmed();
  if (key == RateKey::Month) {
    // Spaces around the separator are allowed: "2026 年 9 月" matches with year 2026 and month 9,
    // which is padded to "2026-09".
    static const QRegularExpression month(R"(^(\d{4})\s*[-/.年]\s*(\d{1,2})\s*月?$)");
    const QRegularExpressionMatch m = month.match(trimmed);
    if (!m.hasMatch()) return trimmed;
    return m.captured(1) + "-" + m.captured(2).rightJustified(2, '0');
  }
  // Any key other than Month is read as a levy year: "2026年度" and "2026" both give "2026".
  static const QRegularExpression year(R"(^(\d{4})\s*(年度?)?$)");
  const QRegularExpressionMatch m = year.match(trimmed);
  return m.hasMatch() ? m.captured(1) : trimmed;
}

RateTable::RateTable(RateKey key, QWidget* parent) : QTableWidget(0, 2, parent), key_(key) {
  setHorizontalHeaderLabels({key == RateKey::Month ? "年月" : "年度", "単価[円/kWh]"});
  horizontalHeader()->setStretchLastSection(true);
  verticalHeader()->hide();
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  // Tab leaves the list, as in every other input of a dialog.
  setTabKeyNavigation(false);
}

void RateTable::setRow(int row, const Row& texts) {
  setItem(row, 0, new QTableWidgetItem(texts.key));
  auto* yen = new QTableWidgetItem(texts.yen);
  yen->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  setItem(row, 1, yen);
}

void RateTable::setRows(const std::vector<Row>& rows) {
  setRowCount(static_cast<int>(rows.size()));
  for (int i = 0; i < rowCount(); ++i) setRow(i, rows[static_cast<std::size_t>(i)]);
}

std::vector<RateTable::Row> RateTable::rows() const {
  std::vector<Row> rows;
  for (int i = 0; i < rowCount(); ++i) {
    const auto text = [&](int column) {
      // A cell that was never set reads as an empty text.
      return item(i, column) ? item(i, column)->text().trimmed() : QString();
    };
    rows.push_back(Row{text(0), text(1)});
  }
  return rows;
}

void RateTable::addRow() {
  const int row = rowCount();
  insertRow(row);
  setRow(row, Row{});
  setCurrentCell(row, 0);
  editItem(item(row, 0));
}

void RateTable::removeCurrentRow() {
  if (currentRow() >= 0) removeRow(currentRow());
}

int RateTable::rowOfKey(const QString& key) const {
  for (int i = 0; i < rowCount(); ++i) {
    // Each row's key is normalised before the comparison, so a row typed as "2026/9" is found by
    // "2026-09".
    if (item(i, 0) && canonicalRateKey(key_, item(i, 0)->text()) == key) return i;
  }
  return -1;
}

void RateTable::paste(const QString& text) {
  bool first = true;
  for (QString line : text.split('\n')) {
    line.remove('\r');
    if (line.trimmed().isEmpty()) continue;
    const QStringList cells = line.split('\t');
    const QString key = canonicalRateKey(key_, cells[0]);
    // A heading row copied with the figures ("年月", "単価") holds no digit.
    const bool heading = first && !key.contains(QRegularExpression("\\d"));
    first = false;
    if (heading) continue;
    // A line without a tab keeps its key and gets an empty yen.
    const Row row{key, cells.size() > 1 ? cells[1].trimmed() : QString()};
    int at = rowOfKey(key);
    if (at < 0) {
      at = rowCount();
      insertRow(at);
    }
    setRow(at, row);
    setCurrentCell(at, 0);
  }
}

void RateTable::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Paste)) {
    paste(QApplication::clipboard()->text());
    return;
  }
  QTableWidget::keyPressEvent(event);
}

}  // namespace pelnor

// A list of rates as the user edits it: the month (or levy year) and its yen, one row each.
// Rows copied from a spreadsheet and pasted with Ctrl+V (tab-separated, a heading row
// skipped) replace the rows of the same month and add the others.
#pragma once

#include <QTableWidget>

namespace pelnor {

enum class RateKey { Month, LevyYear };

// The key as the settings file writes it: "2026/9", "2026年9月" → "2026-09"; "2026年度" →
// "2026". Any other text comes back as it was, for the check to name.
QString canonicalRateKey(RateKey key, const QString& text);

class RateTable : public QTableWidget {
 public:
  RateTable(RateKey key, QWidget* parent);

  struct Row {
    QString key, yen;
  };
  void setRows(const std::vector<Row>& rows);
  std::vector<Row> rows() const;  // every row as typed, blanks around removed
  void addRow();                  // an empty row, being edited
  void removeCurrentRow();
  void paste(const QString& text);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  int rowOfKey(const QString& key) const;
  void setRow(int row, const Row& texts);

  RateKey key_;
};

}  // namespace pelnor

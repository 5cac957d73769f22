/*
 * Exposes the table view to screen readers as a Qt accessible table. A factory gives each
 * CViewSheet a SheetTable, and SheetTable makes a SheetCell for a heading or figure only when one
 * is asked for. Row -1 is the heading row. Rows below body().rows() come from the body, and the
 * rows after them come from the totals block, which is used only when the period is not a day.
 * Each cell is registered with QAccessible and its id is cached by (row, column). The cache is
 * dropped when the sheet's start date or its row or column count changes, and when the table is
 * destroyed. A cell asks its table for its text and rectangle, so it always answers from the
 * current sheet.
 */
#include "app/sheet_accessible.h"

#include <QAccessibleWidget>
#include <algorithm>
#include <map>
#include <tuple>

#include "app/view_sheet.h"
#include "views/sheet_data.h"

namespace pelnor {

namespace {

// Declared ahead because SheetCell holds a reference to the table and defines its table-facing
// methods after SheetTable.
class SheetTable;

// One cell, or one column's heading when row is -1.
class SheetCell : public QAccessibleInterface, public QAccessibleTableCellInterface {
 public:
  // The cell keeps a reference to its table, so it must not outlive it; the table deletes its
  // registered cells in forgetCells when it is destroyed.
  SheetCell(SheetTable& table, int row, int column) : table_(table), row_(row), column_(column) {}

  bool isValid() const override { return true; }
  // No QObject stands behind a cell; its text, rectangle and window all come through the table.
  QObject* object() const override { return nullptr; }
  QWindow* window() const override;
  QVector<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
      QAccessible::Relation) const override {
    return {};
  }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override;
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QString text(QAccessible::Text t) const override;
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override;
  QAccessible::Role role() const override { return row_ < 0 ? QAccessible::ColumnHeader : QAccessible::Cell; }
  QAccessible::State state() const override {
    QAccessible::State s;
    s.readOnly = true;
    return s;
  }
  // Only the table-cell interface is offered, which is how the table's indexOfChild recognises its
  // own cells.
  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this)
                                                   : nullptr;
  }

  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  QList<QAccessibleInterface*> columnHeaderCells() const override;
  QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
  int columnIndex() const override { return column_; }
  int rowIndex() const override { return row_; }
  bool isSelected() const override { return false; }
  QAccessibleInterface* table() const override;

 private:
  SheetTable& table_;
  int row_, column_;
};

class SheetTable : public QAccessibleWidget, public QAccessibleTableInterface {
 public:
  explicit SheetTable(CViewSheet* view) : QAccessibleWidget(view, QAccessible::Table) {}
  ~SheetTable() override { forgetCells(); }

  // Read from the widget on every call, so each answer reflects whatever the view currently shows.
  const CSheetData& sheet() const { return static_cast<CViewSheet*>(widget())->contents(); }
  // A day's totals are laid out apart from its half hours; a month's label spans 日付 and 曜日.
  bool hasTotalsRows() const { return sheet().period() != Period::Day; }
  // Maps a body column to a totals column for a month. Column 0 stays 0, column 1 has no totals
  // cell (-1), and later columns shift left, so column 3 reads totals column 2. For other periods
  // the column is unchanged.
  int totalsColumn(int column) const {
    if (sheet().period() != Period::Month || column == 0) return column;
    return column == 1 ? -1 : column - 1;
  }

  // Heading, body, then totals. With 31 body rows, row 33 reads totals row 2. The texts are
  // addressed column first.
  QString cellText(int row, int column) const {
    const CSheetData& s = sheet();
    if (row < 0) return s.heading().text(column, 0);
    if (row < s.body().rows()) return s.body().text(column, row);
    const int totals = totalsColumn(column);
    return totals < 0 ? QString() : s.totals().text(totals, row - s.body().rows());
  }
  QRect cellRect(int row, int column) const {
    const CSheetData& s = sheet();
    // A spanned column (-1) takes the rectangle of totals column 0, the label cell that covers it.
    const QRect local = row < 0 ? s.heading().cell(column, 0)
                        : row < s.body().rows()
                            ? s.body().cell(column, row)
                            : s.totals().cell(std::max(0, totalsColumn(column)), row - s.body().rows());
    // Accessible rectangles are in screen coordinates, hence the mapping from the widget's own.
    return QRect(widget()->mapToGlobal(local.topLeft()), local.size());
  }
  // The cells are made when asked for and kept until the table's shape or period changes.
  QAccessibleInterface* cell(int row, int column) const {
    // A changed start date or shape means cached cells would describe another layout, so all of
    // them are deleted first.
    const Shape now{sheet().start(), rowCount(), columnCount()};
    if (now != shape_) {
      forgetCells();
      shape_ = now;
    }
    // The 0 is only a placeholder. A cell is registered only when the key is new, and the
    // const_cast lets a const lookup hand the cell a table it can call back into.
    auto [it, made] = cells_.try_emplace(std::pair(row, column), 0);
    if (made)
      it->second = QAccessible::registerAccessibleInterface(
          new SheetCell(*const_cast<SheetTable*>(this), row, column));
    return QAccessible::accessibleInterface(it->second);
  }

  // The headings, then the cells row by row, then the view's own children (its scroll bar).
  int childCount() const override {
    // The heading row adds one row of cells. With 5 columns and 31 rows that gives 160 cells, and
    // the widget's own children are numbered after those.
    return columnCount() * (rowCount() + 1) + QAccessibleWidget::childCount();
  }
  QAccessibleInterface* child(int index) const override {
    const int cells = columnCount() * (rowCount() + 1);
    if (index >= cells) return QAccessibleWidget::child(index - cells);
    // Guards the division below when the sheet is not built and has no columns.
    if (index < 0 || columnCount() == 0) return nullptr;
    // Index 0 to columns-1 is the heading row (-1). With 5 columns, index 7 gives row 0, column 2.
    return cell(index / columnCount() - 1, index % columnCount());
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    // The inverse of child(): (row + 1) * columns + column. tableCellInterface is not const, hence
    // the cast.
    if (auto* c = const_cast<QAccessibleInterface*>(child)->tableCellInterface())
      return (c->rowIndex() + 1) * columnCount() + c->columnIndex();
    const int own = QAccessibleWidget::indexOfChild(child);
    // The widget's own children follow all the cells, so their index is offset by the cell count.
    return own < 0 ? -1 : own + columnCount() * (rowCount() + 1);
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  // Only data rows are reachable here; headings come through child() or columnHeaderCells().
  QAccessibleInterface* cellAt(int row, int column) const override {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return nullptr;
    return cell(row, column);
  }
  QString columnDescription(int column) const override { return cellText(-1, column); }
  QString rowDescription(int row) const override { return cellText(row, 0); }
  // An unbuilt sheet reports an empty table, which also makes child() return only the widget's
  // children.
  int columnCount() const override { return sheet().built() ? sheet().body().columns() : 0; }
  // A day's totals block is left out, as hasTotalsRows says.
  int rowCount() const override {
    if (!sheet().built()) return 0;
    return sheet().body().rows() + (hasTotalsRows() ? sheet().totals().rows() : 0);
  }
  // The sheet is read-only for screen readers: nothing is ever selected and every selection
  // request is refused.
  int selectedCellCount() const override { return 0; }
  int selectedColumnCount() const override { return 0; }
  int selectedRowCount() const override { return 0; }
  QList<QAccessibleInterface*> selectedCells() const override { return {}; }
  QList<int> selectedColumns() const override { return {}; }
  QList<int> selectedRows() const override { return {}; }
  bool isColumnSelected(int) const override { return false; }
  bool isRowSelected(int) const override { return false; }
  bool selectRow(int) override { return false; }
  bool selectColumn(int) override { return false; }
  bool unselectRow(int) override { return false; }
  bool unselectColumn(int) override { return false; }
  void modelChange(QAccessibleTableModelChangeEvent*) override {}

 private:
  using Shape = std::tuple<DateTime, int, int>;

  // Marked const with mutable members so the const cell() can reset the cache.
  void forgetCells() const {
    for (const auto& [place, id] : cells_) QAccessible::deleteAccessibleInterface(id);
    cells_.clear();
  }

  // The -1 counts can never equal a real row or column count, so the first call to cell() always
  // records the real shape.
  mutable Shape shape_{DateTime(DateTime::kInvalid, 0), -1, -1};
  mutable std::map<std::pair<int, int>, QAccessible::Id> cells_;
};

QWindow* SheetCell::window() const { return table_.window(); }
QAccessibleInterface* SheetCell::parent() const { return &table_; }
QAccessibleInterface* SheetCell::table() const { return &table_; }
QString SheetCell::text(QAccessible::Text t) const {
  // Only the name carries text; every other kind is empty.
  return t == QAccessible::Name ? table_.cellText(row_, column_) : QString();
}
QRect SheetCell::rect() const { return table_.cellRect(row_, column_); }
QList<QAccessibleInterface*> SheetCell::columnHeaderCells() const {
  // A heading cell has no header of its own. Any other cell points to its column's heading,
  // fetched through cell() so the same cached interface is reused.
  return row_ < 0 ? QList<QAccessibleInterface*>{} : QList<QAccessibleInterface*>{table_.cell(-1, column_)};
}

// Qt passes the class name from the meta-object, namespace included. Any other class gets nullptr,
// so Qt goes on to its other factories.
QAccessibleInterface* sheetFactory(const QString& className, QObject* object) {
  if (className != QLatin1String("pelnor::CViewSheet")) return nullptr;
  return new SheetTable(static_cast<CViewSheet*>(object));
}

}  // namespace

void installSheetAccessibility() { QAccessible::installFactory(sheetFactory); }

}  // namespace pelnor

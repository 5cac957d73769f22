// The device overview in the window (機器一覧): one row per registered device for a month,
// a filter box, sorting by any column from the header or the keyboard, Enter or a double
// click to open a device's month, and the rows' selection for printing in batch. The rows are
// built on a thread of its own and fill in as they come.
#pragma once

#include <QWidget>
#include <optional>
#include <vector>

#include "app/app_context.h"
#include "views/overview_print.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;

namespace pelnor {

class OverviewLoader;
class OverviewModel;

// The object names tests and screen readers find the parts by.
inline constexpr const char* kOverviewTableName = "overviewTable";
inline constexpr const char* kOverviewFilterName = "overviewFilter";
inline constexpr const char* kOverviewSortName = "overviewSort";
inline constexpr const char* kOverviewBatchName = "overviewBatchPrint";

class COverviewView : public QWidget {
  Q_OBJECT

 public:
  explicit COverviewView(AppContext& app, QWidget* parent = nullptr);
  ~COverviewView() override;

  // Builds the rows anew for the month; without one, for the month chosen last, or the
  // newest month any device has readings in when none was chosen.
  // The current row's device stays current when it comes again.
  void load(std::optional<DateTime> month = std::nullopt);
  // The newest month again, as for another data location.
  void loadNewest();
  // After the data changed: at once when shown, else when next shown.
  void refresh();
  // The month of the rows; invalid until it is known.
  const DateTime& month() const { return month_; }
  bool loading() const;

  bool hasSelection() const;
  // The devices of the selected rows, in ID order.
  std::vector<int32_t> selectedDevices() const;
  // The device of the current row.
  std::optional<int32_t> currentDevice() const;
  // Makes the device's row the current one, when it is shown.
  void selectDevice(int32_t deviceId);
  int shownRowCount() const;
  // The rows shown, in the order shown, as a printed list.
  OverviewPrintout printout() const;
  // The rows shown, in the order shown, as a CSV file's bytes (cp932, CR LF).
  std::string csvBytes() const;

  QTableView& table() const { return *table_; }
  QLineEdit& filterBox() const { return *filter_; }
  QComboBox& sortSelector() const { return *sortColumn_; }

 Q_SIGNALS:
  // The month the rows are of is known (before its rows come).
  void monthChosen(const DateTime& month);
  // All rows are there.
  void loaded();
  void openRequested(int32_t deviceId);
  void batchPrintRequested();
  void selectionChanged();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The row that was current before the overview was hidden is current again.
  void restoreCurrentRow();
  void loadIfWaiting();
  // The table's model, headings and sorting, made with the first rows: measuring twelve
  // Japanese headings would cost the window's first picture a tenth of its time.
  void attachTable();
  std::vector<const OverviewLine*> shownLines() const;
  void updateCount();
  void showContextMenu(const QPoint& at);
  void sortBy(int column, Qt::SortOrder order);

  AppContext& app_;
  OverviewModel* model_;
  QSortFilterProxyModel* proxy_;
  OverviewLoader* loader_;
  QTableView* table_;
  QLineEdit* filter_;
  QComboBox* sortColumn_;
  QCheckBox* descending_;
  QLabel* count_;
  QPushButton* batch_;
  DateTime month_{DateTime::kInvalid, 0};
  std::optional<DateTime> chosenMonth_;  // the user's choice; empty: the newest
  bool loadWhenShown_ = true;
  bool tableAttached_ = false;
  std::optional<int32_t> keepCurrent_;  // made current when its row comes
  int expectedRows_ = 0;
};

}  // namespace pelnor

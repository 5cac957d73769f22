/*
 * Shows the device overview: an OverviewLoader reads rows in the background and hands them in
 * batches to an OverviewModel, which the QTableView sees through a sorting and filtering proxy.
 * Rows are read only while the view is visible. Hiding stops the loader and sets loadWhenShown_,
 * and loading resumes on the next paint of the table's viewport or 200 ms after showing, whichever
 * comes first. The current device is kept in keepCurrent_ across reloads and hiding and is put
 * back once its row exists. The table gets its model on the first load, not at construction. The
 * selection drives batch printing; the printout and the CSV take the rows as shown, in shown
 * order.
 */
#include "app/view_overview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>

#include "ui/input_label.h"
#include "ui/overview_loader.h"
#include "ui/overview_model.h"

namespace pelnor {

namespace {

// The longest wait after showing before loading starts, when no viewport paint comes first.
constexpr std::chrono::milliseconds kLoadAfterShownAtLatest{200};

// The widest text a column usually holds, which its starting width fits.
const char* const kWidestCell[kOverviewColumnCount] = {
    "00000",  "株式会社お客さま名称", "2026/12/31 23:30", "99999", "12/31 23:30", "99999",
    "2026/12", "99999",               "999.9",            "9999999", "9999",      "新記録・契約超過"};

// Down in the filter box goes on to the rows.
class FilterKeys : public QObject {
 public:
  FilterKeys(QWidget* rows, QObject* parent) : QObject(parent), rows_(rows) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    // Any other event passes on, so the filter box keeps its other keys. Down moves the focus to
    // the table and is consumed.
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Down) return false;
    rows_->setFocus(Qt::TabFocusReason);
    return true;
  }

 private:
  QWidget* rows_;
};

}  // namespace

COverviewView::COverviewView(AppContext& app, QWidget* parent)
    : QWidget(parent),
      app_(app),
      model_(new OverviewModel(this)),
      proxy_(new QSortFilterProxyModel(this)),
      table_(new QTableView(this)),
      filter_(new QLineEdit(this)),
      sortColumn_(new QComboBox(this)),
      descending_(new QCheckBox("降順(&E)", this)),
      count_(new QLabel(this)),
      batch_(new QPushButton("月次報告書を一括印刷(&B)...", this)) {
  setObjectName("COverviewView");
  setAccessibleName("機器一覧");
  // The callbacks arrive in turn: once when the month and device count are known, then once per
  // batch of lines, then at the end.
  loader_ = new OverviewLoader(
      {[this](const DateTime& month, int devices) {
         month_ = month;
         // This replaces the estimate that load() made from the registry snapshot.
         expectedRows_ = devices;
         model_->reserve(devices);
         setAccessibleDescription(overviewTitle(month));
         Q_EMIT monthChosen(month);
       },
       [this](std::vector<OverviewLine> lines) {
         model_->append(std::move(lines));
         // The kept device becomes current as soon as its row arrives, and is then forgotten so
         // that later batches do not move the current row again.
         if (keepCurrent_ && model_->rowOf(*keepCurrent_) >= 0) {
           selectDevice(*keepCurrent_);
           keepCurrent_.reset();
         }
         updateCount();
       },
       [this] {
         updateCount();
         Q_EMIT loaded();
       }},
      this);

  proxy_->setSourceModel(model_);
  proxy_->setSortRole(OverviewModel::kSortRole);
  proxy_->setFilterRole(OverviewModel::kFilterRole);
  proxy_->setFilterCaseSensitivity(Qt::CaseInsensitive);
  table_->setObjectName(kOverviewTableName);
  table_->setAccessibleName("機器一覧の表");
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setTabKeyNavigation(false);
  table_->setAlternatingRowColors(true);
  table_->setWordWrap(false);
  table_->setContextMenuPolicy(Qt::CustomContextMenu);
  table_->verticalHeader()->hide();
  // Every row as high as the font: no row is measured, however many there are.
  table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // The six pixels are spacing around the text line.
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);

  filter_->setObjectName(kOverviewFilterName);
  filter_->setPlaceholderText("機器IDまたはお客さま名称");
  filter_->setMinimumWidth(filter_->fontMetrics().horizontalAdvance(QStringLiteral("機器IDまたは")));
  // Parented to the filter box, so the key filter is deleted with it.
  filter_->installEventFilter(new FilterKeys(table_, filter_));
  sortColumn_->setObjectName(kOverviewSortName);
  // The combo's items follow the column order, so its index is used as a column number by sortBy
  // and by the sort indicator's handler.
  for (OverviewColumn column : kOverviewColumns) sortColumn_->addItem(QString::fromUtf8(overviewHeading(column)));
  // Narrow windows keep the whole bar: the selector shows as much of a long heading as fits.
  sortColumn_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  sortColumn_->setMinimumContentsLength(8);
  batch_->setObjectName(kOverviewBatchName);
  batch_->setEnabled(false);
  count_->setObjectName("overviewCount");

  auto* bar = new QHBoxLayout;
  bar->addWidget(inputLabel("絞り込み(&F)：", filter_, this));
  bar->addWidget(filter_, 2);
  bar->addSpacing(12);
  bar->addWidget(inputLabel("並べ替え(&O)：", sortColumn_, this));
  bar->addWidget(sortColumn_);
  bar->addWidget(descending_);
  bar->addSpacing(12);
  bar->addWidget(count_, 1);
  bar->addWidget(batch_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 0);
  layout->addLayout(bar);
  layout->addWidget(table_, 1);

  connect(filter_, &QLineEdit::textChanged, this, [this](const QString& text) {
    // Fixed-string match on the filter role, without case and with surrounding spaces trimmed. The
    // count then reports shown against all rows.
    proxy_->setFilterFixedString(text.trimmed());
    updateCount();
  });
  // activated fires only on the user's choice, so setting the index from the header's sort
  // indicator does not sort again.
  connect(sortColumn_, &QComboBox::activated, this,
          [this](int column) { sortBy(column, descending_->isChecked() ? Qt::DescendingOrder : Qt::AscendingOrder); });
  connect(descending_, &QCheckBox::clicked, this, [this](bool down) {
    sortBy(sortColumn_->currentIndex(), down ? Qt::DescendingOrder : Qt::AscendingOrder);
  });
  connect(table_, &QTableView::activated, this, [this](const QModelIndex& index) {
    if (!index.isValid()) return;
    // The proxy index is mapped back first, because sorted and filtered rows are numbered
    // differently from the model's.
    Q_EMIT openRequested(model_->line(proxy_->mapToSource(index).row()).row.deviceId);
  });
  // The viewport's paint events reach eventFilter, where they start a waiting load.
  table_->viewport()->installEventFilter(this);
  connect(table_, &QWidget::customContextMenuRequested, this, &COverviewView::showContextMenu);
  connect(batch_, &QPushButton::clicked, this, &COverviewView::batchPrintRequested);
  updateCount();
}

void COverviewView::attachTable() {
  // Runs once, on the first load, so a never-loaded overview has no model attached.
  if (tableAttached_) return;
  tableAttached_ = true;
  table_->setModel(proxy_);
  table_->horizontalHeader()->setSectionsClickable(true);
  table_->horizontalHeader()->setSortIndicatorShown(true);
  table_->horizontalHeader()->setHighlightSections(false);
  // A wide window gives its room to the names, which are cut first.
  table_->horizontalHeader()->setSectionResizeMode(static_cast<int>(OverviewColumn::CustomerName),
                                                   QHeaderView::Stretch);
  const QFontMetrics cells = table_->fontMetrics();
  const QFontMetrics headings = table_->horizontalHeader()->fontMetrics();
  // The padding is three average character widths. Say a cell measures 80 px, a heading 60 px and
  // the padding 21 px: max(80, 81) = 81, plus 21 gives a width of 102.
  const int padding = 3 * cells.averageCharWidth();
  for (OverviewColumn column : kOverviewColumns) {
    const int c = static_cast<int>(column);
    // The heading with room for the sort arrow.
    const int width = std::max(cells.horizontalAdvance(QString::fromUtf8(kWidestCell[c])),
                               headings.horizontalAdvance(QString::fromUtf8(overviewHeading(column))) + padding);
    table_->setColumnWidth(c, width + padding);
  }
  filter_->setClearButtonEnabled(true);
  table_->setSortingEnabled(true);
  // Starts sorted by the first column, ascending.
  table_->sortByColumn(0, Qt::AscendingOrder);
  // A click on a heading updates the combo and the checkbox so they match the table's sort.
  connect(table_->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
          [this](int column, Qt::SortOrder order) {
            sortColumn_->setCurrentIndex(column);
            descending_->setChecked(order == Qt::DescendingOrder);
          });
  // The selection model exists only after setModel, which is why this connection is made here.
  connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    batch_->setEnabled(hasSelection());
    Q_EMIT selectionChanged();
  });
}

// The loader is stopped before the view's members are destroyed.
COverviewView::~COverviewView() { loader_->stop(); }

void COverviewView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Runs before anything else; it does nothing while a load is still waiting.
  restoreCurrentRow();
  if (!loadWhenShown_) return;
  // The rows are read once the rows' place has been painted (or soon, if it never is), so
  // that the window's first picture waits for none of them.
  QTimer::singleShot(kLoadAfterShownAtLatest, this, [this] { loadIfWaiting(); });
}

void COverviewView::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // A screen reader takes the table's current cell for the focus even while it is hidden:
  // the current row is kept aside until the overview is shown again.
  if (const std::optional<int32_t> current = currentDevice()) {
    keepCurrent_ = current;
    // Clears only the current index; the selection is left alone.
    table_->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
  }
  // Rows not yet read wait until the overview is shown again: meanwhile the files are the
  // other views' and the printing's.
  if (loader_->running()) {
    loader_->stop();
    loadWhenShown_ = true;
    updateCount();
  }
}

bool COverviewView::eventFilter(QObject* watched, QEvent* event) {
  // A zero delay starts the load after this paint has finished. Several paints may queue calls,
  // but loadIfWaiting clears the flag on the first, so only one load runs.
  if (watched == table_->viewport() && event->type() == QEvent::Paint && loadWhenShown_)
    QTimer::singleShot(0, this, [this] { loadIfWaiting(); });
  return QWidget::eventFilter(watched, event);
}

void COverviewView::restoreCurrentRow() {
  // Nothing is restored if no device is kept, if a load is still waiting, or if the device's row
  // has not arrived.
  if (!keepCurrent_ || loadWhenShown_ || model_->rowOf(*keepCurrent_) < 0) return;
  // A row hidden by the filter maps to an invalid index; the kept device is dropped in that case
  // too.
  const QModelIndex index = proxy_->mapFromSource(model_->index(model_->rowOf(*keepCurrent_), 0));
  keepCurrent_.reset();
  // The selection, which batch printing uses, stays as it was.
  if (index.isValid()) table_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
}

void COverviewView::loadIfWaiting() {
  if (loadWhenShown_ && isVisible()) load();
}

// Without a month, the previously chosen month (or none) is used again.
void COverviewView::load(std::optional<DateTime> month) {
  // The table must show the proxy before rows arrive.
  attachTable();
  loadWhenShown_ = false;
  if (month) chosenMonth_ = month->firstOfMonth();
  // Taken before the model is cleared, since the current index disappears with the rows.
  if (const std::optional<int32_t> current = currentDevice()) keepCurrent_ = current;
  // The old run is stopped before clearing, so none of its batches lands in the new model.
  loader_->stop();
  model_->clear();
  OverviewLoader::Job job{app_.location.root(), app_.registry.snapshot(), app_.settings.deviceDefaults(),
                          chosenMonth_, {}};
  job.options.today = DateTime::now();
  job.options.staleDays = app_.settings.notCollectedDays;
  expectedRows_ = static_cast<int>(job.devices->size());
  loader_->start(std::move(job));
  updateCount();
}

void COverviewView::loadNewest() {
  // Unlike refresh, this forgets both the chosen month and the current device.
  chosenMonth_.reset();
  keepCurrent_.reset();
  if (isVisible()) {
    load();
  } else {
    loadWhenShown_ = true;
  }
}

void COverviewView::refresh() {
  if (isVisible()) {
    load();
  } else {
    loadWhenShown_ = true;
  }
}

bool COverviewView::loading() const { return loader_->running(); }

std::vector<int32_t> COverviewView::selectedDevices() const {
  std::vector<int32_t> ids;
  // Without a selection model, before the first load, the list is empty.
  if (!hasSelection()) return ids;
  for (const QModelIndex& index : table_->selectionModel()->selectedRows())
    ids.push_back(model_->line(proxy_->mapToSource(index).row()).row.deviceId);
  // Sorted by device id, not in the order the rows are shown.
  std::sort(ids.begin(), ids.end());
  return ids;
}

bool COverviewView::hasSelection() const {
  return table_->selectionModel() && table_->selectionModel()->hasSelection();
}

std::optional<int32_t> COverviewView::currentDevice() const {
  // An invalid current index maps to an invalid source index, giving no device.
  const QModelIndex index = proxy_->mapToSource(table_->currentIndex());
  if (!index.isValid()) return std::nullopt;
  return model_->line(index.row()).row.deviceId;
}

void COverviewView::selectDevice(int32_t deviceId) {
  const int row = model_->rowOf(deviceId);
  if (row < 0) return;
  const QModelIndex index = proxy_->mapFromSource(model_->index(row, 0));
  // A device hidden by the filter has no proxy index and is not selected.
  if (!index.isValid()) return;
  table_->setCurrentIndex(index);
  table_->scrollTo(index);
}

int COverviewView::shownRowCount() const { return proxy_->rowCount(); }

OverviewPrintout COverviewView::printout() const {
  OverviewPrintout out;
  out.title = overviewTitle(month_);
  const CalendarFields today = DateTime::now().fields();
  // The date is padded to four, two and two digits with zeros.
  out.printedOn = QStringLiteral("%1/%2/%3")
                      .arg(today.year, 4, 10, QLatin1Char('0'))
                      .arg(today.month, 2, 10, QLatin1Char('0'))
                      .arg(today.day, 2, 10, QLatin1Char('0'));
  out.lines = shownLines();
  return out;
}

std::string COverviewView::csvBytes() const {
  std::vector<OverviewRow> rows;
  for (const OverviewLine* line : shownLines()) rows.push_back(line->row);
  return overviewCsvBytes(rows);
}

// The pointers follow the proxy's order, so the filter and sort apply to the printout and the CSV.
std::vector<const OverviewLine*> COverviewView::shownLines() const {
  std::vector<const OverviewLine*> lines;
  lines.reserve(static_cast<std::size_t>(proxy_->rowCount()));
  for (int r = 0; r < proxy_->rowCount(); ++r)
    lines.push_back(&model_->line(proxy_->mapToSource(proxy_->index(r, 0)).row()));
  return lines;
}

void COverviewView::updateCount() {
  const int all = model_->rowCount(), shown = proxy_->rowCount();
  // With 120 rows and 30 shown, this reads "30 / 120 台". While loading, the rows read so far and
  // the expected total are added.
  QString text = shown == all ? QStringLiteral("%1 台").arg(all) : QStringLiteral("%1 / %2 台").arg(shown).arg(all);
  if (loader_->running()) text += QStringLiteral("（読み込み中 %1 / %2）").arg(all).arg(expectedRows_);
  count_->setText(text);
}

void COverviewView::sortBy(int column, Qt::SortOrder order) {
  // The combo reports -1 when nothing is chosen, and that case leaves the sort unchanged.
  if (column < 0) return;
  table_->sortByColumn(column, order);
}

void COverviewView::showContextMenu(const QPoint& at) {
  const QModelIndex index = table_->indexAt(at);
  QMenu menu(this);
  QAction* open = menu.addAction("グラフで開く(&O)");
  open->setEnabled(index.isValid());
  QAction* batch = menu.addAction("月次報告書を一括印刷(&B)...");
  batch->setEnabled(hasSelection());
  QAction* chosen = menu.exec(table_->viewport()->mapToGlobal(at));
  if (chosen == open) {
    // Re-emitting the table's activated signal lets the same handler open the device as a
    // double-click or Enter would.
    Q_EMIT table_->activated(index);
  } else if (chosen == batch) {
    Q_EMIT batchPrintRequested();
  }
}

}  // namespace pelnor

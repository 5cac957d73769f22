// The device overview as a user meets it: the first display when there are devices, rows
// sorted and filtered, Enter or a double click opening a device's month, the month chosen in
// the date selector, F5 showing what another program wrote, the printed list and the CSV.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <functional>

#include "app/frame_switch_wnd.h"
#include "app/view_overview.h"
#include "data/text.h"
#include "gui_fixture.h"
#include "ui/overview_model.h"
#include "views/overview_print.h"

namespace pelnor {
namespace {

using namespace test;

// Fixture with devices 7, 12 and 30 in one folder. Device 7 has January and February data, device
// 12 has February's 1 and 2, and device 30 has February 9. The sort test's peak order of 500, 1000
// and 3000 pulses shows which call stored which device.
class OverviewTest : public GuiTest {
 protected:
  // Everything is written before open(), so the window's first display already finds devices and
  // chooses the overview.
  void SetUp() override {
    registerDevice(7, "鈴木商店");
    registerDevice(30, "山本工場");
    // Device 12 is not registered here, so it must already be in the stored registry; rename
    // asserts that it is found.
    rename(12, "山田ビル");
    storeMonthOf(7, 2024, 1, {3}, 800);
    storeMonthOf(7, 2024, 2, {1}, 500);
    storeMonth(2024, 2, {1, 2}, 1000);
    storeMonthOf(30, 2024, 2, {9}, 3000);
    open();
    // A null overview would mean the start chose the graph, as it does without devices.
    ASSERT_NE(view(), nullptr);
    // The overview loads its month apart from opening, so every test starts by waiting for a valid
    // month with loading finished.
    waitLoaded();
  }

  // Edits the stored registry directly through a second DeviceRegistry (load, change the name,
  // save). It is called before open(), so the window reads the new name.
  void rename(int32_t deviceId, const char* name) {
    DeviceRegistry registry;
    ASSERT_TRUE(registry.load(dir.path(), app.storage));
    DeviceRecord device;
    ASSERT_TRUE(registry.find(deviceId, device));
    device.customerName = name;
    registry.put(device);
    ASSERT_TRUE(registry.save(dir.path(), app.storage));
  }

  COverviewView* view() const { return frame->overview(); }
  QTableView& table() const { return view()->table(); }
  void waitLoaded() {
    // Waits up to ten seconds, then fails the test rather than reading a half-loaded table.
    ASSERT_TRUE(QTest::qWaitFor([this] { return view()->month().isValid() && !view()->loading(); }, 10000));
  }
  // The shown rows' cells of a column, top to bottom.
  QStringList column(OverviewColumn c) const {
    QStringList cells;
    // Reads through the table's own model, so the rows and their order are those left after
    // sorting and filtering.
    for (int r = 0; r < table().model()->rowCount(); ++r)
      cells << table().model()->index(r, static_cast<int>(c)).data().toString();
    return cells;
  }
  QStringList ids() const { return column(OverviewColumn::DeviceId); }
  void clickHeader(OverviewColumn c) {
    QHeaderView* header = table().horizontalHeader();
    // Clicks the section's middle in viewport coordinates, so the header's own click handling does
    // the sorting.
    const int x = header->sectionViewportPosition(static_cast<int>(c)) + header->sectionSize(static_cast<int>(c)) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
  }
};

TEST_F(OverviewTest, TheFirstDisplayWithDevicesShowsTheNewestMonthInIdOrder) {
  EXPECT_EQ(doc.viewKind(), ViewKind::Overview);
  EXPECT_EQ(frame->switchFrame().currentWidget(), view());
  EXPECT_TRUE(frame->action(cmd::kOverview)->isChecked());
  EXPECT_EQ(view()->month(), DateTime::fromFields(2024, 2, 1));
  // Ids in numeric order: 7, 12, 30.
  EXPECT_EQ(ids(), QStringList({"7", "12", "30"}));
  EXPECT_EQ(column(OverviewColumn::CustomerName), QStringList({"鈴木商店", "山田ビル", "山本工場"}));
  // The date selector offers months, the kinds stay as they are until the overview leaves.
  PeriodBar& bar = frame->periodBar();
  EXPECT_EQ(bar.dateSelector().currentText(), "2024年 2月");
  EXPECT_TRUE(bar.dateSelector().isEnabled());
  // The kind selector has no meaning for a list of devices, so it is disabled while the overview
  // is shown.
  EXPECT_FALSE(bar.kindSelector().isEnabled());
  // Row 2 is device 30, whose only stored day is 9 February.
  EXPECT_EQ(column(OverviewColumn::PeakTime)[2], "02/09 10:00");
}

TEST_F(OverviewTest, RowsSortByAnyColumnFromTheHeaderOrTheKeyboard) {
  // The first click sorts ascending and the second reverses it.
  clickHeader(OverviewColumn::PeakKw);
  EXPECT_EQ(ids(), QStringList({"7", "12", "30"})) << "ascending peaks: 500, 1000, 3000 pulses";
  clickHeader(OverviewColumn::PeakKw);
  EXPECT_EQ(ids(), QStringList({"30", "12", "7"}));
  EXPECT_EQ(view()->sortSelector().currentIndex(), static_cast<int>(OverviewColumn::PeakKw))
      << "the keyboard's selector follows the header";

  // The keyboard: the sort selector, then 降順.
  QComboBox& sort = view()->sortSelector();
  sort.setFocus();
  // Starting one entry before the name column and pressing Down lets the combo box's own key
  // handling change the sort.
  sort.setCurrentIndex(static_cast<int>(OverviewColumn::CustomerName) - 1);
  QTest::keyClick(&sort, Qt::Key_Down);
  ASSERT_EQ(sort.currentIndex(), static_cast<int>(OverviewColumn::CustomerName));
  EXPECT_EQ(table().horizontalHeader()->sortIndicatorSection(), static_cast<int>(OverviewColumn::CustomerName));
  // Descending still: names in descending order of their text.
  QStringList names = column(OverviewColumn::CustomerName);
  QStringList sorted = names;
  std::sort(sorted.begin(), sorted.end(), std::greater<>());
  EXPECT_EQ(names, sorted);

  // A number sorts as a number: 12 before 7 would be text order.
  sort.setCurrentIndex(1);
  QTest::keyClick(&sort, Qt::Key_Up);
  // The first QCheckBox found under the view is taken to be the 降順 box.
  auto* descending = view()->findChild<QCheckBox*>();
  ASSERT_NE(descending, nullptr);
  // Unchecked only if set, so the order ends ascending whatever state the earlier steps left.
  if (descending->isChecked()) descending->click();
  EXPECT_EQ(ids(), QStringList({"7", "12", "30"}));
}

TEST_F(OverviewTest, TheFilterMatchesIdOrNameAsTheUserTypes) {
  struct Case {
    const char* typed;
    QStringList shown;
  };
  // Matches are substrings of the id or the name. "3" finds only 30, and "1" finds only 12, not 7
  // or 30. An empty filter shows every row, and a text matching nothing shows none.
  const Case cases[] = {
      {"山", {"12", "30"}},
      {"山本", {"30"}},
      {"3", {"30"}},
      {"1", {"12"}},
      {"ビル", {"12"}},
      {"", {"7", "12", "30"}},
      {"該当なし", {}},
  };
  QLineEdit& filter = view()->filterBox();
  for (const Case& c : cases) {
    // Cleared first so one case's text does not add to the next.
    filter.clear();
    // Typed key by key (QTest's key clicks know ASCII only).
    for (const QChar ch : QString::fromUtf8(c.typed)) {
      // A key event whose text carries the character, with no key code, makes the line edit insert
      // that character as if it were typed.
      QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(&filter, &key);
    }
    EXPECT_EQ(ids(), c.shown) << c.typed;
  }
}

TEST_F(OverviewTest, EnterOrADoubleClickOpensTheDevicesMonthInTheGraph) {
  // Each pass first returns to the overview, since the previous pass left it for the graph.
  for (const bool doubleClick : {false, true}) {
    SCOPED_TRACE(doubleClick ? "double click" : "Enter");
    frame->action(cmd::kOverview)->trigger();
    ASSERT_EQ(doc.viewKind(), ViewKind::Overview);
    waitLoaded();
    // In id order row 2 is device 30.
    const QModelIndex row = table().model()->index(2, 1);  // device 30
    table().setFocus();
    table().setCurrentIndex(row);
    if (doubleClick) {
      // As a mouse sends it: a click, then the second press as a double click.
      const QPoint at = table().visualRect(row).center();
      // A real double click arrives as a click followed by a double-click press, so both are sent.
      QTest::mouseClick(table().viewport(), Qt::LeftButton, {}, at);
      QTest::mouseDClick(table().viewport(), Qt::LeftButton, {}, at);
    } else {
      QTest::keyClick(&table(), Qt::Key_Return);
    }
    EXPECT_EQ(doc.viewKind(), ViewKind::Graph);
    EXPECT_EQ(frame->switchFrame().currentWidget()->objectName(), "CViewGraph");
    EXPECT_EQ(app.history.device.deviceId, 30);
    EXPECT_EQ(frame->periodBar().period(), Period::Month);
    EXPECT_EQ(frame->periodBar().dateSelector().currentText(), "2024年 2月");
    EXPECT_TRUE(frame->periodBar().kindSelector().isEnabled());
    EXPECT_EQ(doc.display().period, Period::Month);
    // The past-data display now starts from that device and month.
    EXPECT_EQ(app.pastDevicePosition, app.registry.positionOf(30));
    EXPECT_EQ(app.pastMonth, DateTime::fromFields(2024, 2, 1));
  }
}

TEST_F(OverviewTest, TheDateSelectorChoosesAnotherMonth) {
  QComboBox& dates = frame->periodBar().dateSelector();
  // findText gives -1 when the month is not offered, which the assert catches.
  const int january = dates.findText("2024年 1月");
  ASSERT_GE(january, 0);
  dates.setCurrentIndex(january);
  // setCurrentIndex does not emit activated, which Qt sends only for user choices, so it is
  // emitted by hand.
  Q_EMIT dates.activated(january);
  waitLoaded();
  EXPECT_EQ(view()->month(), DateTime::fromFields(2024, 1, 1));
  // In January only device 7 has data, on the 3rd; the other rows' peak times are empty.
  EXPECT_EQ(column(OverviewColumn::PeakTime), QStringList({"01/03 10:00", "", ""}));
  // The arrow keys page months as they page the other views' periods.
  frame->action(cmd::kNextDate)->trigger();
  waitLoaded();
  EXPECT_EQ(view()->month(), DateTime::fromFields(2024, 2, 1));
}

TEST_F(OverviewTest, F5ShowsWhatAnotherProgramWroteMeanwhile) {
  // Another program registers a device and stores a higher peak for device 12.
  registerDevice(55, "新規");
  storeMonthOf(55, 2024, 2, {20}, 700);
  storeMonth(2024, 2, {1, 2, 3}, 9000);
  // Row 1 is device 12, whose row must stay current through the refresh.
  table().setCurrentIndex(table().model()->index(1, 0));  // device 12 stays current
  ASSERT_EQ(frame->action(cmd::kRefresh)->shortcut(), QKeySequence(Qt::Key_F5));
  frame->action(cmd::kRefresh)->trigger();
  waitLoaded();
  EXPECT_EQ(ids(), QStringList({"7", "12", "30", "55"}));
  EXPECT_EQ(column(OverviewColumn::PeakTime)[1], "02/01 10:00");
  // Compares the sort role's raw numbers rather than display text: 9000 pulses for device 12
  // against 3000 for device 30.
  EXPECT_GT(table().model()->index(1, static_cast<int>(OverviewColumn::PeakKw)).data(OverviewModel::kSortRole).toDouble(),
            table().model()->index(2, static_cast<int>(OverviewColumn::PeakKw)).data(OverviewModel::kSortRole).toDouble())
      << "9000 pulses now above device 30's 3000";
  EXPECT_EQ(view()->currentDevice(), 12);
  // Device 55 is found in the application's registry, so the refresh reloaded it from storage.
  EXPECT_GE(app.registry.positionOf(55), 0) << "the window's devices are the stored ones again";
}

TEST_F(OverviewTest, LeavingTheOverviewGivesTheSelectorsBackToTheLoadedPeriods) {
  // The graph's loaded periods are recorded here, to be compared once the overview has come and
  // gone.
  frame->showPastData(12, DateTime::fromFields(2024, 2, 1), 2);
  ASSERT_EQ(doc.viewKind(), ViewKind::Graph);
  frame->periodBar().dateSelector().setCurrentIndex(3);
  Q_EMIT frame->periodBar().dateSelector().activated(3);
  const QString shown = frame->periodBar().dateSelector().currentText();
  const int periods = frame->periodBar().dateSelector().count();
  frame->action(cmd::kOverview)->trigger();
  waitLoaded();
  // In the overview the scale selector and commands for the loaded periods are disabled.
  EXPECT_FALSE(frame->periodBar().scaleSelector().isEnabled());
  EXPECT_FALSE(frame->action(cmd::kVctChange)->isEnabled()) << "a loaded-period command";
  // Leaving for the table must give the date selector back its period list and its choice.
  frame->action(cmd::kSheet)->trigger();
  EXPECT_EQ(frame->periodBar().dateSelector().count(), periods);
  EXPECT_EQ(frame->periodBar().dateSelector().currentText(), shown);
  EXPECT_TRUE(frame->periodBar().kindSelector().isEnabled());
}

// A screen reader takes a table's current cell for the focus even while the table is
// hidden: the hidden overview has none, and its row is current again when it is shown.
TEST_F(OverviewTest, TheHiddenOverviewHasNoCurrentCellAndGetsItsRowBack) {
  QItemSelectionModel& selection = *table().selectionModel();
  // Row 0 is selected and row 2 made current, also selected: the selection is devices 7 and 30,
  // and the current row is 30.
  selection.select(table().model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  selection.setCurrentIndex(table().model()->index(2, 0),
                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
  ASSERT_EQ(view()->currentDevice(), 30);
  frame->showPastData(12, DateTime::fromFields(2024, 2, 1), 2);
  ASSERT_FALSE(view()->isVisible());
  // Hidden, the table has no current index at all.
  EXPECT_FALSE(table().currentIndex().isValid());
  EXPECT_EQ(view()->selectedDevices(), (std::vector<int32_t>{7, 30})) << "the selection stays";
  frame->action(cmd::kOverview)->trigger();
  waitLoaded();
  // The current row is restored from what the view kept, not from the table.
  EXPECT_EQ(view()->currentDevice(), 30);
}

TEST_F(OverviewTest, ThePrintedListAndTheCsvHoldTheShownRowsInTheirOrder) {
  clickHeader(OverviewColumn::PeakKw);
  // After two clicks the peaks are descending: 30, 12, 7.
  clickHeader(OverviewColumn::PeakKw);  // 30, 12, 7
  const std::string csv = view()->csvBytes();
  // The CSV bytes are cp932, so they are converted to UTF-8 before searching for Japanese text.
  const std::string text = cp932ToUtf8(csv);
  // rfind from position 0 returning 0 is a prefix test.
  EXPECT_EQ(text.rfind("機器ID, お客さま名称, 最終データ, ", 0), 0u) << "the headings first";
  const auto at = [&](const char* s) { return text.find(s); };
  // Each data row follows a CR LF. Asserting device 7's row first keeps the npos results out of
  // the comparisons below.
  ASSERT_NE(at("\r\n7, 鈴木商店, "), std::string::npos);
  EXPECT_LT(at("\r\n30, 山本工場, "), at("\r\n12, 山田ビル, "));
  EXPECT_LT(at("\r\n12, 山田ビル, "), at("\r\n7, 鈴木商店, "));
  // Checks every LF in the raw bytes. n - 1 is valid because the headings come first, so no LF
  // sits at position 0.
  for (std::size_t n = csv.find('\n'); n != std::string::npos; n = csv.find('\n', n + 1))
    ASSERT_EQ(csv[n - 1], '\r') << "CR LF line ends";

  // The printout's lines follow the shown order, so its first line is device 30.
  const OverviewPrintout printout = view()->printout();
  ASSERT_EQ(printout.lines.size(), 3u);
  EXPECT_EQ(printout.lines.front()->row.deviceId, 30);
  EXPECT_EQ(printout.title, "機器一覧　2024年 2月");
}

TEST_F(OverviewTest, ViewModeShowsTheOtherFoldersDevices) {
  // A separate folder holding only device 77 and no month data.
  TempDir other;
  DeviceRegistry registry;
  DeviceRecord device = DeviceRecord::makeNew({});
  device.deviceId = 77;
  device.customerName = "別の場所";
  registry.put(device);
  ASSERT_TRUE(registry.save(other.path(), app.storage));
  app.location.choose(other.path().string(), false, app.reporter);
  app.registry.load(app.location.root(), app.storage);
  // The reloaded hint makes the overview read the newly chosen folder's devices.
  Q_EMIT doc.updated(CPelnorDoc::kHintReloaded);
  waitLoaded();
  EXPECT_EQ(ids(), QStringList({"77"}));
  // With no month data the device is marked 未収集.
  EXPECT_EQ(column(OverviewColumn::Marks), QStringList({"未収集"})) << "never collected";
  EXPECT_FALSE(std::filesystem::exists(other.path() / "DATA")) << "the overview only reads";
}

// A start without devices stays as it always was: the graph first.
TEST_F(GuiTest, AStartWithoutDevicesShowsTheGraph) {
  // Without the master file there are no devices, and reopening starts with the graph.
  std::filesystem::remove(dir.path() / kMasterFileName);
  open();
  EXPECT_EQ(doc.viewKind(), ViewKind::Graph);
  EXPECT_EQ(frame->overview(), nullptr) << "not even made";
  EXPECT_FALSE(frame->action(cmd::kOverview)->isChecked());
}

// A list longer than a page goes on over as many pages as it needs, each with its headings.
TEST(OverviewPrint, AsManyA4PagesAsTheRowsNeed) {
  TempDir dir;
  const QString file = QString::fromStdString((dir.path() / "list.pdf").string());
  QPdfWriter pdf(file);
  pdf.setPageSize(QPageSize(QPageSize::A4));
  pdf.setResolution(300);
  pdf.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
  const QRect page(0, 0, pdf.width(), pdf.height());
  // The number of rows a page holds is derived from the page rectangle alone.
  const int perPage = overviewRowsPerPage(page);
  ASSERT_GT(perPage, 40) << "a useful list";
  std::vector<OverviewLine> lines;
  // 2 × perPage + 1 rows need three pages; for example, 50 per page gives 101 rows.
  for (int i = 0; i < 2 * perPage + 1; ++i) {
    OverviewRow row;
    row.deviceId = i + 1;
    row.customerName = "長い名前のお客さま株式会社第一工場";
    // All four marks on every row make the marks cell as wide as it can be.
    row.marks.add(OverviewMark::NewRecord);
    row.marks.add(OverviewMark::OverContract);
    row.marks.add(OverviewMark::NotCollected);
    row.marks.add(OverviewMark::Damaged);
    lines.push_back(overviewLine(row));
  }
  OverviewPrintout printout{"機器一覧　2024年 2月", "2024/03/01", {}};
  // printout.lines points into lines, which is complete before any pointer is taken, so no later
  // push_back moves the rows.
  for (const OverviewLine& l : lines) printout.lines.push_back(&l);
  EXPECT_EQ(overviewPageCount(page, printout.lines.size()), 3);
  EXPECT_EQ(overviewPageCount(page, 0), 1) << "an empty list prints its headings";
  ASSERT_TRUE(printOverview(pdf, printout));
  QFile written(file);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  const QByteArray bytes = written.readAll();
  // Latin-1 keeps the PDF bytes one to one. [^s] counts page objects but not the /Pages tree node.
  EXPECT_EQ(QString::fromLatin1(bytes).count(QRegularExpression("/Type\\s*/Page[^s]")), 3);
}

}  // namespace
}  // namespace pelnor

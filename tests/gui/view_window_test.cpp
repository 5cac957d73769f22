// The views inside the window: what stays and what is reset when the period changes.
#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <functional>

#include "app/frame_switch_wnd.h"
#include "app/least_size_canvas.h"
#include "app/view_analysis.h"
#include "app/view_graph.h"
#include "app/view_report.h"
#include "app/view_sheet.h"
#include "gui_fixture.h"
#include "views/report_data.h"

namespace pelnor {
namespace {

using namespace test;

class ViewWindowTest : public GuiTest {
 protected:
  void SetUp() override {
    storeMonth(2024, 1, {5, 6, 31}, 3000);
    open();
    frame->showPastData(12, DateTime::fromFields(2024, 1, 1), 1);
  }
  void trigger(int id) { frame->action(id)->trigger(); }
  void chooseDate(int index) {
    frame->periodBar().dateSelector().setCurrentIndex(index);
    Q_EMIT frame->periodBar().dateSelector().activated(index);
    QApplication::processEvents();
  }
  void chooseKind(int index) {
    frame->periodBar().kindSelector().setCurrentIndex(index);
    Q_EMIT frame->periodBar().kindSelector().activated(index);
    QApplication::processEvents();
  }
};

TEST_F(ViewWindowTest, ANewDateOrKindOpensTheTableAtTheTop) {
  trigger(cmd::kSheet);
  frame->resize(700, 500);  // the view above the least size the table draws at, its body overflowing
  QApplication::processEvents();
  auto* sheet = qobject_cast<CViewSheet*>(frame->switchFrame().currentWidget());
  ASSERT_NE(sheet, nullptr);
  sheet->repaint();  // painting finds the overflow
  QScrollBar* bar = sheet->scrollBar();
  ASSERT_TRUE(bar->isVisibleTo(sheet)) << "the day's body overflows a short window";

  bar->setValue(bar->maximum());
  sheet->repaint();
  ASSERT_GT(bar->value(), 0);
  chooseDate(frame->periodBar().dateSelector().currentIndex() + 1);
  sheet->repaint();
  EXPECT_EQ(bar->value(), 0) << "next date";

  bar->setValue(bar->maximum());
  sheet->repaint();
  ASSERT_GT(bar->value(), 0);
  chooseKind(frame->periodBar().kindSelector().currentIndex() == 0 ? 1 : 0);
  sheet->repaint();
  EXPECT_EQ(bar->value(), 0) << "other kind";
}

}  // namespace
}  // namespace pelnor

namespace pelnor {
namespace {

// The table takes the focus by a click; its keys scroll the body, Left and Right still page
// the dates, and a year opens scrolled to its newest month (the chosen one).
TEST_F(ViewWindowTest, TheTableScrollsByKeysAndAYearOpensAtItsNewestMonth) {
  trigger(cmd::kSheet);
  frame->resize(700, 500);
  QApplication::processEvents();
  auto* sheet = qobject_cast<CViewSheet*>(frame->switchFrame().currentWidget());
  ASSERT_NE(sheet, nullptr);
  QTest::mouseClick(sheet, Qt::LeftButton);
  EXPECT_TRUE(sheet->hasFocus()) << "a click gives the table the focus";
  sheet->repaint();
  QScrollBar* bar = sheet->scrollBar();
  ASSERT_TRUE(bar->isVisibleTo(sheet)) << "the day's body overflows a short window";

  struct Step {
    Qt::Key key;
    std::function<bool(int before, int after)> moved;
    const char* what;
  };
  const int max = bar->maximum();
  const Step steps[] = {
      {Qt::Key_End, [max](int, int after) { return after == max; }, "End: the last row"},
      {Qt::Key_Up, [](int before, int after) { return after < before; }, "Up"},
      {Qt::Key_PageUp, [](int before, int after) { return after < before; }, "PageUp"},
      {Qt::Key_Home, [](int, int after) { return after == 0; }, "Home: the first row"},
      {Qt::Key_Down, [](int before, int after) { return after > before; }, "Down"},
      {Qt::Key_PageDown, [](int before, int after) { return after > before + 30; },
       "PageDown: more than Down"},
  };
  for (const Step& step : steps) {
    const int before = bar->value();
    QTest::keyClick(sheet, step.key);
    EXPECT_TRUE(step.moved(before, bar->value())) << step.what << ": " << before << " -> " << bar->value();
  }

  const QString shown = frame->periodBar().dateSelector().currentText();
  QTest::keyClick(sheet, Qt::Key_Right);
  EXPECT_NE(frame->periodBar().dateSelector().currentText(), shown) << "Right pages";

  chooseKind(2);  // 年別
  sheet->repaint();
  sheet->repaint();
  ASSERT_TRUE(bar->isVisibleTo(sheet)) << "the year overflows a short window";
  EXPECT_EQ(bar->value(), bar->maximum()) << "the newest month in sight";
}

// The table made after the year was chosen (behind the graph) opens at the newest month too.
TEST_F(ViewWindowTest, ATableFirstShownForAYearOpensAtItsNewestMonth) {
  frame->resize(700, 500);
  chooseKind(2);  // 年別, the graph in front
  trigger(cmd::kSheet);
  QApplication::processEvents();
  auto* sheet = qobject_cast<CViewSheet*>(frame->switchFrame().currentWidget());
  ASSERT_NE(sheet, nullptr);
  sheet->repaint();
  sheet->repaint();
  QScrollBar* bar = sheet->scrollBar();
  ASSERT_TRUE(bar->isVisibleTo(sheet));
  EXPECT_EQ(bar->value(), bar->maximum());
}

// Below their least size the graph, the report and the analysis keep their picture and
// scroll, by keys too; above it they fill the view (the analysis below its cap's bar).
TEST_F(ViewWindowTest, TheGraphTheReportAndTheAnalysisScrollBelowTheirLeastSize) {
  chooseKind(1);  // 月別, so that the report can be shown
  for (int command : {cmd::kGraph, cmd::kReport, cmd::kAnalysis}) {
    trigger(command);
    QWidget* view = frame->switchFrame().currentWidget();
    SCOPED_TRACE(view->objectName().toStdString());
    LeastSizeCanvas* canvas = nullptr;
    QSize least;
    if (auto* graph = qobject_cast<CViewGraph*>(view))
      canvas = &graph->canvas(), least = CViewGraph::kLeastSize;
    if (auto* report = qobject_cast<CViewReport*>(view))
      canvas = &report->canvas(), least = CViewReport::kLeastSize;
    if (auto* analysis = qobject_cast<CViewAnalysis*>(view))
      canvas = &analysis->canvas(), least = CViewAnalysis::kLeastSize;
    ASSERT_NE(canvas, nullptr);

    view->resize(least.width() / 2, least.height() / 2);
    EXPECT_TRUE(canvas->verticalBar().isVisibleTo(view));
    EXPECT_TRUE(canvas->horizontalBar().isVisibleTo(view));
    EXPECT_EQ(canvas->pictureRect().size(), least) << "the picture keeps its least size";
    view->setFocus();
    QTest::keyClick(view, Qt::Key_End);
    EXPECT_EQ(canvas->verticalBar().value(), canvas->verticalBar().maximum());
    EXPECT_EQ(canvas->pictureRect().bottom(), view->height() - canvas->horizontalBar().height() - 1)
        << "its bottom in sight";
    QTest::keyClick(view, Qt::Key_Home);
    EXPECT_EQ(canvas->pictureRect().top(), canvas->top());
    EXPECT_EQ(canvas->verticalBar().y(), canvas->top());

    view->resize(least.width() + 100, least.height() + 100 + canvas->top());
    EXPECT_FALSE(canvas->verticalBar().isVisibleTo(view));
    EXPECT_FALSE(canvas->horizontalBar().isVisibleTo(view));
    EXPECT_EQ(canvas->pictureRect(), view->rect().adjusted(0, canvas->top(), 0, 0));
  }
}

// A screen reader reads the table as a table: the figures in cells under their headings,
// then the rows below the days.
TEST_F(ViewWindowTest, TheTableIsAnAccessibleTable) {
  chooseKind(1);  // 月別: January 2024, 3000 pulses at 10:00 on the 5th, 6th and 31st
  trigger(cmd::kSheet);
  QWidget* sheet = frame->switchFrame().currentWidget();
  sheet->repaint();
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(sheet);
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(face->role(), QAccessible::Table);
  QAccessibleTableInterface* table = face->tableInterface();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->columnCount(), 6);
  EXPECT_EQ(table->rowCount(), 31 + 4) << "the days, then 累計, 最大, 最小 and 平均";
  const struct {
    int row, column;
    const char* text;
    const char* heading;
  } cells[] = {
      {0, 0, "01/01", "日付"},     {4, 2, "3000", "パルス数"},     {4, 3, "7", "デマンド値[kW]"},
      {1, 2, "", "パルス数"},      {31, 0, "累計", "日付"},        {31, 1, "", "曜日"},
      {31, 2, "9000", "パルス数"}, {32, 3, "7", "デマンド値[kW]"},
  };
  for (const auto& c : cells) {
    QAccessibleInterface* cell = table->cellAt(c.row, c.column);
    ASSERT_NE(cell, nullptr) << c.row << "," << c.column;
    EXPECT_EQ(cell->role(), QAccessible::Cell);
    EXPECT_EQ(cell->text(QAccessible::Name), c.text) << c.row << "," << c.column;
    const QList<QAccessibleInterface*> headers = cell->tableCellInterface()->columnHeaderCells();
    ASSERT_EQ(headers.size(), 1);
    EXPECT_EQ(headers.front()->text(QAccessible::Name), c.heading);
    EXPECT_EQ(cell->parent(), face);
  }
  EXPECT_EQ(table->cellAt(35, 0), nullptr);

  chooseKind(0);  // 日別: the cells follow the period shown
  EXPECT_EQ(table->rowCount(), 24) << "the hours, each with its two half hours side by side";
  EXPECT_EQ(table->cellAt(0, 0)->text(QAccessible::Name), "00:00");
  EXPECT_EQ(table->cellAt(0, 4)->text(QAccessible::Name), "00:30");
}

// A report is a month's: choosing a day with the report in front shows the day's graph, with
// its button pressed, rather than an empty report behind a disabled but pressed button.
TEST_F(ViewWindowTest, ADayChosenWithTheReportInFrontShowsItsGraph) {
  chooseKind(1);  // 月別: the report can be chosen
  trigger(cmd::kReport);
  ASSERT_EQ(frame->switchFrame().currentWidget()->objectName(), "CViewReport");
  chooseKind(0);  // 日別
  EXPECT_EQ(frame->switchFrame().currentWidget()->objectName(), "CViewGraph");
  EXPECT_TRUE(frame->action(cmd::kGraph)->isChecked());
  EXPECT_FALSE(frame->action(cmd::kReport)->isChecked());
  chooseKind(1);  // 月別 again: the graph stays, the report one click away
  EXPECT_EQ(frame->switchFrame().currentWidget()->objectName(), "CViewGraph");
  EXPECT_TRUE(frame->action(cmd::kReport)->isEnabled());
}

}  // namespace
}  // namespace pelnor

// The analysis: its colour scale, the heat map's cells, marks and target edges, the window's
// fourth view built for the period shown (a day's month), and the printed page's pixels.
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>

#include "app/view_analysis.h"
#include "data/root_settings.h"
#include "data/year_summary.h"
#include "gui_fixture.h"
#include "views/demand_colours.h"
#include "views/print_pages.h"

namespace pelnor {
namespace {

using namespace test;

TEST(DemandColours, LighterForMoreDemandSoThatAGreyPrintReads) {
  // Never darker for more demand, and clearly lighter with every tenth of the scale.
  for (int i = 1; i <= 100; ++i) {
    EXPECT_GE(qGray(demandScaleColour(i / 100.0).rgb()), qGray(demandScaleColour((i - 1) / 100.0).rgb()))
        << "at " << i << " %";
  }
  for (int i = 1; i <= 10; ++i) {
    EXPECT_GE(qGray(demandScaleColour(i / 10.0).rgb()), qGray(demandScaleColour((i - 1) / 10.0).rgb()) + 15)
        << "at " << i * 10 << " %";
  }
  EXPECT_EQ(demandScaleColour(-1), demandScaleColour(0));
  EXPECT_EQ(demandScaleColour(7), demandScaleColour(1));
}

TEST(DemandColours, RoundScaleTops) {
  const struct {
    double highest, top, step;
  } cases[] = {{187, 200, 50}, {200, 200, 50}, {6, 6, 2}, {1000, 1000, 200}, {0, 1, 1}, {0.3, 1, 1}};
  for (const auto& c : cases) {
    const RoundScale scale = roundScaleFor(c.highest);
    EXPECT_DOUBLE_EQ(scale.topKw, c.top) << c.highest;
    EXPECT_DOUBLE_EQ(scale.stepKw, c.step) << c.highest;
  }
}

struct Half {
  int day, hour, minute;
  int32_t pulses;  // 1000 pulses are 2.4 kW
};

// May 2024: Friday the 3rd, Saturday the 4th and Sunday the 5th are holidays, Monday the 6th
// their substitute.
class AnalysisViewTest : public GuiTest {
 protected:
  void SetUp() override {
    storeHalves(2024, 5, {{7, 10, 0, 50000}, {7, 10, 30, 50000}, {8, 10, 0, 62500}, {9, 0, 0, 0}});
    storeHalves(2024, 6, {{3, 12, 0, 25000}});
    ASSERT_TRUE(updateRootSettings(
        app.location.root(), [](RootSettings& s) { s.setTargetKw(12, 120); }, app.storage));
    open();
    frame->showPastData(12, DateTime::fromFields(2024, 6, 1), 2);
    chooseKind(1);  // months start at the oldest, May
  }
  void storeHalves(int year, int month, std::initializer_list<Half> halves) {
    MonthRecord record = MonthRecord::makeNew(DateTime::fromFields(year, month, 1), {});
    for (const Half& h : halves) {
      DayRecord& day = record.days[static_cast<std::size_t>(h.day - 1)];
      day.header.deviceId = 12;
      addReading(day, Reading{h.hour, h.minute, h.pulses, 20});
    }
    DataLocation::createFolderPath(app.location.deviceFolder(12));
    ASSERT_TRUE(writeMonthFile(app.location.monthFile(12, record.month), record, false, app.storage));
  }
  void chooseKind(int index) {
    frame->periodBar().kindSelector().setCurrentIndex(index);
    Q_EMIT frame->periodBar().kindSelector().activated(index);
  }
  // The half hour a reading of day at hour:minute is counted in: the month's peak shows it.
  static int slotOf(const DateTime& time) { return time.fields().hour * 2 + time.fields().minute / 30; }
};

TEST_F(AnalysisViewTest, TheFourthViewAnalysesTheMonthShown) {
  EXPECT_FALSE(doc.analysis().built()) << "built only while it is shown";
  frame->action(cmd::kAnalysis)->trigger();
  ASSERT_EQ(doc.viewKind(), ViewKind::Analysis);
  EXPECT_TRUE(frame->action(cmd::kAnalysis)->isChecked());
  EXPECT_FALSE(frame->periodBar().scaleSelector().isEnabled()) << "the heat map has a scale of its own";
  ASSERT_TRUE(doc.analysis().built());
  EXPECT_EQ(doc.analysis().titleText(), "デマンド分析（ 2024年5月分 ）");
  EXPECT_TRUE(doc.analysis().infoText().contains("目標デマンド[kW] 120.0"));

  const HeatMapPicture& map = doc.analysis().heatMap();
  ASSERT_EQ(map.rows(), 31);
  const struct {
    int day;
    DayMark mark;
  } marks[] = {{2, DayMark::Weekday},         {3, DayMark::SundayOrHoliday}, {4, DayMark::SundayOrHoliday},
               {5, DayMark::SundayOrHoliday}, {6, DayMark::SundayOrHoliday}, {7, DayMark::Weekday},
               {11, DayMark::Saturday},       {12, DayMark::SundayOrHoliday}};
  for (const auto& m : marks) EXPECT_EQ(map.mark(m.day - 1), m.mark) << "May " << m.day;

  // 120 kW on the 7th is the target exactly, not above it; 150 kW on the 8th is above, and
  // the top of the scale.
  const DateTime peak = doc.analysis().analysis().current.whole.peakTime;
  ASSERT_EQ(peak.day(), 8);
  const int slot = slotOf(peak);
  EXPECT_TRUE(map.overTarget(7, slot));
  EXPECT_FALSE(map.overTarget(6, slot));
  EXPECT_EQ(map.cellColour(7, slot), demandScaleColour(1));
  EXPECT_EQ(map.cellColour(6, slot), demandScaleColour(120.0 / 150));
  // 0 kW is a colour of the scale; a half hour without a reading has none.
  EXPECT_EQ(map.cellColour(8, 0), demandScaleColour(0)) << "the reading at 00:00 of the 9th";
  EXPECT_FALSE(map.cellColour(8, 1));
  EXPECT_FALSE(map.cellColour(0, slot));

  auto* view = frame->findChild<CViewAnalysis*>("CViewAnalysis");
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->isVisible());
  EXPECT_EQ(view->accessibleName(), "分析");
}

TEST_F(AnalysisViewTest, WithATariffItShowsTheCostAndTheSavingUnderTheTarget) {
  frame->action(cmd::kAnalysis)->trigger();
  ASSERT_EQ(doc.analysis().tables().size(), 3u) << "no tariff, no costs";
  const DeviceTariff tariff{ContractKind::Actual, std::nullopt, 1000, 85, 10, std::nullopt};
  ASSERT_TRUE(updateRootSettings(
      app.location.root(), [&](RootSettings& s) { s.setTariff(12, tariff); }, app.storage));
  frame->ApplySelection(false, false);
  const std::vector<AnalysisTable>& tables = doc.analysis().tables();
  ASSERT_EQ(tables.size(), 5u);
  // May 2024's peak, 150 kW on the 8th, sets the contract until April 2025.
  EXPECT_EQ(tables[3].title, "料金試算（概算）　契約電力: 2024年5月の150kWは2025年4月まで");
  ASSERT_EQ(tables[3].rows.size(), 1u);
  EXPECT_EQ(tables[3].rows[0][3], "150,000");
  // Kept under the 120 kW target, the contract of the next twelve months would be 120 kW from
  // May 2025, once May 2024's peak has lapsed.
  EXPECT_EQ(tables[4].title, "もしも 上限120kWなら（翌12か月、過去12か月の超過 1回・15.0kWh）");
  EXPECT_EQ(tables[4].rows[10],
            (std::vector<std::string>{"2025/04", "150", "150,000", "150", "150,000", "0"}));
  EXPECT_EQ(tables[4].rows[11],
            (std::vector<std::string>{"2025/05", "150", "150,000", "120", "120,000", "30,000"}));

  // A cap typed above the view takes the target's place; text that is no demand changes
  // nothing, and an empty field gives the target back.
  auto* view = frame->findChild<CViewAnalysis*>();
  ASSERT_NE(view, nullptr);
  const auto typeCap = [&](const QString& text) {
    view->capEdit().setText(text);
    Q_EMIT view->capEdit().editingFinished();
    return doc.analysis().tables()[4].title;
  };
  EXPECT_EQ(typeCap("100"), "もしも 上限100kWなら（翌12か月、過去12か月の超過 3回・45.0kWh）");
  EXPECT_EQ(typeCap("abc"), "もしも 上限100kWなら（翌12か月、過去12か月の超過 3回・45.0kWh）");
  EXPECT_FALSE(view->capEdit().styleSheet().isEmpty()) << "the bad entry is marked";
  EXPECT_EQ(typeCap(""), "もしも 上限120kWなら（翌12か月、過去12か月の超過 1回・15.0kWh）");
  EXPECT_TRUE(view->capEdit().styleSheet().isEmpty());
}

TEST_F(AnalysisViewTest, PagingAndADayShowTheirMonths) {
  frame->action(cmd::kAnalysis)->trigger();
  frame->action(cmd::kNextDate)->trigger();
  EXPECT_EQ(doc.analysis().titleText(), "デマンド分析（ 2024年6月分 ）");
  EXPECT_EQ(doc.analysis().heatMap().rows(), 30);
  chooseKind(0);
  ASSERT_EQ(doc.display().period, Period::Day);
  EXPECT_TRUE(doc.analysis().builtFor(Period::Month, doc.shownDate())) << "a day is analysed as its month";
  EXPECT_EQ(doc.analysis().heatMap().rows(), 31) << "the days of May";
  chooseKind(2);  // the year up to the newest month, 29 February 2024 among its days
  EXPECT_EQ(doc.analysis().heatMap().rows(), 366);
  EXPECT_EQ(doc.analysis().titleText().toStdString(),
            "デマンド分析（ " + yearPeriodText(DateTime::fromFields(2024, 6, 1)) + " ）");
}

TEST_F(AnalysisViewTest, ThePrintedPageColoursEachCellByItsDemand) {
  QImage page(1200, 1200 * kDesignPageHeight / kDesignPageWidth, QImage::Format_RGB32);
  page.fill(Qt::white);
  QPainter painter(&page);
  const DateTime may = DateTime::fromFields(2024, 5, 1);
  ViewContents contents;
  printPage(painter, page.rect(), 1, PrintRange{Period::Month, may, may, PrintedPages::Analysis}, contents,
            PageSource{app.history, app.historyEnv(), app.settings});
  painter.end();
  const QRect cells = contents.analysis.heatMapCells();
  ASSERT_TRUE(page.rect().contains(cells));
  ASSERT_GT(cells.height(), 31 * 10) << "a month's rows are large enough to look at";
  const auto cell = [&](int row, int slot) {
    return QRect(cells.left() + cells.width() * slot / 48, cells.top() + cells.height() * row / 31,
                 cells.width() / 48, cells.height() / 31);
  };
  const int slot = slotOf(contents.analysis.analysis().current.whole.peakTime);
  EXPECT_EQ(QColor(page.pixel(cell(6, slot).center())), demandScaleColour(120.0 / 150)) << "the 7th";
  EXPECT_EQ(QColor(page.pixel(cell(7, slot).center())), demandScaleColour(1)) << "the 8th";
  EXPECT_EQ(QColor(page.pixel(cell(8, 0).center())), demandScaleColour(0)) << "0 kW";
  EXPECT_EQ(QColor(page.pixel(cell(7, slot).left(), cell(7, slot).center().y())), QColor(Qt::black))
      << "the cell above the target is outlined";
  // A half hour without a reading: white with grey hatching, no colour of the scale.
  int white = 0, grey = 0;
  const QRect missing = cell(0, 0).adjusted(2, 2, -2, -2);
  for (int y = missing.top(); y <= missing.bottom(); ++y) {
    for (int x = missing.left(); x <= missing.right(); ++x) {
      const QRgb pixel = page.pixel(x, y);
      white += pixel == qRgb(255, 255, 255);
      grey += qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel) && pixel != qRgb(255, 255, 255);
    }
  }
  EXPECT_EQ(white + grey, missing.width() * missing.height());
  EXPECT_GT(white, 0);
  EXPECT_GT(grey, 0);
}

}  // namespace
}  // namespace pelnor

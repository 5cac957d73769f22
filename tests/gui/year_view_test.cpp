// The year view in the window, its contract line, last year beside it, and the report
// entry's value from the data.
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <optional>

#include "data/root_settings.h"
#include "dialogs/input_rep.h"
#include "gui_fixture.h"
#include "modal_driver.h"

namespace pelnor {
namespace {

using namespace test;

// The year table's columns after the month's own figures.
constexpr int kPreviousPeak = 6, kChange = 7, kLoadFactor = 8, kRemarks = 9;

// 1000 pulses are 2.4 kW. November 2023 and January 2024 are only on file; February and
// March 2024 are loaded. The year's peak is 29 February 10:00, 192 kW.
class YearViewTest : public GuiTest {
 protected:
  void SetUp() override {
    storeMonth(2023, 11, {5}, 50000);    // 120 kW
    storeMonth(2024, 1, {15}, 25000);    // 60 kW
    storeMonth(2024, 2, {29}, 80000);    // 192 kW
    storeMonth(2024, 3, {1, 2}, 30000);  // 72 kW
    open();
    frame->showPastData(12, DateTime::fromFields(2024, 3, 1), 2);
  }
  void chooseKind(int index) {
    frame->periodBar().kindSelector().setCurrentIndex(index);
    Q_EMIT frame->periodBar().kindSelector().activated(index);
  }
  std::string cell(int column, int row) { return doc.sheet().body().text(column, row).toStdString(); }
  std::string total(int column, int row) { return doc.sheet().totals().text(column, row).toStdString(); }
  // A stored month of device 12 with a reading at 10:00 of each day given, of its own pulses.
  void storeDays(int year, int month, std::initializer_list<std::pair<int, int32_t>> days) {
    MonthRecord record = MonthRecord::makeNew(DateTime::fromFields(year, month, 1), {});
    for (const auto& [d, pulses] : days) {
      DayRecord& day = record.days[static_cast<std::size_t>(d - 1)];
      day.header.deviceId = 12;
      addReading(day, Reading{10, 0, pulses, 20});
    }
    ASSERT_TRUE(writeMonthFile(app.location.monthFile(12, record.month), record, false, app.storage));
  }
  // The graph as the window paints it, on a white 1600x1000 image.
  QImage paintGraph() {
    QImage image(1600, 1000, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    doc.graph().Draw(painter, image.rect(), doc.screenMetrics(image.size()), &doc.sheet(), doc.demandAxis(),
                     doc.energyAxis(), doc.graphStyle());
    return image;
  }
  void enterContract(double kw) {
    DeviceRecord device;
    ASSERT_TRUE(app.registry.find(12, device));
    device.report.entered = 1;
    device.report.demandKw = kw;
    app.registry.put(device);
  }
};

TEST_F(YearViewTest, TheKindYearShowsTwelveMonthsAndPagesByOneMonth) {
  ASSERT_EQ(frame->periodBar().kindSelector().count(), 3);
  EXPECT_EQ(frame->periodBar().kindSelector().itemText(2), "年別");
  frame->action(cmd::kGraph)->trigger();
  chooseKind(2);
  EXPECT_EQ(frame->periodBar().dateSelector().currentText(), "2024年 3月")
      << "the year up to the newest month";
  EXPECT_EQ(doc.display().period, Period::Year);
  EXPECT_EQ(cell(0, 0), "2023/04");
  EXPECT_EQ(cell(0, 7), "2023/11");
  EXPECT_EQ(cell(1, 7), "120") << "a month read from its file";
  EXPECT_EQ(cell(1, 8), "") << "December has no file";
  EXPECT_EQ(cell(1, 9), "60");
  EXPECT_EQ(cell(1, 10), "192");
  EXPECT_EQ(cell(2, 10), "02/29 10:00");
  EXPECT_EQ(cell(kRemarks, 10), "年最大");
  EXPECT_EQ(cell(1, 11), "72");
  EXPECT_EQ(doc.sheet().totals().text(4, 2), "258") << "60 + 30 + 96 + 72 kWh";
  EXPECT_NE(doc.description().indexOf("2023年4月～2024年3月（年別）"), -1) << doc.description().toStdString();
  EXPECT_FALSE(frame->periodBar().scaleSelector().isEnabled()) << "the year chooses its own energy scale";
  EXPECT_EQ(doc.graph().demand().size(), 12u);

  frame->action(cmd::kPreviousDate)->trigger();
  EXPECT_EQ(frame->periodBar().dateSelector().currentText(), "2024年 2月");
  EXPECT_EQ(cell(0, 0), "2023/03");
  EXPECT_EQ(cell(1, 11), "192");
  EXPECT_EQ(cell(kRemarks, 11), "年最大");
  EXPECT_EQ(app.history.months.size(), 2u) << "the loaded months stay as they were";

  chooseKind(1);
  EXPECT_TRUE(frame->periodBar().scaleSelector().isEnabled());
}

TEST_F(YearViewTest, TheContractDemandIsALineAcrossBothCharts) {
  const QColor contract = doc.graphStyle().contractColor;
  auto contractPixels = [&](const QImage& image, const ChartFrame& frame, int y) {
    int count = 0;
    for (int x = frame.plot().left(); x <= frame.plot().right(); ++x)
      count += image.pixelColor(x, y) == contract;
    return count;
  };
  chooseKind(2);
  const QImage without = paintGraph();
  for (int y = 0; y < without.height(); ++y) {
    ASSERT_EQ(contractPixels(without, doc.graph().upperFrame(), y), 0) << "no contract entered, row " << y;
  }

  enterContract(150);
  frame->ApplySelection(true, true);
  EXPECT_EQ(doc.graph().contractKw(), 150);
  const QImage with = paintGraph();
  const AxisScale axis = doc.demandAxis();
  for (const ChartFrame* chart : {&doc.graph().upperFrame(), &doc.graph().lowerFrame()}) {
    const int y = chart->yOf(150, axis.base, axis.top());
    // A dashed line: about half of the plot's width, over bars and gaps alike.
    EXPECT_GT(contractPixels(with, *chart, y), chart->plot().width() / 3);
    EXPECT_EQ(contractPixels(with, *chart, y + 10), 0);
  }
  EXPECT_EQ(cell(kRemarks, 10), "年最大・契約超過");
  EXPECT_EQ(cell(kRemarks, 7), "") << "120 kW is within the contract";
}

// With a tariff the table shows each month's contract, the month that set it and its
// estimated bill, and the charts draw the contract as steps instead of the entered one.
TEST_F(YearViewTest, ATariffAddsTheContractOfEachMonthAndItsCost) {
  enterContract(150);
  const DeviceTariff tariff{ContractKind::Actual, std::nullopt, 1000, 85, 10, std::nullopt};
  ASSERT_TRUE(updateRootSettings(
      app.location.root(), [&](RootSettings& s) { s.setTariff(12, tariff); }, app.storage));
  chooseKind(2);
  const struct {
    int row;  // April 2023 is the first
    const char *contract, *setBy, *cost;
  } cases[] = {{6, "", "", ""},                    // October 2023: no peak in twelve months
               {7, "120", "2023/11", "120,600"},   // 120 kW, 60 kWh
               {9, "120", "2023/11", "120,300"},   // January: 60 kW, 30 kWh
               {10, "192", "2024/02", "192,960"},  // the year's peak sets a new contract
               {11, "192", "2024/02", "192,720"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    EXPECT_EQ(cell(9, c.row), c.contract);
    EXPECT_EQ(cell(10, c.row), c.setBy);
    EXPECT_EQ(cell(11, c.row), c.cost);
  }
  EXPECT_EQ(doc.sheet().heading().text(11, 0), "概算料金[円]");
  EXPECT_EQ(cell(12, 10), "年最大・契約超過") << "備考 last";
  EXPECT_EQ(total(11, 2), "626,580");

  const QColor contract = doc.graphStyle().contractColor;
  const QImage image = paintGraph();
  const ChartFrame& chart = doc.graph().upperFrame();
  const AxisScale axis = doc.demandAxis();
  auto pixelsAt = [&](double kw) {
    const int y = chart.yOf(kw, axis.base, axis.top());
    int count = 0;
    for (int x = chart.plot().left(); x <= chart.plot().right(); ++x)
      count += image.pixelColor(x, y) == contract;
    return count;
  };
  EXPECT_GT(pixelsAt(120), chart.plot().width() / 16) << "November to January";
  EXPECT_GT(pixelsAt(192), chart.plot().width() / 24) << "February and March";
  // The entered contract's line gives way to the steps: only the riser from 120 to 192 kW
  // crosses 150 kW.
  EXPECT_LT(pixelsAt(150), chart.plot().width() / 100);
}

// Last year's months stand beside this year's, in the table and as outlined bars.
TEST_F(YearViewTest, LastYearsPeaksStandBesideTheMonthsThatHoldReadings) {
  storeDays(2022, 10, {{1, 20000}});                          // 48 kW
  storeDays(2022, 11, {{5, 50000}});                          // 120 kW, as November 2023
  storeDays(2022, 12, {{1, 12000}});                          // 28.8 kW; December 2023 has no readings
  storeDays(2023, 1, {{20, 0}});                              // 0 kW: no change can be taken from it
  storeDays(2023, 2, {{10, 125000}});                         // 300 kW, above this year's peak
  storeDays(2023, 3, {{3, 25000}});                           // 60 kW
  storeDays(2023, 10, {{1, 25000}, {2, 12500}, {3, 12500}});  // 60, 30 and 30 kW: 40 kW on average
  chooseKind(2);

  const struct {
    int row;
    const char* previousPeak;
    const char* change;
    const char* loadFactor;
    std::optional<double> previousKw;  // the outlined bar; none drawn without readings
  } months[] = {
      {0, "", "", "", std::nullopt},       // April: neither year holds readings
      {6, "48", "+25.0", "66.7", 48},      // October: 60 kW
      {7, "120", "0.0", "100.0", 120},     // November: a single half hour
      {8, "29", "", "", 28.8},             // December: last year's only
      {9, "0", "", "100.0", 0},            // January: last year's peak is 0
      {10, "300", "-36.0", "100.0", 300},  // February: 192 kW
      {11, "60", "+20.0", "100.0", 60},    // March: 72 kW
  };
  const Series& previous = doc.graph().previousDemand();
  ASSERT_EQ(previous.size(), 12u);
  for (const auto& m : months) {
    SCOPED_TRACE(cell(0, m.row));
    EXPECT_EQ(cell(kPreviousPeak, m.row), m.previousPeak);
    EXPECT_EQ(cell(kChange, m.row), m.change);
    EXPECT_EQ(cell(kLoadFactor, m.row), m.loadFactor);
    const SeriesPoint& bar = previous[static_cast<std::size_t>(m.row)];
    EXPECT_EQ(bar.hasValue, m.previousKw.has_value());
    if (m.previousKw) {
      EXPECT_NEAR(bar.value, *m.previousKw, 1e-9);
    }
  }
  EXPECT_EQ(cell(kRemarks, 10), "年最大");

  // 最大, 最小 and 平均 of last year's peaks; the change of the year's peak from last year's
  // (which holds every month this year does); the year's load factor: 8 half hours of 636 kW
  // in all, against 192 kW.
  const struct {
    int row;
    const char* previousPeak;
    const char* change;
    const char* loadFactor;
  } totals[] = {{0, "300", "-36.0", ""}, {1, "0", "", ""}, {2, "", "", ""}, {3, "93", "", "41.4"}};
  for (const auto& t : totals) {
    SCOPED_TRACE(total(0, t.row));
    EXPECT_EQ(total(kPreviousPeak, t.row), t.previousPeak);
    EXPECT_EQ(total(kChange, t.row), t.change);
    EXPECT_EQ(total(kLoadFactor, t.row), t.loadFactor);
  }

  EXPECT_EQ(doc.demandAxis().top(), 500) << "last year's 300 kW is not cut off";
  // In both charts, in the left half of each month: last year's outline where it has readings.
  const QImage image = paintGraph();
  const QColor outline = previousDemandColor(doc.graphStyle().demandColor);
  for (const ChartFrame* chart : {&doc.graph().upperFrame(), &doc.graph().lowerFrame()}) {
    EXPECT_EQ(chart->outlineTitle, "前年デマンド値[kW]");
    auto outlinePixels = [&](int month) {
      int count = 0;
      for (int x = chart->xOf(month) - (chart->xOf(1) - chart->xOf(0)) / 2; x < chart->xOf(month); ++x) {
        for (int y = chart->plot().top(); y <= chart->plot().bottom(); ++y)
          count += image.pixelColor(x, y) == outline;
      }
      return count;
    };
    for (const auto& m : months) EXPECT_EQ(outlinePixels(m.row) > 0, m.previousKw.has_value()) << m.row;
  }
}

TEST_F(YearViewTest, LastYearComesBackWhenTheGraphFollowsTheAnalysis) {
  storeDays(2023, 2, {{10, 125000}});  // 300 kW
  chooseKind(2);
  frame->action(cmd::kAnalysis)->trigger();
  frame->action(cmd::kPreviousDate)->trigger();  // a year chosen while the analysis is shown
  frame->action(cmd::kNextDate)->trigger();
  EXPECT_FALSE(doc.graph().previousDemand().at(10).hasValue) << "the analysis reads last year itself";
  frame->action(cmd::kGraph)->trigger();
  ASSERT_TRUE(doc.graph().previousDemand().at(10).hasValue);
  EXPECT_NEAR(doc.graph().previousDemand().at(10).value, 300, 1e-9);
  EXPECT_EQ(cell(kPreviousPeak, 10), "300");
}

TEST_F(YearViewTest, WithoutLastYearsReadingsItsColumnsStayEmpty) {
  chooseKind(2);
  for (int row = 0; row < kMonthsPerYear; ++row) {
    EXPECT_EQ(cell(kPreviousPeak, row), "") << row;
    EXPECT_EQ(cell(kChange, row), "") << row;
    EXPECT_FALSE(doc.graph().previousDemand().at(static_cast<std::size_t>(row)).hasValue) << row;
  }
  EXPECT_EQ(cell(kLoadFactor, 10), "100.0") << "this year's figures stay";
  for (int row = 0; row < 4; ++row) {
    EXPECT_EQ(total(kPreviousPeak, row), "") << row;
    EXPECT_EQ(total(kChange, row), "") << row;
  }
  EXPECT_EQ(doc.demandAxis().top(), 250) << "this year's 192 kW";

  chooseKind(1);
  paintGraph();
  EXPECT_TRUE(doc.graph().previousDemand().empty()) << "a month has no last year's bars";
  EXPECT_EQ(doc.graph().upperFrame().outlineTitle, "") << "nor their legend";
}

TEST_F(YearViewTest, TheReportOffersTheTwelveMonthMaximumAndNeverReplacesAnEnteredOne) {
  enterContract(250);  // the last entry: the data's 192 kW comes first in a new month
  chooseKind(1);       // February 2024
  frame->action(cmd::kReport)->trigger();
  const char* fromData = "30分ﾃﾞﾏﾝﾄﾞ 192[kW] (過去12ヶ月最大)";
  EXPECT_EQ(doc.report().grid("equipment").text(2, 0).toStdString(), fromData);

  ModalDriver driver;
  driver.then([](QWidget* modal) {
    auto* dialog = qobject_cast<CInputRep*>(modal);
    if (!dialog) return false;
    EXPECT_EQ(dialog->field(10).text(), "192");
    EXPECT_TRUE(dialog->fromDataButton().isEnabled());
    dialog->field(10).setText("300");
    dialog->accept();
    return true;
  });
  frame->action(cmd::kReportEntry)->trigger();
  ASSERT_TRUE(driver.done());
  EXPECT_EQ(doc.report().grid("equipment").text(2, 0), "30分ﾃﾞﾏﾝﾄﾞ 300[kW] (過去12ヶ月最大)");
  frame->ApplySelection(true, true);
  EXPECT_EQ(doc.report().grid("equipment").text(2, 0), "30分ﾃﾞﾏﾝﾄﾞ 300[kW] (過去12ヶ月最大)")
      << "the entered value stays";

  ModalDriver again;
  again.then([](QWidget* modal) {
    auto* dialog = qobject_cast<CInputRep*>(modal);
    if (!dialog) return false;
    EXPECT_EQ(dialog->field(10).text(), "300");
    dialog->fromDataButton().click();
    EXPECT_EQ(dialog->field(10).text(), "192") << "filled only when asked";
    dialog->reject();
    return true;
  });
  frame->action(cmd::kReportEntry)->trigger();
  ASSERT_TRUE(again.done());
}

}  // namespace
}  // namespace pelnor

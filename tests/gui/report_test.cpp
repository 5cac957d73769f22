// The monthly report, its entry, and the graph attributes.
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>

#include "data/root_settings.h"
#include "data/text.h"
#include "dialogs/input_rep.h"
#include "dialogs/set_line_attr.h"
#include "gui_fixture.h"
#include "modal_driver.h"
#include "ui/color_button.h"
#include "ui/color_palette.h"
#include "views/print_pages.h"
#include "views/render.h"
#include "views/report_data.h"

namespace pelnor {
namespace {

using namespace test;

// Fixture showing device 12's April 2024 at kind index 1. A test later switches to index 0, a day,
// where there is no report.
class ReportTest : public GuiTest {
 protected:
  // April 2024: days 3 and 7 share the highest demand, day 5 has the lowest.
  void SetUp() override {
    // Days 3 and 7 have 2000 pulses each, day 5 has 500 and day 9 has 1000: 5500 pulses in all.
    storeMonthWith({{3, 2000}, {5, 500}, {7, 2000}, {9, 1000}});
    app.registry.load(app.location.root(), app.storage);
    open();
    frame->showPastData(12, DateTime::fromFields(2024, 4, 1), 1);
    frame->periodBar().kindSelector().setCurrentIndex(1);
    Q_EMIT frame->periodBar().kindSelector().activated(1);
  }
  void storeMonthWith(std::initializer_list<std::pair<int, int32_t>> days) {
    // A fresh April record. Each listed day gets device 12's id and one reading at 10:00; its last
    // field, 20, is what the temperature row later shows.
    MonthRecord record = MonthRecord::makeNew(DateTime::fromFields(2024, 4, 1), {});
    for (auto [day, pulses] : days) {
      // Days are 1-based, and the record's day array is 0-based.
      record.days[static_cast<std::size_t>(day - 1)].header.deviceId = 12;
      addReading(record.days[static_cast<std::size_t>(day - 1)], Reading{10, 0, pulses, 20});
    }
    // The device folder is made first so the month file has somewhere to go.
    DataLocation::createFolderPath(app.location.deviceFolder(12));
    ASSERT_TRUE(writeMonthFile(app.location.monthFile(12, record.month), record, false, app.storage));
  }
  QImage render(ViewKind view) {
    // Renders a view of April into a fixed 1131 × 1600 image, so two renders can be compared pixel
    // by pixel.
    return renderView(app.history, app.historyEnv(), app.settings, view, Period::Month,
                      DateTime::fromFields(2024, 4, 1), QSize(1131, 1600));
  }
  // The report page as printed, on an image of the page's proportions.
  QImage printed(int width) {
    // The height keeps the design page's proportions. A width of 2480 gives 2480 ×
    // kDesignPageHeight / kDesignPageWidth, in integer division.
    QImage image(width, width * kDesignPageHeight / kDesignPageWidth, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const DateTime april = DateTime::fromFields(2024, 4, 1);
    ViewContents contents;
    // Prints page 1 of a one-month range holding only report pages.
    printPage(painter, image.rect(), 1, PrintRange{Period::Month, april, april, PrintedPages::Report},
              contents, PageSource{app.history, app.historyEnv(), app.settings});
    return image;
  }
};

TEST_F(ReportTest, AMonthsReportWithItsDefaultsAndSpecialDays) {
  const CReportData& report = doc.report();
  ASSERT_FALSE(report.empty());
  // Days 3 and 7 tie at 2000 pulses, and the earlier day wins.
  EXPECT_EQ(report.highestDay(), 3) << "the earlier of two days with the same demand";
  EXPECT_EQ(report.lowestDay(), 5);
  // %2d pads single-digit months and days with a blank, as in "2024年 5月 1日".
  const std::string today =
      formatText("%d年%2d月%2d日", DateTime::now().year(), DateTime::now().month(), DateTime::now().day());
  EXPECT_EQ(report.grid("date").text(0, 0).toStdString(), today);
  EXPECT_EQ(report.grid("contract").text(3, 0), "山田") << "the device's customer name";
  EXPECT_EQ(report.grid("intro").text(0, 0), "4 月の測定期間における主なデータは，次のとおりです。");
  // 2000 pulses at 60 / 50000 kWh per pulse: 2.4 kWh, 4.8 kW.
  EXPECT_EQ(report.grid("demand").text(1, 0), "5");
  EXPECT_EQ(report.grid("energy").text(0, 3), "期間累計");
  // 5500 pulses at 60 / 50000 kWh each is 6.6 kWh, shown as 7.
  EXPECT_EQ(report.grid("energy").text(1, 3), "7");  // 6.6 kWh in all
  EXPECT_EQ(report.grid("temperature").text(1, 0), "20");

  frame->periodBar().kindSelector().setCurrentIndex(0);
  Q_EMIT frame->periodBar().kindSelector().activated(0);
  EXPECT_TRUE(doc.report().empty()) << "no report for a day";
}

TEST_F(ReportTest, ReportEntryIsStoredAndShownAndCapacitiesAreTruncated) {
  // The report view must be shown for report entry to be enabled.
  frame->action(cmd::kReport)->trigger();
  ASSERT_TRUE(frame->action(cmd::kReportEntry)->isEnabled());
  ModalDriver driver;
  driver.then([](QWidget* modal) {
    auto* dialog = qobject_cast<CInputRep*>(modal);
    if (!dialog) return false;
    // The eleven fields in the dialog's order. The first three are the date, 2024/5/1, that the
    // date grid later shows.
    const char* texts[] = {"2024",   "5",    "1",   "本社", "K-123", "山田工業株式会社",
                           "製造業", "1500", "500", "1000", "250"};
    for (int i = 0; i < 11; ++i) dialog->field(i).setText(texts[i]);
    // Notes typed with LF are stored with CR LF.
    dialog->notes().setPlainText("一\n二\n三");
    dialog->accept();
    return true;
  });
  frame->action(cmd::kReportEntry)->trigger();
  ASSERT_TRUE(driver.done());

  MonthRecord stored;
  ASSERT_TRUE(
      readMonthFile(app.location.monthFile(12, DateTime::fromFields(2024, 4, 1)), stored, app.storage));
  EXPECT_EQ(stored.report.entered, 1);
  EXPECT_EQ(stored.report.office, "本社");
  EXPECT_EQ(stored.report.customerName, "山田工業株式会社");
  EXPECT_EQ(stored.report.threePhaseKva, 1000);
  EXPECT_EQ(stored.report.notes, "一\r\n二\r\n三");
  // The office also goes to the registry's shared report, and the contract number to the device's
  // own record.
  EXPECT_EQ(app.registry.report.office, "本社");
  DeviceRecord device;
  app.registry.find(12, device);
  EXPECT_EQ(device.report.contractNumber, "K-123");

  const CReportData& report = doc.report();
  EXPECT_EQ(report.grid("date").text(0, 0), "2024年 5月 1日");
  EXPECT_EQ(report.grid("equipment").text(1, 0), "総変圧器容量 1500[kVA]");
  EXPECT_EQ(report.grid("equipment").text(1, 1), "単相総 500[kVA]，三相総 1000[kVA]");
  EXPECT_EQ(report.grid("equipment").text(2, 0), "30分ﾃﾞﾏﾝﾄﾞ 250[kW] (過去12ヶ月最大)");

  // Changing the loaded month in memory and applying the selection again redraws the report
  // without a new entry: 1500.9 shows as 1500.
  app.history.monthAt(0).report.totalTransformerKva = 1500.9;
  frame->ApplySelection(false, false);
  EXPECT_EQ(doc.report().grid("equipment").text(1, 0), "総変圧器容量 1500[kVA]") << "truncated, not rounded";
}

TEST_F(ReportTest, TheTargetDemandIsEnteredBesideTheReport) {
  frame->action(cmd::kReport)->trigger();
  // Opens the entry dialog, records the target demand it shows before typing, then enters the
  // target with the same eleven fields.
  const auto enter = [&](const char* target, std::string* shown) {
    ModalDriver driver;
    driver.then([&](QWidget* modal) {
      auto* dialog = qobject_cast<CInputRep*>(modal);
      if (!dialog) return false;
      *shown = dialog->targetField().text().toStdString();
      const char* texts[] = {"2024",   "5",    "1",   "本社", "K-123", "山田工業株式会社",
                             "製造業", "1500", "500", "1000", "250"};
      for (int i = 0; i < 11; ++i) dialog->field(i).setText(texts[i]);
      dialog->targetField().setText(target);
      dialog->accept();
      return true;
    });
    frame->action(cmd::kReportEntry)->trigger();
    ASSERT_TRUE(driver.done());
  };
  std::string shown;
  enter("150.5", &shown);
  EXPECT_EQ(shown, "") << "none yet";
  EXPECT_EQ(RootSettings::load(app.location.root()).targetKw(12), 150.5);
  // An empty target removes the stored one; it does not store zero.
  enter("", &shown);
  EXPECT_EQ(shown, "150.5");
  EXPECT_EQ(RootSettings::load(app.location.root()).targetKw(12), std::nullopt);
}

TEST_F(ReportTest, NotesPrintTheirFirstFiveLinesOnly) {
  ReportInfo& report = app.history.monthAt(0).report;
  report.entered = 1;
  report.notes = "1\r\n2\r\n3\r\n4\r\n5";
  // Five lines are the limit: seven render the same as five, and four differ.
  const QImage five = render(ViewKind::Report);
  report.notes = "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7";
  EXPECT_EQ(render(ViewKind::Report), five);
  report.notes = "1\r\n2\r\n3\r\n4";
  EXPECT_NE(render(ViewKind::Report), five);
}

// On paper the box's lower edge can fall inside a sixth line; none of it is printed.
TEST_F(ReportTest, PrintedNotesShowWholeLinesOnly) {
  ReportInfo& report = app.history.monthAt(0).report;
  report.entered = 1;
  for (int width : {1190, 1654, 2480}) {  // A4 at 144, 200 and 300 dpi
    report.notes = "1\r\n2\r\n3\r\n4\r\n5";
    const QImage five = printed(width);
    report.notes = "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7";
    EXPECT_EQ(printed(width), five) << width;
    report.notes = "1\r\n2\r\n3\r\n4";
    EXPECT_NE(printed(width), five) << width;
  }
}

TEST_F(ReportTest, AChosenColourReachesTheGraphAndTheReport) {
  const uint32_t magenta = 0xFF00FF;
  // The dialog starts from the stored settings and writes back only through storeIn.
  CSetLineAttr dialog(app.settings);
  dialog.demandColor().setColor(magenta);
  EXPECT_EQ(dialog.temperatureWidth().currentText(), "4") << "the stored width 3 is the fourth entry";
  // Entry index 0 stores width 0, so entry index and stored width match.
  dialog.temperatureWidth().setCurrentIndex(0);
  dialog.storeIn(app.settings);
  EXPECT_EQ(app.settings.demandColor, magenta);
  EXPECT_EQ(app.settings.maxTempWidth, 0);

  auto countMagenta = [](const QImage& image) {
    int n = 0;
    // Sampling every second pixel on both axes checks a quarter of the image, enough to find a
    // line's colour.
    for (int y = 0; y < image.height(); y += 2) {
      for (int x = 0; x < image.width(); x += 2) n += image.pixel(x, y) == qRgb(255, 0, 255) ? 1 : 0;
    }
    return n;
  };
  EXPECT_GT(countMagenta(render(ViewKind::Graph)), 50);
  EXPECT_GT(countMagenta(render(ViewKind::Report)), 50);
}

TEST(ColorPaletteTest, RanksFollowWhatWasChosen) {
  // A new palette ranks its cells from 1, the most recent, to 20, the oldest; cell 10 starts as
  // the oldest.
  ColorPalette palette;
  EXPECT_EQ(palette.rank(10), 20);
  palette.choose(13);  // rank 14: the 13 more recent ones move back
  EXPECT_EQ(palette.rank(13), 1);
  // Cell 0 held rank 1 and moves back to 2.
  EXPECT_EQ(palette.rank(0), 2);
  EXPECT_EQ(palette.rank(10), 20) << "older than the chosen one: unchanged";

  // A colour the palette has: only the ranks change.
  const int red = palette.chooseOther(0x0000FF);
  EXPECT_EQ(red, 13);
  EXPECT_EQ(palette.color(13), 0x0000FFu);

  // Two new colours replace the least recently chosen cells, one after the other.
  const int first = palette.chooseOther(0x123456);
  EXPECT_EQ(first, 10);
  EXPECT_EQ(palette.color(10), 0x123456u);
  // The second new colour takes the next-oldest cell, which is now cell 9.
  const int second = palette.chooseOther(0x654321);
  EXPECT_EQ(second, 9) << "cell 10 had rank 19, so rank 20 after the first";
  EXPECT_EQ(palette.rank(9), 1);
  EXPECT_EQ(palette.rank(10), 2);
}

}  // namespace
}  // namespace pelnor

// 料金設定: a tariff and the common rates entered, rows pasted from a spreadsheet, bad
// entries refused naming the field, and the window's estimate after OK.
#include "dialogs/tariff_dialog.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "data/root_settings.h"
#include "gui_fixture.h"
#include "modal_driver.h"
#include "ui/rate_table.h"

namespace pelnor {
namespace {

using namespace test;

// Builds one fuel-adjustment row for May 2024 and one levy row for 2024. Tests that append a row
// to these tables therefore address it as the second row, at index 1.
UtilityRates someRates() {
  UtilityRates rates;
  rates.fuelAdjustmentYen[YearMonth{2024, 5}] = -1.5;
  rates.levyYen[2024] = 3.49;
  return rates;
}

// Flattens each row to "key=yen" so that a whole table can be compared in one EXPECT_EQ.
std::vector<QString> texts(const RateTable& table) {
  std::vector<QString> texts;
  for (const RateTable::Row& row : table.rows()) texts.push_back(row.key + "=" + row.yen);
  return texts;
}

// Presses OK with the message boxes answered; their texts.
QStringList pressOk(CTariffDialog& dialog) {
  // The handler is installed before accept(), so it is already in place for any message box that
  // opens during that call. Each box is answered with OK and its text is recorded.
  ModalDriver driver;
  driver.then([&driver](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (!box) return false;
    driver.texts.push_back(box->text());
    box->button(QMessageBox::Ok)->click();
    return true;
  });
  dialog.accept();
  return driver.texts;
}

TEST(TariffDialog, ShowsTheStoredTariffAndReturnsWhatWasEntered) {
  const DeviceTariff stored{ContractKind::Agreed, 150, 1650, 95, 17.86, std::nullopt};
  CTariffDialog dialog(12, "山田", stored, someRates());
  EXPECT_TRUE(dialog.useTariff().isChecked());
  EXPECT_EQ(dialog.kind().currentIndex(), 1);
  EXPECT_EQ(dialog.field("contractKw").text(), "150");
  EXPECT_EQ(dialog.field("basicRate").text(), "1650");
  EXPECT_EQ(dialog.field("powerFactor").text(), "95");
  EXPECT_EQ(texts(dialog.fuelTable()), (std::vector<QString>{"2024-05=-1.5"}));
  EXPECT_EQ(texts(dialog.levyTable()), (std::vector<QString>{"2024=3.49"}));

  dialog.kind().setCurrentIndex(0);
  EXPECT_FALSE(dialog.field("contractKw").isEnabled()) << "実量制 takes its contract from the peaks";
  dialog.field("summerRate").setText("18.96");
  // The thousands separator is accepted: "1,716" reads as 1716.
  dialog.field("basicRate").setText("1,716");
  EXPECT_TRUE(pressOk(dialog).isEmpty());
  ASSERT_EQ(dialog.result(), QDialog::Accepted);
  const DeviceTariff expected{ContractKind::Actual, std::nullopt, 1716, 95, 17.86, 18.96};
  ASSERT_TRUE(dialog.tariff());
  EXPECT_EQ(dialog.tariff()->kind, expected.kind);
  EXPECT_EQ(dialog.tariff()->agreedKw, expected.agreedKw);
  EXPECT_EQ(dialog.tariff()->basicRateYen, expected.basicRateYen);
  EXPECT_EQ(dialog.tariff()->summerRateYen, expected.summerRateYen);
}

TEST(TariffDialog, WithoutATariffTheFieldsRestAndNoneIsReturned) {
  CTariffDialog dialog(12, "山田", std::nullopt, UtilityRates{});
  EXPECT_FALSE(dialog.useTariff().isChecked());
  EXPECT_FALSE(dialog.field("basicRate").isEnabled());
  // Without a stored tariff, the power factor field is still prefilled with 100.
  EXPECT_EQ(dialog.field("powerFactor").text(), "100") << "the usual power factor is offered";
  // Nothing to check in fields left empty while no tariff is wanted.
  EXPECT_TRUE(pressOk(dialog).isEmpty());
  EXPECT_FALSE(dialog.tariff());
}

TEST(TariffDialog, BadEntriesAreRefusedNamingTheFieldWithTheFocusOnIt) {
  struct Case {
    const char* field;
    const char* text;
    const char* named;
  };
  // Each case breaks one field of an otherwise valid Agreed tariff. The single message must start
  // with that field's name. A power factor of both 0 and 101 is refused.
  const Case cases[] = {
      {"basicRate", "-1", "基本料金単価"},     {"basicRate", "千円", "基本料金単価"},
      {"powerFactor", "101", "力率"},          {"powerFactor", "0", "力率"},
      {"energyRate", "", "電力量料金単価"},    {"summerRate", "1e3", "夏季単価"},
      {"contractKw", "0", "協議制の契約電力"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " '" + c.text + "'");
    CTariffDialog dialog(12, "山田", DeviceTariff{ContractKind::Agreed, 150, 1650, 100, 17, std::nullopt},
                         UtilityRates{});
    // The dialog is shown and made active so that the focus check at the end of the loop sees
    // where the refusal put the focus.
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    dialog.field(c.field).setText(c.text);
    const QStringList messages = pressOk(dialog);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(c.named)) << messages[0].toStdString();
    // A refused OK leaves the result at Rejected, because accept() did not complete.
    EXPECT_EQ(dialog.result(), QDialog::Rejected) << "still open";
    EXPECT_EQ(dialog.focusWidget(), &dialog.field(c.field));
  }
}

TEST(TariffDialog, BadRateRowsAreRefusedNamingTheTableAndRow) {
  struct Case {
    bool fuel;
    RateTable::Row row;
    const char* message;
  };
  // Each bad row follows the row from someRates, hence "2 行目" and a current row of 1. The third
  // case repeats May 2024 in another date form, and the message quotes the form as it was entered.
  const Case cases[] = {
      {true, {"2024-13", "1"}, "燃料費調整単価の 2 行目: 年月は 2026-09 のように入力してください。"},
      {true,
       {"2024-06", "x"},
       "燃料費調整単価の 2 行目（2024-06）: 単価を円で入力してください（負の値も可、例: -0.78）。"},
      {true, {"2024年5月", "2"}, "燃料費調整単価の 2 行目: 2024年5月 は上の行にもあります。"},
      {false,
       {"2025", "-0.1"},
       "再エネ賦課金単価の 2 行目（2025）: 0 以上の単価を円で入力してください（例: 3.98）。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    CTariffDialog dialog(12, "山田", std::nullopt, someRates());
    RateTable& table = c.fuel ? dialog.fuelTable() : dialog.levyTable();
    std::vector<RateTable::Row> rows = table.rows();
    rows.push_back(c.row);
    table.setRows(rows);
    EXPECT_EQ(pressOk(dialog), QStringList{c.message});
    EXPECT_EQ(table.currentRow(), 1);
  }
}

TEST(TariffDialog, PastedRowsReplaceTheirMonthsAndAddTheOthers) {
  CTariffDialog dialog(12, "山田", std::nullopt, someRates());
  // As a spreadsheet copies them: a heading, dates in its own form, CR LF line ends.
  dialog.fuelTable().paste("年月\t単価\r\n2024/5\t-1.25\r\n2024年6月\t0.5\r\n\r\n");
  // This paste goes through the clipboard and Ctrl+V. A fiscal-year form such as "2025年度" becomes
  // the key 2025 in the levy table.
  QApplication::clipboard()->setText("2025年度\t3.98\n");
  QTest::keyClick(&dialog.levyTable(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(texts(dialog.fuelTable()), (std::vector<QString>{"2024-05=-1.25", "2024-06=0.5"}));
  EXPECT_EQ(texts(dialog.levyTable()), (std::vector<QString>{"2024=3.49", "2025=3.98"}));
  EXPECT_TRUE(pressOk(dialog).isEmpty());
  // The values are read back through rates() only after OK has been pressed.
  EXPECT_EQ(dialog.rates().fuelAdjustmentYen.at(YearMonth{2024, 6}), 0.5);
  EXPECT_EQ(dialog.rates().levyYen.at(2025), 3.98);
}

class TariffWindowTest : public GuiTest {};

TEST_F(TariffWindowTest, OkStoresTheTariffAndTheRatesAndTheWindowEstimatesWithThem) {
  storeMonth(2024, 5, {7, 8});
  ASSERT_TRUE(updateRootSettings(
      app.location.root(),
      [](RootSettings& s) {
        s.setFuelAdjustment(YearMonth{2024, 4}, 1);
      },
      app.storage));
  open();
  frame->showPastData(12, DateTime::fromFields(2024, 5, 1), 1);
  frame->action(cmd::kAnalysis)->trigger();
  ASSERT_EQ(doc.analysis().tables().size(), 3u);

  ModalDriver driver;
  driver.then([](QWidget* modal) {
    auto* dialog = qobject_cast<CTariffDialog*>(modal);
    if (!dialog) return false;
    dialog->useTariff().setChecked(true);
    dialog->field("basicRate").setText("1000");
    dialog->field("energyRate").setText("10");
    dialog->fuelTable().setRows({{"2024-05", "-1"}});  // April's row taken away
    dialog->accept();
    return true;
  });
  frame->action(cmd::kTariff)->trigger();
  // done() confirms that the handler ran, so the dialog opened and was accepted.
  ASSERT_TRUE(driver.done());

  const RootSettings saved = RootSettings::load(app.location.root());
  ASSERT_TRUE(saved.tariff(12));
  EXPECT_EQ(saved.tariff(12)->basicRateYen, 1000);
  EXPECT_EQ(saved.utilityRates().fuelAdjustmentYen, (std::map<YearMonth, double>{{YearMonth{2024, 5}, -1}}));
  EXPECT_EQ(doc.analysis().tables().size(), 4u) << "the analysis now shows the estimate";
}

}  // namespace
}  // namespace pelnor

/*
 * Edits one device's tariff and the rates shared by all customers, and commits both only when OK
 * finds every entry valid. The device group is usable only when a device is given, and its
 * checkbox decides whether accept reads the fields into a DeviceTariff or clears the tariff. The
 * two rate tables are filled from sorted maps and read back row by row through readRateRows, which
 * reports the first wrong cell. tariff_ and rates_ keep the values passed in until accept has read
 * everything, so a refused OK or a Cancel leaves them unchanged.
 */
#include "dialogs/tariff_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/cost_estimate.h"
#include "data/root_settings.h"
#include "data/tariff_text.h"
#include "ui/gui_reporter.h"
#include "ui/input_label.h"
#include "ui/rate_table.h"

namespace pelnor {

namespace {

QString text(double value) { return QString::fromStdString(numberText(value)); }

QLineEdit* numberField(const char* objectName, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(objectName);
  edit->setAlignment(Qt::AlignRight);
  return edit;
}

// A rate table with its label above and its add and remove buttons below.
QWidget* rateColumn(const QString& label, RateTable* table, const QString& add, const QString& remove,
                    QWidget* parent) {
  auto* column = new QWidget(parent);
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(inputLabel(label, table, column));
  layout->addWidget(table);
  auto* buttons = new QHBoxLayout;
  auto* addButton = new QPushButton(add, column);
  auto* removeButton = new QPushButton(remove, column);
  // The buttons act through RateTable's own slots, so the table decides which row is added or
  // removed.
  QObject::connect(addButton, &QPushButton::clicked, table, &RateTable::addRow);
  QObject::connect(removeButton, &QPushButton::clicked, table, &RateTable::removeCurrentRow);
  buttons->addWidget(addButton);
  buttons->addWidget(removeButton);
  buttons->addStretch();
  layout->addLayout(buttons);
  return column;
}

}  // namespace

CTariffDialog::CTariffDialog(std::optional<int32_t> device, const QString& deviceName,
                             const std::optional<DeviceTariff>& tariff, const UtilityRates& rates,
                             QWidget* parent)
    : QDialog(parent), tariff_(tariff), rates_(rates) {
  setObjectName("tariffDialog");
  setWindowTitle("料金設定");
  auto* layout = new QVBoxLayout(this);

  // The device id is zero-padded to five digits, so 42 shows as 00042.
  deviceBox_ = new QGroupBox(
      device ? QStringLiteral("機器 %1　%2 の料金").arg(*device, 5, 10, QChar('0')).arg(deviceName)
             : QStringLiteral("機器の料金（表示中の機器がありません）"),
      this);
  auto* deviceLayout = new QVBoxLayout(deviceBox_);
  useTariff_ = new QCheckBox("この機器の料金を試算する(&E)", deviceBox_);
  useTariff_->setChecked(tariff.has_value());
  deviceLayout->addWidget(useTariff_);
  auto* form = new QFormLayout;
  kind_ = new QComboBox(deviceBox_);
  kind_->addItem("実量制（当月と前11か月の最大デマンド）");
  kind_->addItem("協議制（契約電力を入力）");
  contractKw_ = numberField("contractKw", deviceBox_);
  basicRate_ = numberField("basicRate", deviceBox_);
  powerFactor_ = numberField("powerFactor", deviceBox_);
  energyRate_ = numberField("energyRate", deviceBox_);
  summerRate_ = numberField("summerRate", deviceBox_);
  summerRate_->setPlaceholderText("なし（通年同じ単価）");
  form->addRow(inputLabel("契約種別(&K)：", kind_, deviceBox_), kind_);
  form->addRow(inputLabel("契約電力[kW](&W)：", contractKw_, deviceBox_), contractKw_);
  form->addRow(inputLabel("基本料金単価[円/kW・月](&B)：", basicRate_, deviceBox_), basicRate_);
  form->addRow(inputLabel("力率[%](&P)：", powerFactor_, deviceBox_), powerFactor_);
  form->addRow(inputLabel("電力量料金単価[円/kWh](&N)：", energyRate_, deviceBox_), energyRate_);
  form->addRow(inputLabel("夏季単価[円/kWh]（7〜9月）(&S)：", summerRate_, deviceBox_), summerRate_);
  deviceLayout->addLayout(form);
  layout->addWidget(deviceBox_);

  // With no tariff, the defaults of DeviceTariff{} fill the kind, power factor and summer rate,
  // while the basic and energy rates stay empty.
  const DeviceTariff shown = tariff.value_or(DeviceTariff{});
  kind_->setCurrentIndex(shown.kind == ContractKind::Agreed ? 1 : 0);
  if (shown.agreedKw) contractKw_->setText(QString::fromStdString(demandKwText(*shown.agreedKw)));
  if (tariff) {
    basicRate_->setText(text(shown.basicRateYen));
    energyRate_->setText(text(shown.energyRateYen));
  }
  powerFactor_->setText(text(shown.powerFactorPercent));
  if (shown.summerRateYen) summerRate_->setText(text(*shown.summerRateYen));
  // Without a device, every field in the group is disabled whatever updateEnabled sets, and accept
  // then keeps the tariff that was passed in.
  deviceBox_->setEnabled(device.has_value());

  auto* common = new QGroupBox("全需要家共通（電力会社の単価）", this);
  auto* commonLayout = new QVBoxLayout(common);
  auto* tables = new QHBoxLayout;
  fuel_ = new RateTable(RateKey::Month, common);
  fuel_->setObjectName("fuelAdjustment");
  levy_ = new RateTable(RateKey::LevyYear, common);
  levy_->setObjectName("levy");
  std::vector<RateTable::Row> fuelRows, levyRows;
  // The rows arrive in map key order, so months and years appear sorted.
  for (const auto& [month, yen] : rates.fuelAdjustmentYen)
    fuelRows.push_back({QString::fromStdString(yearMonthText(month)), text(yen)});
  for (const auto& [year, yen] : rates.levyYen) levyRows.push_back({QString::number(year), text(yen)});
  fuel_->setRows(fuelRows);
  levy_->setRows(levyRows);
  tables->addWidget(
      rateColumn("燃料費調整単価（月別、負の値も可）(&F)：", fuel_, "行を追加(&A)", "行を削除(&D)", common));
  tables->addWidget(rateColumn("再エネ賦課金単価（5月〜翌4月の年度別）(&L)：", levy_, "行を追加(&G)",
                               "行を削除(&R)", common));
  commonLayout->addLayout(tables);
  auto* pasteHint = new QLabel(
      "表計算ソフトでコピーした「年月・単価」の行は、表を選んで Ctrl+V "
      "で貼り付けられます（同じ年月の行は置き換わります）。",
      common);
  pasteHint->setWordWrap(true);
  commonLayout->addWidget(pasteHint);
  layout->addWidget(common, 1);

  auto* note = new QLabel(kEstimateNote, this);
  note->setWordWrap(true);
  layout->addWidget(note);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Cancel)->setText("キャンセル");
  connect(buttons, &QDialogButtonBox::accepted, this, &CTariffDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);

  connect(useTariff_, &QCheckBox::toggled, this, &CTariffDialog::updateEnabled);
  connect(kind_, &QComboBox::currentIndexChanged, this, &CTariffDialog::updateEnabled);
  // Run once so the enabled states match the initial checkbox and contract kind.
  updateEnabled();
  (device ? static_cast<QWidget*>(useTariff_) : fuel_)->setFocus();
}

// objectName must match a field made by numberField, such as "basicRate", because the result is
// dereferenced.
QLineEdit& CTariffDialog::field(const char* objectName) const { return *findChild<QLineEdit*>(objectName); }

void CTariffDialog::updateEnabled() {
  const bool used = useTariff_->isChecked();
  for (QWidget* w :
       std::initializer_list<QWidget*>{kind_, basicRate_, powerFactor_, energyRate_, summerRate_})
    w->setEnabled(used);
  // The contract power is needed only for the agreed kind, which is index 1 of kind_.
  contractKw_->setEnabled(used && kind_->currentIndex() == 1);
}

// Shared by every validation failure: the warning, then focus on the field, with a line edit's
// text selected so it can be retyped.
void CTariffDialog::refuse(QWidget* field, const QString& message) {
  QMessageBox::warning(this, kMessageTitle, message);
  field->setFocus();
  if (auto* edit = qobject_cast<QLineEdit*>(field)) edit->selectAll();
}

// Fills tariff in form order and stops at the first bad field. On failure tariff is left partly
// written, which accept discards because it passes a local value.
bool CTariffDialog::readTariff(DeviceTariff& tariff) {
  const auto read = [](QLineEdit* edit, auto parse) { return parse(edit->text().trimmed().toStdString()); };
  const auto price = [](const std::string& s) { return parsePrice(s, PriceSign::NotNegative); };
  tariff.kind = kind_->currentIndex() == 1 ? ContractKind::Agreed : ContractKind::Actual;
  // Cleared first so an actual-kind tariff never carries a contract power.
  tariff.agreedKw = std::nullopt;
  if (tariff.kind == ContractKind::Agreed) {
    tariff.agreedKw = read(contractKw_, parseDemandKw);
    if (!tariff.agreedKw) {
      refuse(contractKw_, "協議制の契約電力[kW]には 0 より大きい数値を入力してください（例: 150）。");
      return false;
    }
  }
  const QString priceWanted = "%1には 0 以上の金額を円で入力してください（例: 1,650 や 17.86）。";
  const std::optional<double> basic = read(basicRate_, price);
  if (!basic) {
    refuse(basicRate_, priceWanted.arg("基本料金単価[円/kW・月]"));
    return false;
  }
  const std::optional<double> powerFactor = read(powerFactor_, parsePowerFactor);
  if (!powerFactor) {
    refuse(powerFactor_, "力率[%]には 0 より大きく 100 以下の数値を入力してください（例: 100 や 95.5）。");
    return false;
  }
  const std::optional<double> energy = read(energyRate_, price);
  if (!energy) {
    refuse(energyRate_, priceWanted.arg("電力量料金単価[円/kWh]"));
    return false;
  }
  std::optional<double> summer;
  // A blank summer rate means one price all year, so only non-blank text is parsed.
  if (!summerRate_->text().trimmed().isEmpty()) {
    summer = read(summerRate_, price);
    if (!summer) {
      refuse(summerRate_, priceWanted.arg("夏季単価[円/kWh]") + "\n夏季も同じ単価なら空欄にしてください。");
      return false;
    }
  }
  tariff.basicRateYen = *basic;
  tariff.powerFactorPercent = *powerFactor;
  tariff.energyRateYen = *energy;
  tariff.summerRateYen = summer;
  return true;
}

namespace {

// The first wrong row of a rate table: what is wrong and the cell to show.
struct RateProblem {
  QString message;
  int row = -1, column = 0;
};

// Key is the parsed key type, and parseKey turns the normalized key text into it. The returned
// problem has row -1 when every row was read.
template <typename Key>
// Reads a rate table into rates, empty rows skipped.
RateProblem readRateRows(const RateTable& table, RateKey kind, const QString& name, PriceSign sign,
                         std::map<Key, double>& rates, std::optional<Key> (*parseKey)(std::string_view)) {
  // Rows read before a failure stay in rates. readRates passes the caller's map, and accept
  // discards it when a read fails.
  rates.clear();
  const std::vector<RateTable::Row> rows = table.rows();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const RateTable::Row& row = rows[i];
    // A row is skipped only when both cells are empty; a row with one filled cell is still read
    // and reported.
    if (row.key.isEmpty() && row.yen.isEmpty()) continue;
    const int at = static_cast<int>(i);
    // Row numbers in messages start at 1, so index 2 reads as row 3.
    const QString where = QStringLiteral("%1の %2 行目").arg(name).arg(at + 1);
    // Duplicates are found on the parsed key rather than the typed text.
    const std::optional<Key> key = parseKey(canonicalRateKey(kind, row.key).toStdString());
    if (!key) {
      const QString form =
          kind == RateKey::Month ? "年月は 2026-09 のように" : "年度はその5月の年を 2026 のように";
      // Key problems point at column 0 and price problems at column 1; a duplicate also points at
      // the key.
      return {QStringLiteral("%1: %2入力してください。").arg(where, form), at, 0};
    }
    const std::optional<double> yen = parsePrice(row.yen.toStdString(), sign);
    if (!yen) {
      const QString wanted = sign == PriceSign::Any ? "単価を円で入力してください（負の値も可、例: -0.78）"
                                                    : "0 以上の単価を円で入力してください（例: 3.98）";
      return {QStringLiteral("%1（%2）: %3。").arg(where, row.key, wanted), at, 1};
    }
    if (rates.count(*key))
      return {QStringLiteral("%1: %2 は上の行にもあります。").arg(where, row.key), at, 0};
    rates[*key] = *yen;
  }
  return {};
}

}  // namespace

// The fuel table allows negative prices and is read first. The levy table is read only when the
// fuel table passes.
bool CTariffDialog::readRates(UtilityRates& rates) {
  const auto refuseCell = [this](RateTable* table, const auto& problem) {
    // The wrong cell is made current before the warning, so it is the cell selected when focus
    // returns to the table.
    table->setCurrentCell(problem.row, problem.column);
    refuse(table, problem.message);
    return false;
  };
  const auto fuel = readRateRows(*fuel_, RateKey::Month, "燃料費調整単価", PriceSign::Any,
                                 rates.fuelAdjustmentYen, parseYearMonth);
  if (fuel.row >= 0) return refuseCell(fuel_, fuel);
  const auto levy = readRateRows(*levy_, RateKey::LevyYear, "再エネ賦課金単価", PriceSign::NotNegative,
                                 rates.levyYen, parseLevyYear);
  if (levy.row >= 0) return refuseCell(levy_, levy);
  return true;
}

void CTariffDialog::accept() {
  std::optional<DeviceTariff> tariff;
  // There are three cases. An enabled group with the box checked reads a tariff. An enabled group
  // with the box unchecked removes the tariff. A disabled group keeps the one passed in.
  if (deviceBox_->isEnabled() && useTariff_->isChecked()) {
    DeviceTariff entered;
    if (!readTariff(entered)) return;
    tariff = entered;
  } else if (deviceBox_->isEnabled()) {
    tariff = std::nullopt;
  } else {
    tariff = tariff_;
  }
  UtilityRates rates;
  if (!readRates(rates)) return;
  // The members change only here, after both reads have passed.
  tariff_ = tariff;
  rates_ = rates;
  QDialog::accept();
}

}  // namespace pelnor

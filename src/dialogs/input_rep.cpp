/*
 * Edits the fields of one report plus a target demand, and copies them into report_ and targetKw_
 * only when every entry passes its check on OK. fields_ holds eleven line edits in form order:
 * year, month, day, the seven form rows, then the 30-minute demand. The constructor's texts array
 * and accept's checks array are indexed in that same order, so adding or moving a field means
 * changing all three together. The target and the notes are kept outside fields_ and are checked
 * separately after them.
 */
#include "dialogs/input_rep.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/root_settings.h"
#include "ui/gui_reporter.h"
#include "ui/input_label.h"

namespace pelnor {

namespace {

// Drops the fraction by truncating toward zero, so 12.7 shows as 12 and -3.9 as -3.
QString number(double value) { return QString::number(static_cast<long long>(value)); }

// The notes box: Tab moves on as it does from every other field, Ctrl+Tab types a tab.
class NotesEdit : public QPlainTextEdit {
 public:
  // With tab-changes-focus set, a plain Tab leaves the box; the override below keeps a way to type
  // a tab character.
  explicit NotesEdit(QWidget* parent) : QPlainTextEdit(parent) { setTabChangesFocus(true); }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    // The modifiers must equal Ctrl alone, so Ctrl+Shift+Tab fails this test and goes to the base
    // handler.
    if (event->key() == Qt::Key_Tab && event->modifiers() == Qt::ControlModifier) {
      insertPlainText("\t");
      return;
    }
    QPlainTextEdit::keyPressEvent(event);
  }
};

// One field's checks: a whole number in a range, or a text of a most length.
struct Check {
  // Selects which of the two checks applies: low and high are read only for numbers, and maxChars
  // only for text.
  bool isNumber;
  double low, high;
  int maxChars;
};

}  // namespace

CInputRep::CInputRep(const ReportInfo& report, const QString& corpName, const QString& officeLabel,
                     std::optional<double> yearPeakKw, std::optional<double> targetKw, QWidget* parent)
    : QDialog(parent), report_(report), targetKw_(targetKw) {
  setObjectName("id150");
  setWindowTitle("報告書");
  auto* layout = new QVBoxLayout(this);
  auto* date = new QHBoxLayout;
  for (const char* unit : {"年", "月", "日"}) {
    auto* edit = new QLineEdit(this);
    edit->setMaximumWidth(70);
    edit->setAccessibleName(QString("報告書の") + unit);
    // The three date edits become the first three entries of fields_, ahead of the form rows.
    fields_.push_back(edit);
    date->addWidget(edit);
    date->addWidget(new QLabel(unit, this));
  }
  date->addStretch();
  layout->addLayout(date);
  layout->addWidget(new QLabel(corpName, this));

  auto* form = new QFormLayout;
  const QString labels[] = {officeLabel + "(&O)：",    "契約番号(&C)：",    "お客さま名称(&N)：",
                            "業種(&B)：",              "総変圧器容量[kVA](&T)：", "単相総[kVA](&S)：",
                            "三相総[kVA](&R)："};
  for (const QString& label : labels) {
    auto* edit = new QLineEdit(this);
    fields_.push_back(edit);
    form->addRow(inputLabel(label, edit, this), edit);
  }
  // The 30-minute demand, and beside it the 12-month maximum the stored readings give,
  // filled in only when asked for.
  auto* demand = new QLineEdit(this);
  fields_.push_back(demand);
  // The peak is turned into whole-number text once. The same text goes to the label, the button's
  // description and the field when the button is pressed.
  const QString peak = yearPeakKw ? number(*yearPeakKw) : QString();
  auto* demandRow = new QHBoxLayout;
  demandRow->addWidget(demand);
  demandRow->addWidget(new QLabel(yearPeakKw ? QString("データ：%1[kW]").arg(peak) : QString("データなし"), this));
  fromData_ = new QPushButton("データから(&F)", this);
  // Without readings the button stays disabled, so the demand field keeps the value the report
  // held.
  fromData_->setEnabled(yearPeakKw.has_value());
  fromData_->setAccessibleDescription(yearPeakKw ? QString("過去12ヶ月の最大 %1[kW] を入れます").arg(peak)
                                                 : QString("過去12ヶ月のデータがありません"));
  connect(fromData_, &QPushButton::clicked, demand, [demand, peak] { demand->setText(peak); });
  demandRow->addWidget(fromData_);
  form->addRow(inputLabel("３０分ﾃﾞﾏﾝﾄﾞ値[kW](&D)：", demand, this), demandRow);
  // Not part of the report: the analysis measures the demand against it.
  target_ = new QLineEdit(targetKw ? QString::fromStdString(demandKwText(*targetKw)) : QString(), this);
  target_->setPlaceholderText("未設定");
  form->addRow(inputLabel("目標デマンド[kW](&G)：", target_, this), target_);
  layout->addLayout(form);
  notes_ = new NotesEdit(this);
  notes_->setObjectName("notes");
  layout->addWidget(inputLabel("記事(&M)：（印刷されるのは上から５行までです）", notes_, this));
  layout->addWidget(notes_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Cancel)->setText("キャンセル");
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &CInputRep::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  const QString texts[] = {QString::number(report.year),
                           QString::number(report.month),
                           QString::number(report.day),
                           QString::fromStdString(report.office),
                           QString::fromStdString(report.contractNumber),
                           QString::fromStdString(report.customerName),
                           QString::fromStdString(report.businessType),
                           number(report.totalTransformerKva),
                           number(report.singlePhaseKva),
                           number(report.threePhaseKva),
                           number(report.demandKw)};
  // texts must have at least as many entries as fields_; both hold eleven here.
  for (std::size_t i = 0; i < fields_.size(); ++i) fields_[i]->setText(texts[i]);
  // Stored notes use CRLF line ends. The editor is given LF, and accept converts back.
  notes_->setPlainText(QString::fromStdString(report.notes).replace("\r\n", "\n"));
}

QLineEdit& CInputRep::field(int index) const { return *fields_.at(static_cast<std::size_t>(index)); }

void CInputRep::accept() {
  // One entry per fields_ slot, in the same order: the three date ranges, four text lengths, then
  // the three kVA values and the demand, each allowed from -kMaxKva to kMaxKva.
  const Check checks[] = {{true, kFirstYear, kLastYear, 0},
                          {true, 1, 12, 0},
                          {true, 1, 31, 0},
                          {false, 0, 0, kMaxTextChars},
                          {false, 0, 0, kMaxTextChars},
                          {false, 0, 0, kMaxTextChars},
                          {false, 0, 0, kMaxTextChars},
                          {true, -kMaxKva, kMaxKva, 0},
                          {true, -kMaxKva, kMaxKva, 0},
                          {true, -kMaxKva, kMaxKva, 0},
                          {true, -kMaxKva, kMaxKva, 0}};
  std::vector<double> numbers(fields_.size());
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    const Check& c = checks[i];
    QLineEdit& edit = *fields_[i];
    bool ok = true;
    QString message;
    if (c.isNumber) {
      // The trimmed text is parsed as a whole number, so "12.5" or an empty field fails the
      // conversion and is refused.
      const long long value = edit.text().trimmed().toLongLong(&ok);
      ok = ok && value >= c.low && value <= c.high;
      numbers[i] = static_cast<double>(value);
      // The bounds are printed without decimals, so the year message names 1999 and 9999.
      message = QStringLiteral("%1 から %2 までの整数を入力してください。")
                    .arg(c.low, 0, 'f', 0)
                    .arg(c.high, 0, 'f', 0);
    } else {
      // Length is counted in QString units on the untrimmed text, and that untrimmed text is also
      // what gets stored.
      ok = edit.text().size() <= c.maxChars;
      message = QStringLiteral("%1 文字以内で入力してください。").arg(c.maxChars);
    }
    // Checking stops at the first failing field. That field gets focus with its text selected, and
    // the dialog stays open.
    if (!ok) {
      QMessageBox::warning(this, kMessageTitle, message);
      edit.setFocus();
      edit.selectAll();
      return;
    }
  }
  std::optional<double> target;
  // An empty target yields nothing. Any other text must be accepted by parseDemandKw, and a failed
  // parse is refused with its own message.
  if (!target_->text().trimmed().isEmpty()) {
    target = parseDemandKw(target_->text().toStdString());
    if (!target) {
      QMessageBox::warning(this, kMessageTitle,
                           QStringLiteral("目標デマンドには 0 より大きい数値を入力してください。"));
      target_->setFocus();
      target_->selectAll();
      return;
    }
  }
  // The limit is counted on the LF form, before each line end becomes two characters.
  if (notes_->toPlainText().size() > kMaxNotesChars) {
    QMessageBox::warning(this, kMessageTitle,
                         QStringLiteral("%1 文字以内で入力してください。").arg(kMaxNotesChars));
    notes_->setFocus();
    return;
  }
  // report_ is written only after every check above has passed, so a refused OK leaves it as the
  // constructor received it.
  report_.year = static_cast<int32_t>(numbers[0]);
  report_.month = static_cast<int32_t>(numbers[1]);
  report_.day = static_cast<int32_t>(numbers[2]);
  report_.office = fields_[3]->text().toStdString();
  report_.contractNumber = fields_[4]->text().toStdString();
  report_.customerName = fields_[5]->text().toStdString();
  report_.businessType = fields_[6]->text().toStdString();
  report_.totalTransformerKva = numbers[7];
  report_.singlePhaseKva = numbers[8];
  report_.threePhaseKva = numbers[9];
  report_.demandKw = numbers[10];
  // Line ends as the stored files have always held them.
  report_.notes = notes_->toPlainText().replace("\n", "\r\n").toStdString();
  // An empty target field here clears the target for the caller.
  targetKw_ = target;
  QDialog::accept();
}

}  // namespace pelnor

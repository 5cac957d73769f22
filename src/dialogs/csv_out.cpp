/*
 * A dialog that exports a table as a file: a folder, a file name, an optional day-data box for
 * months, and an option to open the written file afterwards. The two public constructors delegate
 * to one private builder and differ only in write_, the function accept calls to produce the file.
 * The period constructor writes the loaded day, month or year through writeCsv; the other takes
 * any writer. accept resolves the target, runs write_, reports the file and opens it if asked; the
 * dialog closes only after a successful write. showAsWorkbookExport relabels the same dialog for
 * the Excel export.
 */
#include "dialogs/csv_out.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "comm/program_state.h"
#include "data/text_export.h"
#include "dialogs/output_target.h"
#include "ui/folder_choice.h"
#include "ui/input_label.h"

namespace pelnor {

namespace {

// The length cap shared by every text field the dialog builds.
constexpr int kMaxChars = 256;

// Builds one text field with its object name, length cap and width; parent owns it.
QLineEdit* edit(const char* id, const QString& text, QWidget* parent) {
  auto* e = new QLineEdit(text, parent);
  e->setObjectName(id);
  e->setMaxLength(kMaxChars);
  e->setMinimumWidth(360);
  return e;
}

}  // namespace

QString openWithProgram(const QString& programText, const QString& file) {
  // Quoted parts stay whole, so "\"C:/My Tools/view.exe\" -r" yields the program and "-r". The
  // file is appended as a single argument, so spaces in it need no quoting.
  QStringList arguments = QProcess::splitCommand(programText);
  if (arguments.isEmpty()) {
    // With no program text, the file goes to the desktop's associated program; an empty return
    // means it started.
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(file))) return {};
    return QStringLiteral("出力ファイルを開くプログラムが見つかりません\n%1").arg(file);
  }
  const QString program = arguments.takeFirst();
  arguments << file;
  // Detached: the program is not waited for and outlives the dialog.
  if (QProcess::startDetached(program, arguments)) return {};
  return QStringLiteral("プログラムを起動出来ませんでした\n%1").arg(program);
}

// Delegates with the default CSV name for the device, period and date; the day box is shown only
// for a month.
CCsvOut::CCsvOut(ProgramState& app, Period period, const DateTime& date, QWidget* parent)
    : CCsvOut(app, QString::fromStdString(csvFileName(app.history.device.deviceId, period, date)),
              period == Period::Month, parent) {
  // withDays_ is read when the file is written, so the box's state at OK is the one that counts.
  write_ = [this, period, date](const std::filesystem::path& file) {
    PricedYear year;
    // Only a year export builds the priced summary. For a day or month, the request points at an
    // empty default year and gets no cost.
    if (period == Period::Year) year = summarizePricedYear(app_.history, date, app_.historyEnv());
    // year lives until writeCsv returns, so the pointers into it stay valid for the whole write.
    // The cost pointer is null when no cost was computed.
    const CsvRequest request{period,
                             date,
                             period == Period::Month && withDays_->isChecked(),
                             app_.settings.pulseConstant,
                             &year.year,
                             year.cost ? &*year.cost : nullptr};
    return writeCsv(file, app_.history, request, app_.storage);
  };
}

// The generic form hides the day box (monthly is false) and uses the caller's writer.
CCsvOut::CCsvOut(ProgramState& app, const QString& fileName, Writer write, QWidget* parent)
    : CCsvOut(app, fileName, false, parent) {
  write_ = std::move(write);
}

CCsvOut::CCsvOut(ProgramState& app, const QString& fileName, bool monthly, QWidget* parent)
    : QDialog(parent), app_(app) {
  setObjectName("id139");
  setWindowTitle("テキスト出力（ＣＳＶ形式）");
  auto* layout = new QGridLayout(this);
  folder_ = edit("id1024", QString::fromStdString(app.settings.csvOutDir), this);
  auto* browse = new QPushButton("参照(&B)...", this);
  browse->setObjectName("id1025");
  browse->setAccessibleName("出力先を参照");
  file_ = edit("id1026", fileName, this);
  withDays_ = new QCheckBox("日別データも加える", this);
  withDays_->setObjectName("id1067");
  withDays_->setVisible(monthly);
  openAfter_ = new QCheckBox("出力後，次のプログラムでファイルを開く", this);
  openAfter_->setObjectName("id1027");
  // Any nonzero stored flag checks the box.
  openAfter_->setChecked(app.settings.openAfterCsv != 0);
  programGroup_ = new QGroupBox(this);
  programGroup_->setObjectName("id1028");
  auto* group = new QGridLayout(programGroup_);
  program_ = edit("id1029", QString::fromStdString(app.settings.csvViewer), programGroup_);
  program_->setAccessibleName("ファイルを開くプログラム");
  auto* chooseProgram = new QPushButton("参照(&R)...", programGroup_);
  chooseProgram->setAccessibleName("ファイルを開くプログラムを参照");
  chooseProgram->setObjectName("id1030");
  group->addWidget(program_, 0, 0);
  group->addWidget(chooseProgram, 0, 1);
  group->addWidget(new QLabel("指定しない（空白）にすると出力ファイルに関連しているプログラムが起動されます",
                              programGroup_),
                   1, 0, 1, 2);
  // Set once here; the toggled connection below keeps it in step afterwards.
  programGroup_->setEnabled(openAfter_->isChecked());

  layout->addWidget(inputLabel("出力先(&D)：", folder_, this), 0, 0);
  layout->addWidget(folder_, 0, 1);
  layout->addWidget(browse, 0, 2);
  layout->addWidget(inputLabel("出力ファイル名(&F)：", file_, this), 1, 0);
  layout->addWidget(file_, 1, 1, 1, 2);
  layout->addWidget(withDays_, 2, 1, 1, 2);
  layout->addWidget(openAfter_, 3, 0, 1, 3);
  layout->addWidget(programGroup_, 4, 0, 1, 3);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* write = buttons->addButton("出力", QDialogButtonBox::AcceptRole);
  write->setObjectName("id1");
  buttons->addButton("キャンセル", QDialogButtonBox::RejectRole)->setObjectName("id2");
  layout->addWidget(buttons, 5, 0, 1, 3);

  connect(openAfter_, &QCheckBox::toggled, programGroup_, &QWidget::setEnabled);
  connect(browse, &QPushButton::clicked, this, [this] {
    const QString chosen =
        chooseKeepableFolder(this, "フォルダ選択をしてください", folder_->text(), app_.reporter);
    if (!chosen.isEmpty()) folder_->setText(chosen);
  });
  connect(chooseProgram, &QPushButton::clicked, this, [this] {
    const QString chosen = QDir::toNativeSeparators(
        QFileDialog::getOpenFileName(this, "起動プログラム", program_->text(), "プログラム (*)"));
    if (!chosen.isEmpty()) program_->setText(chosen);
  });
  connect(buttons, &QDialogButtonBox::accepted, this, &CCsvOut::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Clearing program_ makes openWithProgram fall back to the desktop's program for the workbook.
// writtenKind_ changes the word used in the written-file report.
void CCsvOut::showAsWorkbookExport() {
  setWindowTitle("Excelファイル出力");
  program_->clear();
  writtenKind_ = "Excelファイル";
}

// Trimmed for the caller to store; accept itself passes the raw text to outputTarget.
QString CCsvOut::folder() const { return folder_->text().trimmed(); }
bool CCsvOut::openAfter() const { return openAfter_->isChecked(); }
QString CCsvOut::program() const { return program_->text(); }

void CCsvOut::accept() {
  // Returns nothing for an unusable folder or name, and the dialog stays open.
  const auto target = outputTarget(folder_->text(), file_->text(), app_.reporter);
  if (!target) return;
  // A failed write, already reported by the writer, keeps the dialog open so another path can be
  // tried.
  if (!write_(*target)) return;
  reportWritten(*target, app_.reporter, writtenKind_);
  if (openAfter()) {
    // A failure to open is reported, but the dialog still closes because the file was written.
    const QString failure = openWithProgram(program(), QString::fromStdString(target->string()));
    if (!failure.isEmpty()) app_.reporter.error(failure.toStdString());
  }
  QDialog::accept();
}

}  // namespace pelnor

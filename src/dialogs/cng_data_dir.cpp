/*
 * Lets the user choose where the program's data lives: its own managed folder, or another folder
 * shown in view mode. The constructor builds two radio buttons and a path field with a browse
 * button. It fills the path from the location's stored other path, checks the button that matches
 * the current choice, and only then connects the signals. followChoice keeps the path controls
 * enabled only while the other location is chosen. accept checks the path and hands the choice to
 * app_.location before the dialog closes.
 */
#include "dialogs/cng_data_dir.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "comm/program_state.h"
#include "ui/folder_choice.h"

namespace pelnor {

CCngDataDir::CCngDataDir(ProgramState& app, QWidget* parent) : QDialog(parent), app_(app) {
  setObjectName("CCngDataDir");
  setWindowTitle("データの保存場所");
  auto* layout = new QVBoxLayout(this);
  own_ = new QRadioButton("自分 （このソフトが管理している場所）", this);
  own_->setObjectName("id1047");
  other_ = new QRadioButton("他の場所のデータを表示する （ビューモードで動作）", this);
  other_->setObjectName("id1048");
  layout->addWidget(own_);
  layout->addWidget(other_);
  auto* group = new QGroupBox(this);
  group->setObjectName("id1050");
  auto* row = new QHBoxLayout(group);
  path_ = new QLineEdit(group);
  path_->setObjectName("id1044");
  path_->setMaxLength(kMaxPathChars);
  path_->setMinimumWidth(380);
  path_->setAccessibleName("他の場所");
  browse_ = new QPushButton("参照(&B)...", group);
  browse_->setObjectName("id1039");
  row->addWidget(path_, 1);
  row->addWidget(browse_);
  layout->addWidget(group);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Cancel)->setText("キャンセル");
  layout->addWidget(buttons);

  const std::string other = app_.location.otherPath();
  // An empty stored other path shows the personal folder instead, so the field never starts blank.
  path_->setText(QString::fromStdString(other.empty() ? pathText(DataLocation::personalFolder()) : other));
  (app_.location.isOwn() ? own_ : other_)->setChecked(true);
  // Called by hand because setChecked above ran before any connection, so the path controls must
  // still be brought in line with the checked button.
  followChoice();

  // Only own_ is connected: both buttons share this parent and are exclusive, so checking other_
  // unchecks own_ and emits this signal as well.
  connect(own_, &QRadioButton::toggled, this, &CCngDataDir::followChoice);
  connect(browse_, &QPushButton::clicked, this, [this] {
    const QString chosen =
        chooseKeepableFolder(this, "表示するデータ保存場所を選んでください", path_->text(), app_.reporter);
    // A cancelled folder choice returns empty and leaves the typed path as it was.
    if (!chosen.isEmpty()) path_->setText(chosen);
  });
  connect(buttons, &QDialogButtonBox::accepted, this, &CCngDataDir::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void CCngDataDir::followChoice() {
  const bool other = other_->isChecked();
  path_->setEnabled(other);
  browse_->setEnabled(other);
}

void CCngDataDir::accept() {
  // Text longer than kMaxPathChars keeps the dialog open without a message.
  if (path_->text().size() > kMaxPathChars) return;
  // Only the other location needs a usable folder, checked in trimmed form; when the check fails
  // the dialog stays open.
  if (other_->isChecked() && !isKeepableFolder(path_->text().trimmed(), app_.reporter)) return;
  // The untrimmed text is stored together with own_'s state, before the dialog closes.
  app_.location.choose(path_->text().toStdString(), own_->isChecked(), app_.reporter);
  QDialog::accept();
}

}  // namespace pelnor

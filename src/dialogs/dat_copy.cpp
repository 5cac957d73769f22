/*
 * Lets the user pick one registered device and a destination folder, then copies that device's
 * data there through copyDeviceData. The dialog closes only when that call reports success. The
 * constructor adds one list row per registry entry in registry order, so a row number is also a
 * registry index; accept relies on this when it maps the current row back through deviceAt. The
 * folder text starts from the stored copy folder, the browse button can replace it, and
 * chosenFolder_ keeps the last non-empty folder that passed the check.
 */
#include "dialogs/dat_copy.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "comm/program_state.h"
#include "data/data_copy.h"
#include "data/text.h"
#include "ui/device_list.h"
#include "ui/folder_choice.h"
#include "ui/input_label.h"

namespace pelnor {

CDatCopy::CDatCopy(ProgramState& app, QWidget* parent) : QDialog(parent), app_(app) {
  setObjectName("id148");
  setWindowTitle("集計データのコピー");
  auto* layout = new QGridLayout(this);
  devices_ = new QListWidget(this);
  devices_->setObjectName(kDeviceListName);
  devices_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  devices_->setTabKeyNavigation(false);
  devices_->setAccessibleName("機器ＩＤ一覧");  // lists do not take their label's name
  for (int i = 0; i < app.registry.count(); ++i) {
    const DeviceRecord& d = app.registry.deviceAt(i);
    // Each row shows the id right-aligned in five columns and then the name, so the names line up
    // in the fixed-width font; id 42 gives "   42 : " before the name.
    devices_->addItem(QString::fromStdString(formatText("%5d : %s", d.deviceId, d.customerName.c_str())));
  }
  const int loaded = app.registry.positionOf(app.history.device.deviceId);
  // A negative position falls back to the first row. An empty registry leaves no row current, and
  // accept then refuses any non-empty folder.
  if (app.registry.count() > 0) devices_->setCurrentRow(loaded >= 0 ? loaded : 0);
  destination_ = new QLineEdit(QString::fromStdString(app.settings.copyDir), this);
  destination_->setObjectName("id1044");
  destination_->setMaxLength(256);
  destination_->setMinimumWidth(360);
  auto* browse = new QPushButton("参照(&B)...", this);
  browse->setObjectName("id1039");
  browse->setAccessibleName("コピー先を参照");
  layout->addWidget(inputLabel("機器ＩＤ一覧(&I)：", devices_, this), 0, 0, 1, 2);
  layout->addWidget(devices_, 1, 0, 1, 2);
  layout->addWidget(inputLabel("コピー先(&D)：", destination_, this), 2, 0, 1, 2);
  layout->addWidget(destination_, 3, 0);
  layout->addWidget(browse, 3, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Cancel)->setText("キャンセル");
  layout->addWidget(buttons, 4, 0, 1, 2);
  connect(browse, &QPushButton::clicked, this, [this] {
    const QString chosen =
        chooseKeepableFolder(this, "コピー先を選んでください", destination_->text(), app_.reporter);
    // An empty result from the chooser leaves the field as it was.
    if (!chosen.isEmpty()) destination_->setText(chosen);
  });
  connect(buttons, &QDialogButtonBox::accepted, this, &CDatCopy::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void CDatCopy::accept() {
  const QString text = destination_->text().trimmed();
  const int row = devices_->currentRow();
  if (!text.isEmpty() && row < 0) {
    app_.reporter.beep();
    app_.reporter.error("コピーする機器を選んでください");
    return;
  }
  // The folder is checked only when one is given. An empty text skips both checks and reaches
  // copyDeviceData as an empty destination, with kNoDevice when no row is current.
  if (!text.isEmpty() && !isKeepableFolder(text, app_.reporter)) return;
  if (!text.isEmpty()) chosenFolder_ = text.toStdString();
  const int32_t id = row >= 0 ? app_.registry.deviceAt(row).deviceId : DeviceRecord::kNoDevice;
  // When the copy reports failure the dialog stays open, so the entries can be corrected and OK
  // pressed again.
  if (copyDeviceData(app_.location, app_.registry, id, text.toStdString(), app_.storage)) QDialog::accept();
}

}  // namespace pelnor

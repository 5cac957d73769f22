// The device settings and communication settings dialogs.
#include <QComboBox>
#include <QLineEdit>

#include "data/file_lock.h"
#include "dialogs/set_mc.h"
#include "dialogs/set_serial.h"
#include "gui_fixture.h"
#include "modal_driver.h"
#include "ui/device_list.h"

namespace pelnor {
namespace {

using namespace test;

class DeviceSettingsTest : public GuiTest {
 protected:
  void SetUp() override { app.registry.load(app.location.root(), app.storage); }
  // Each call builds a fresh dialog over app, so a dialog opened later shows whatever the registry
  // holds at that moment; the rename test relies on this when it reopens.
  std::unique_ptr<CSetMc> openDialog() {
    return std::make_unique<CSetMc>(app, [] { return std::vector<int>{}; });
  }
  // Only fills the fields and picks a VCT row, pressing nothing: the caller then runs onAdd or
  // onUpdate. Row 0 lists as 5 and row 1 as 10, as the listed rows in the tests show.
  void edit(CSetMc& dialog, const char* id, const char* name, int vctRow) {
    dialog.idEdit().setText(id);
    dialog.nameEdit().setText(name);
    dialog.vctList().setCurrentIndex(vctRow);
  }
  // Another window on the same root names devices (registering those it lacks) and saves.
  void anotherWindowSaves(const std::vector<std::pair<int32_t, const char*>>& names) {
    // A registry of its own, loaded from disk, so neither app.registry nor an open dialog sees
    // this change until the master is read again.
    DeviceRegistry other;
    ASSERT_TRUE(other.load(app.location.root(), app.storage));
    for (const auto& [id, name] : names) {
      // When find leaves the record untouched for an id the master lacks, setting the id and name
      // below is enough to register it.
      DeviceRecord device;
      other.find(id, device);
      device.deviceId = id;
      device.customerName = name;
      other.put(device);
    }
    ASSERT_TRUE(other.save(app.location.root(), app.storage));
  }
  // One string per row, three columns joined by "|", for example "12|山田|5" for the fixture's
  // device.
  QStringList listed(CSetMc& dialog) {
    QStringList rows;
    DeviceList& list = dialog.deviceList();
    for (int r = 0; r < list.model()->rowCount(); ++r) {
      rows << list.text(r, 0) + "|" + list.text(r, 1) + "|" + list.text(r, 2);
    }
    return rows;
  }
};

TEST_F(DeviceSettingsTest, AddAsksBeforeOverwritingAndOkSavesTheMaster) {
  auto dialog = openDialog();
  EXPECT_EQ(listed(*dialog), QStringList{"12|山田|5"});
  EXPECT_EQ(dialog->idEdit().text(), "12") << "the first row is selected";

  // A new id is appended without any question being asked.
  edit(*dialog, "100", "百番", 1);
  dialog->onAdd();
  EXPECT_EQ(listed(*dialog), (QStringList{"12|山田|5", "100|百番|10"}));

  ModalDriver driver;
  driver.answer(QMessageBox::No);
  edit(*dialog, "12", "上書き", 2);
  dialog->onAdd();
  EXPECT_EQ(driver.texts, QStringList{"指定の機器ＩＤは既に登録済みです\nこの設定内容で上書きしますか"});
  // The list is unchanged after the refusal, so the overwrite is only applied on Yes.
  EXPECT_EQ(listed(*dialog)[0], "12|山田|5") << "No keeps the old record";

  // Accepting writes the master: device 100, saved with VCT row 1, is stored as multiplier 120 and
  // primary current 10.
  dialog->accept();
  DeviceRegistry saved;
  ASSERT_TRUE(saved.load(app.location.root(), app.storage));
  ASSERT_EQ(saved.count(), 2);
  EXPECT_EQ(saved.deviceAt(1).multiplier, 120);
  EXPECT_EQ(saved.deviceAt(1).primaryCurrent, 10);
}

TEST_F(DeviceSettingsTest, UpdateWithAnotherIdAddsADevice) {
  auto dialog = openDialog();
  ModalDriver driver;
  driver.answer(QMessageBox::Yes);
  edit(*dialog, "13", "十三", 0);
  // Yes answers the single question, and the record goes in as a new row after 12 instead of
  // replacing it.
  dialog->onUpdate();
  EXPECT_EQ(listed(*dialog), (QStringList{"12|山田|5", "13|十三|5"}));
}

TEST_F(DeviceSettingsTest, ANameCp932CannotHoldIsRefusedNamingItsCharacters) {
  auto dialog = openDialog();
  const std::pair<const char*, void (CSetMc::*)()> actions[] = {{"add", &CSetMc::onAdd},
                                                                {"update", &CSetMc::onUpdate}};
  // The same name is tried through both actions, against one dialog whose list must stay as it was
  // after each.
  for (const auto& [name, action] : actions) {
    SCOPED_TRACE(name);
    ModalDriver driver;
    // The refusal is answered with OK; a question instead (the name taken) with No.
    driver.then([&driver](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      if (!box) return false;
      driver.texts.push_back(box->text());
      (box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok) : box->button(QMessageBox::No))->click();
      return true;
    });
    // Id 12 is already taken, so only one message in total shows that the refusal comes before the
    // overwrite question is ever asked.
    edit(*dialog, "12", "テスト工場😀鷗😀", 0);
    (dialog.get()->*action)();
    ASSERT_TRUE(driver.done()) << "no message";
    ASSERT_EQ(driver.texts.size(), 1);
    // The duplicated 😀 is named once, and the characters are listed in the order they first
    // appear, separated by a space.
    EXPECT_TRUE(driver.texts[0].endsWith("\n😀 鷗")) << driver.texts[0].toStdString();
    EXPECT_FALSE(driver.texts[0].contains("テスト工場"));
    EXPECT_EQ(listed(*dialog), QStringList{"12|山田|5"}) << "nothing stored";
  }
}

TEST_F(DeviceSettingsTest, DeleteRemovesTheFolderEvenWhenTheDialogIsCancelled) {
  // Storing a month of readings creates device 12's folder, which the delete has to remove.
  storeMonth(2024, 1, {1});
  DataLocation::createFolderPath(app.location.deviceFolder(13));  // a neighbour's folder stays
  auto dialog = openDialog();
  ModalDriver driver;
  driver.answer(QMessageBox::Yes);
  dialog->onDelete();
  ASSERT_TRUE(driver.done());
  EXPECT_TRUE(driver.texts.front().endsWith("ID=12"));
  EXPECT_FALSE(std::filesystem::exists(app.location.deviceFolder(12)));
  EXPECT_TRUE(std::filesystem::exists(app.location.deviceFolder(13)));
  EXPECT_TRUE(listed(*dialog).isEmpty());
  // Cancel restores the registry entry, but the removed folder stays gone.
  dialog->reject();
  EXPECT_EQ(app.registry.count(), 1) << "the device comes back, its readings do not";
}

TEST_F(DeviceSettingsTest, ErasingAllDataLeavesTheListAlone) {
  storeMonth(2024, 1, {1});
  auto dialog = openDialog();
  ModalDriver driver;
  // The first answer declines erasing only the selected device, which leads to the question about
  // all devices.
  driver.answer(QMessageBox::No);   // not only the selected device's...
  driver.answer(QMessageBox::Yes);  // ...but all of them
  dialog->onErase();
  ASSERT_TRUE(driver.done());
  EXPECT_TRUE(driver.texts[0].endsWith("選択機器ID=12"));
  EXPECT_EQ(driver.texts[1], "全ての機器データを削除します\n本当によろしいですか");
  // The data folder goes away while the master file, and with it the device list, stays.
  EXPECT_FALSE(std::filesystem::exists(app.location.dataFolder()));
  EXPECT_TRUE(std::filesystem::exists(app.location.masterFile()));
  EXPECT_EQ(listed(*dialog), QStringList{"12|山田|5"});
}

// Another window on the same root renamed device 12 and added 13 while this one had the
// dialog open. Renaming 12 here too asks on OK which name stays, showing both; 13 stays
// either way, and the list shows the name that was kept.
TEST_F(DeviceSettingsTest, OkAsksWhichNameStaysWhereAnotherWindowRenamedTheDevice) {
  // The master's bytes are kept so that each pass starts again from the same file and a freshly
  // loaded registry.
  const std::string original = readFile(app.location.masterFile());
  for (QMessageBox::StandardButton button : {QMessageBox::Yes, QMessageBox::No}) {
    const bool mine = button == QMessageBox::Yes;
    SCOPED_TRACE(mine ? "keep mine" : "keep theirs");
    writeFile(app.location.masterFile(), original);
    app.registry.load(app.location.root(), app.storage);
    auto dialog = openDialog();
    // The other window saves after this dialog has opened, so the dialog's copy is stale when OK
    // is pressed.
    anotherWindowSaves({{12, "他の名前"}, {13, "十三"}});

    ModalDriver driver;
    driver.answer(QMessageBox::Yes);  // update the selected device
    QStringList buttons;
    driver.then([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      // Only a box that offers the chosen button counts as the conflict question; any other box is
      // left for other handlers.
      if (!box || !box->button(button)) return false;
      driver.texts.push_back(box->text());
      buttons << box->button(QMessageBox::Yes)->text() << box->button(QMessageBox::No)->text();
      box->button(button)->click();
      return true;
    });
    edit(*dialog, "12", "自分の名前", 1);
    dialog->onUpdate();
    dialog->accept();
    ASSERT_TRUE(driver.done());
    // The first text is the update question, so the conflict is the second.
    EXPECT_EQ(driver.texts.value(1),
              "機器ＩＤ 12 の設定は他のプログラムでも変更されました\n需要家名\n　自分の変更：自分の名前\n"
              "　他のプログラムの変更：他の名前\nどちらの変更を残しますか");
    EXPECT_EQ(buttons, (QStringList{"自分の変更を残す(&M)", "他のプログラムの変更を残す(&T)"}));
    EXPECT_EQ(dialog->result(), QDialog::Accepted);

    auto reopened = openDialog();
    EXPECT_EQ(listed(*reopened), (QStringList{mine ? "12|自分の名前|10" : "12|他の名前|10", "13|十三|5"}))
        << "our VCT choice, which the other window left alone, stays either way";
    DeviceRegistry stored;
    ASSERT_TRUE(stored.load(app.location.root(), app.storage));
    // Whichever name was kept, the file on disk and the in-memory registry end up the same.
    EXPECT_EQ(stored.serialize(), app.registry.serialize());
  }
}

// A save that fails leaves the dialog open on what the master holds (another window's
// rename), not on the device it could not save; Cancel then keeps that.
TEST_F(DeviceSettingsTest, AfterAFailedSaveTheDialogShowsWhatIsStored) {
  app.storage.retry = OpenRetry{10, 50, 50};
  auto dialog = openDialog();
  anotherWindowSaves({{12, "他の名前"}});

  edit(*dialog, "100", "百番", 1);
  dialog->onAdd();
  EXPECT_EQ(listed(*dialog), (QStringList{"12|山田|5", "100|百番|10"}));
  // Holding the master's lock, taken with no wait, makes the save on OK fail as busy.
  FileLock held;
  ASSERT_EQ(acquireFileLock(held, app.location.root() / kMasterLockName, 0, app.reporter), kOpenOk);
  ModalDriver driver;
  driver.answer(QMessageBox::Ok);  // busy
  driver.answer(QMessageBox::Ok);  // shown as stored
  dialog->accept();
  ASSERT_TRUE(driver.done());
  EXPECT_TRUE(driver.texts[0].startsWith("他のプログラムがデータを更新中のため、保存出来ません"));
  EXPECT_EQ(driver.texts[1], "機器の設定を保存出来なかったため、保存されている内容を表示します");
  EXPECT_NE(dialog->result(), QDialog::Accepted) << "still open";
  // Device 100, which could not be saved, is gone; the row shows the other window's name with the
  // VCT value the master holds.
  EXPECT_EQ(listed(*dialog), QStringList{"12|他の名前|5"});
  EXPECT_EQ(dialog->idEdit().text(), "12");
  EXPECT_EQ(dialog->nameEdit().text(), "他の名前");

  dialog->reject();
  EXPECT_EQ(listed(*openDialog()), QStringList{"12|他の名前|5"});
}

TEST(CommSettingsTest, PortPreselectionAndTheValuesTakenBack) {
  struct Case {
    std::vector<int> found;
    int32_t currentPort;
    int32_t currentBaud;
    QString selectedPort;
    QString selectedBaud;
  } cases[] = {
      {{3, 12}, 1, 9600, "COM12 (/dev/p12)", "9600"},  // the first entry that begins with COM1
      {{10}, 1, 38400, "COM10 (/dev/p10)", "38400"},
      {{2}, 5, 38400, "COM2 (/dev/p2)", "38400"},      // none begins with COM5: entry 0
      {{3, 17}, 17, 1234, "COM17 (/dev/p17)", "110"},  // 17 is not a fixed row: COM1 is looked for
      {{}, 7, 256000, "COM7", "256000"},               // nothing found: the fixed list
  };
  for (const Case& c : cases) {
    CommSettings current = kDefaultCommSettings;
    current.port = c.currentPort;
    current.baudRate = c.currentBaud;
    // The found ports come from c.found, and each number is turned into a device path, giving
    // entries such as "COM12 (/dev/p12)".
    CSetSerial dialog(
        current, [&] { return c.found; }, [](int n) { return "/dev/p" + std::to_string(n); });
    // List 1016 holds the ports and 1017 the baud rates, as the selected texts checked below show.
    QComboBox& ports = dialog.list(1016);
    // With no ports found the dialog falls back to a fixed list of 15 entries.
    EXPECT_EQ(ports.count(), c.found.empty() ? 15 : static_cast<int>(c.found.size()));
    EXPECT_EQ(ports.currentText(), c.selectedPort) << c.currentPort;
    EXPECT_EQ(dialog.list(1017).currentText(), c.selectedBaud);
    // The port number is read back from the entry text: "COM12 (/dev/p12)".mid(3) is "12
    // (/dev/p12)", and its first space-separated section gives 12; a plain "COM7" gives 7.
    const int expectedPort = c.selectedPort.mid(3).section(' ', 0, 0).toInt();
    EXPECT_EQ(dialog.settings().port, expectedPort);
  }
  // Stop bits and parity are not mixed up (their lists are in another order than the stored six).
  CSetSerial dialog(
      {.port = 3, .baudRate = 9600, .dataBits = 7, .stopBits = 2, .parity = 1, .flowControl = 2}, [] { return std::vector<int>{}; }, [](int) { return std::string(); });
  // Lists 1018 to 1021 hold data bits, parity, stop bits and flow control in that order; parity 1
  // shows as 奇数.
  EXPECT_EQ(dialog.list(1018).currentText(), "7");
  EXPECT_EQ(dialog.list(1019).currentText(), "奇数");
  EXPECT_EQ(dialog.list(1020).currentText(), "2");
  EXPECT_EQ(dialog.list(1021).currentText(), "Xon/Xoff");
  EXPECT_EQ(dialog.settings(), (CommSettings{.port = 3, .baudRate = 9600, .dataBits = 7, .stopBits = 2, .parity = 1, .flowControl = 2}));

  // The terminal interface cannot set 4 data bits or 1.5 stop bits: listed, but disabled
  // with the reason; the others stay enabled. Windows' serial driver takes them all.
  auto enabled = [](QComboBox& combo, int row) {
    // A row counts as enabled when its model flags include Qt::ItemIsEnabled.
    return combo.model()->flags(combo.model()->index(row, 0)).testFlag(Qt::ItemIsEnabled);
  };
#ifdef _WIN32
  constexpr bool kFourBitsAndOneAndAHalf = true;
#else
  constexpr bool kFourBitsAndOneAndAHalf = false;
#endif
  // Row 0 of the data-bits list is 4 bits and row 1 of the stop-bits list is 1.5; the other rows
  // checked must stay enabled on every platform.
  const struct {
    int list, row;
    bool enabled;
  } rows[] = {{1018, 0, kFourBitsAndOneAndAHalf}, {1018, 1, true}, {1018, 4, true}, {1020, 0, true},
              {1020, 1, kFourBitsAndOneAndAHalf}, {1020, 2, true}};
  for (const auto& r : rows) {
    QComboBox& combo = dialog.list(r.list);
    EXPECT_EQ(enabled(combo, r.row), r.enabled) << r.list << " " << r.row;
    const QString tip = combo.model()->index(r.row, 0).data(Qt::ToolTipRole).toString();
    // A tooltip starting with the reason appears exactly on the rows that are disabled, and on no
    // other row.
    EXPECT_EQ(tip.startsWith("この環境では設定できません"), !r.enabled) << r.list << " " << r.row;
  }
}

}  // namespace
}  // namespace pelnor

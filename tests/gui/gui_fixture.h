// A data root with device 12 and stored months, and the window's objects over it.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

#include "app/app_context.h"
#include "app/main_frame.h"
#include "app/pelnor_doc.h"
#include "data/month_file.h"
#include "support/temp_dir.h"
#include "ui/period_bar.h"

namespace pelnor::test {

class GuiTest : public ::testing::Test {
 protected:
  GuiTest() {
    DeviceRecord device = DeviceRecord::makeNew({});
    device.deviceId = 12;
    device.customerName = "山田";
    DeviceRegistry registry;
    registry.put(device);
    registry.save(dir.path(), app.storage);
    app.storage.syncToDisk = false;
  }

  // A stored month of device 12 with pulses at 10:00 on each given day.
  void storeMonth(int year, int month, std::initializer_list<int> days, int32_t pulses = 1000) {
    storeMonthOf(12, year, month, days, pulses);
  }
  void storeMonthOf(int32_t deviceId, int year, int month, std::initializer_list<int> days, int32_t pulses) {
    MonthRecord record = MonthRecord::makeNew(DateTime::fromFields(year, month, 1), {});
    for (int d : days) {
      DayRecord& day = record.days[static_cast<std::size_t>(d - 1)];
      day.header.deviceId = deviceId;
      addReading(day, Reading{10, 0, pulses, 20});
    }
    DataLocation::createFolderPath(app.location.deviceFolder(deviceId));
    ASSERT_TRUE(writeMonthFile(app.location.monthFile(deviceId, record.month), record, false, app.storage));
  }
  // Registers a device in the stored master, as another program would.
  void registerDevice(int32_t deviceId, const char* customerName) {
    DeviceRegistry registry;
    ASSERT_TRUE(registry.load(dir.path(), app.storage));
    DeviceRecord device = DeviceRecord::makeNew({});
    device.deviceId = deviceId;
    device.customerName = customerName;
    registry.put(device);
    ASSERT_TRUE(registry.save(dir.path(), app.storage));
  }

  // The window as start-up makes it, shown offscreen.
  void open() {
    frame = std::make_unique<CMainFrame>(app, doc);
    doc.firstInit();
    frame->show();
    QApplication::processEvents();
  }

  TempDir dir;
  AppContext app{dir.path()};
  CPelnorDoc doc{app};
  std::unique_ptr<CMainFrame> frame;
};

}  // namespace pelnor::test

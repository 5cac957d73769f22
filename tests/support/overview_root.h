// A data root for the device overview: devices with month files written as another program
// would, and files dated back so that a cache may trust them.
#pragma once

#include <chrono>
#include <filesystem>
#include <initializer_list>

#include "data/aggregation.h"
#include "data/data_location.h"
#include "data/device_registry.h"
#include "data/month_file.h"
#include "support/scripted_reporter.h"
#include "support/temp_dir.h"

namespace pelnor::test {

// A reading of a month: its day, half hour and pulses (multiplier 60, 50000 pulses per kWh:
// 1000 pulses are 2.4 kW).
struct HalfHour {
  int day, hour, minute;
  int32_t pulses;
};

struct OverviewRoot {
  void registerDevice(int32_t id, const std::string& name, double enteredContractKw = 0) {
    DeviceRecord device = DeviceRecord::makeNew(defaults);
    device.deviceId = id;
    device.customerName = name;
    if (enteredContractKw > 0) {
      device.report.entered = 1;
      device.report.demandKw = enteredContractKw;
    }
    registry.put(device);
  }

  static MonthRecord monthWith(int year, int month, std::initializer_list<HalfHour> readings,
                               int32_t multiplier = 60) {
    MonthRecord record = MonthRecord::makeNew(DateTime::fromFields(year, month, 1), {});
    for (DayRecord& day : record.days) day.header.multiplier = multiplier;
    for (const HalfHour& r : readings) {
      DayRecord& day = record.days[static_cast<std::size_t>(r.day - 1)];
      addReading(day, Reading{r.hour, r.minute, r.pulses, 20.0});
    }
    return record;
  }

  std::filesystem::path store(int32_t id, const MonthRecord& month) {
    DataLocation::createFolderPath(location.deviceFolder(id));
    const std::filesystem::path file = location.monthFile(id, month.month);
    EXPECT_TRUE(writeMonthFile(file, month, false, storage));
    return file;
  }

  // Every file and folder under the root dated an hour back, as data stored before this run.
  void dateBack() const {
    const auto hourAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path()))
      std::filesystem::last_write_time(entry.path(), hourAgo);
    std::filesystem::last_write_time(dir.path(), hourAgo);
  }

  TempDir dir;
  TempDir cacheDir;
  ScriptedReporter reporter;
  DeviceDefaults defaults;
  StorageContext storage{reporter, defaults, OpenRetry{10, 300, 300}, false};
  DeviceRegistry registry{defaults};
  DataLocation location{dir.path()};
};

}  // namespace pelnor::test

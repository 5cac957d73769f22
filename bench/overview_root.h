// A data root of many devices for the overview's figures: `devices` devices (IDs from 1)
// with twelve months each, ending in December 2024, every month holding `days` days of
// half-hourly readings; the files dated an hour back, as data stored before the run.
#pragma once

#include <chrono>
#include <filesystem>

#include "bench/bench_support.h"
#include "data/data_location.h"
#include "data/device_registry.h"
#include "data/month_file.h"

namespace pelnor::bench {

inline DateTime lastOverviewMonth() { return DateTime::fromFields(2024, 12, 1); }

inline MonthRecord monthOfDays(const DateTime& first, int days, int32_t device) {
  MonthRecord month = fullMonth(first);
  for (int d = 0; d < kDaysPerMonth; ++d) {
    month.days[static_cast<std::size_t>(d)].header.deviceId = device;
    if (d >= days) month.days[static_cast<std::size_t>(d)].readings.clear();
  }
  return month;
}

inline bool writeOverviewRoot(const std::filesystem::path& root, int devices, int days, Reporter& reporter) {
  StorageContext storage{reporter, {}, {}, false};
  DeviceRegistry registry;
  for (int32_t id = 1; id <= devices; ++id) {
    DeviceRecord device = DeviceRecord::makeNew({});
    device.deviceId = id;
    device.customerName = formatText("需要家 %d", id);
    registry.put(device);
  }
  std::filesystem::create_directories(root);
  if (!registry.save(root, storage)) return false;
  const DataLocation location(root);
  const auto hourAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  for (int32_t id = 1; id <= devices; ++id) {
    DataLocation::createFolderPath(location.deviceFolder(id));
    DateTime month = lastOverviewMonth();
    for (int i = 0; i < 12; ++i) {
      MonthRecord record = monthOfDays(month, days, id);
      const std::filesystem::path file = location.monthFile(id, month);
      if (!writeMonthFile(file, record, false, storage)) return false;
      std::filesystem::last_write_time(file, hourAgo);
      month = month.addDays(-1).firstOfMonth();
    }
    std::filesystem::last_write_time(location.deviceFolder(id), hourAgo);
  }
  return true;
}

}  // namespace pelnor::bench

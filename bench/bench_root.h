// A data root with devices 12, 13, ... (`devices` of them) registered and `months` full
// months of each, ending in December 2024.
#pragma once

#include <filesystem>

#include "bench/bench_support.h"
#include "data/data_location.h"
#include "data/device_registry.h"
#include "data/month_file.h"

namespace pelnor::bench {

inline DateTime lastBenchMonth() { return DateTime::fromFields(2024, 12, 1); }

inline bool writeBenchRoot(const std::filesystem::path& root, int months, Reporter& reporter,
                           int devices = 1) {
  StorageContext storage{reporter, {}, {}, false};
  DeviceRegistry registry;
  DataLocation location(root);
  for (int32_t id = 12; id < 12 + devices; ++id) {
    DeviceRecord device;
    device.deviceId = id;
    device.customerName = id == 12 ? "山田工業" : formatText("山田工業 %d号館", id - 11);
    registry.put(device);
    DataLocation::createFolderPath(location.deviceFolder(id));
    DateTime month = lastBenchMonth();
    for (int i = 0; i < months; ++i) {
      MonthRecord record = fullMonth(month);  // the same readings for every device
      for (DayRecord& day : record.days) day.header.deviceId = id;
      if (!writeMonthFile(location.monthFile(id, month), record, false, storage)) return false;
      month = month.addDays(-1).firstOfMonth();
    }
  }
  return registry.save(root, storage);
}

}  // namespace pelnor::bench

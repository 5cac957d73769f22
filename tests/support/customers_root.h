// A data root of a few customers for the batch outputs: devices 100, 200 and 300, each
// with March and April 2024 stored (a reading at 10:00 on the 1st and the 2nd).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "data/data_location.h"
#include "data/device_registry.h"
#include "data/month_file.h"
#include "support/scripted_reporter.h"

namespace pelnor::test {

struct Customer {
  int32_t id;
  std::string name;
};

// Registered out of ID order; one name needs cleaning before it can name a file.
inline const std::vector<Customer> kCustomers = {{300, "丙学校"}, {100, "甲工業"}, {200, "乙/商店"}};
inline const DateTime kCustomersLastMonth = DateTime::fromFields(2024, 4, 1);

inline bool writeCustomersRoot(const std::filesystem::path& root) {
  ScriptedReporter reporter;
  const StorageContext storage{reporter, {}, {}, false};
  DeviceRegistry registry;
  DataLocation location(root);
  for (const Customer& customer : kCustomers) {
    DeviceRecord device = DeviceRecord::makeNew({});
    device.deviceId = customer.id;
    device.customerName = customer.name;
    registry.put(device);
    DataLocation::createFolderPath(location.deviceFolder(customer.id));
    for (const DateTime first : {DateTime::fromFields(2024, 3, 1), kCustomersLastMonth}) {
      MonthRecord month = MonthRecord::makeNew(first, {});
      for (std::size_t d : {0u, 1u}) {
        month.days[d].header = device;
        addReading(month.days[d], Reading{10, 0, 1000 + customer.id, 20});
      }
      if (!writeMonthFile(location.monthFile(customer.id, first), month, false, storage)) return false;
    }
  }
  return registry.save(root, storage);
}

}  // namespace pelnor::test

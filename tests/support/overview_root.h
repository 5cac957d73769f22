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

#ifdef _WIN32
#include <windows.h>

#include <stdexcept>
#endif

namespace pelnor::test {

// Dates a file or folder an hour back. Windows opens a folder to set its time only with
// backup semantics, which the standard library's last_write_time does not ask for.
inline void dateBackAnHour(const std::filesystem::path& path) {
#ifdef _WIN32
  FILETIME now;
  ::GetSystemTimeAsFileTime(&now);
  ULARGE_INTEGER time{};
  time.LowPart = now.dwLowDateTime;
  time.HighPart = now.dwHighDateTime;
  time.QuadPart -= 36'000'000'000ULL;  // an hour in 100 ns steps
  const FILETIME back{time.LowPart, time.HighPart};
  HANDLE handle = ::CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  const bool set = handle != INVALID_HANDLE_VALUE && ::SetFileTime(handle, nullptr, nullptr, &back);
  if (handle != INVALID_HANDLE_VALUE) ::CloseHandle(handle);
  if (!set) throw std::runtime_error("cannot date back " + path.string());
#else
  std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
#endif
}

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
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) dateBackAnHour(entry.path());
    dateBackAnHour(dir.path());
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

// What the device overview needs of one stored month, small enough to keep for thousands
// of devices: its peak, energy, reading count and newest reading, and whether the file was
// damaged. A cache of digests outside the data root spares reading unchanged month files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "data/date_time.h"
#include "data/device_registry.h"

namespace pelnor {

struct MonthDigest {
  DateTime month;                 // the first of the month
  bool fileExists = false;
  bool damaged = false;           // there, but not readable to its end (or not at all)
  bool hasDemand = false;         // a day of the month holds readings
  double peakKw = 0;              // the highest 30-minute demand
  DateTime peakTime;              // its half hour
  double lowestDailyMaxKw = 0;
  double energyKwh = 0;
  int32_t readingCount = 0;
  std::optional<DateTime> newestReading;  // the half hour of the month's newest reading
  double reportContractKw = 0;    // the contract demand of the month's entered report, 0 when none

  bool operator==(const MonthDigest&) const = default;
};

// Reads and aggregates the month file of the device under root; a missing file gives an
// empty digest. Never reports: a damaged file is a digest marked damaged.
MonthDigest digestMonthFile(const std::filesystem::path& root, const DeviceRecord& device, const DateTime& month,
                            int32_t pulseConstant);

// Where the overview gets digests from.
class MonthDigestSource {
 public:
  virtual ~MonthDigestSource() = default;
  virtual MonthDigest digest(const DeviceRecord& device, const DateTime& month) = 0;
};

// Reads every month file, every time.
class FileDigestSource : public MonthDigestSource {
 public:
  FileDigestSource(std::filesystem::path root, int32_t pulseConstant)
      : root_(std::move(root)), pulseConstant_(pulseConstant) {}
  MonthDigest digest(const DeviceRecord& device, const DateTime& month) override;

 private:
  std::filesystem::path root_;
  int32_t pulseConstant_;
};

}  // namespace pelnor

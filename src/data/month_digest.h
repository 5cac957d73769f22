// What the device overview needs of one stored month, small enough to keep for thousands
// of devices: its peak, energy, reading count and newest reading, and whether the file was
// damaged. A cache of digests outside the data root spares reading unchanged month files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "data/date_time.h"
#include "data/device_registry.h"
#include "data/month_record.h"

namespace pelnor {

struct MonthDigest {
  DateTime month;  // the first of the month
  bool fileExists = false;
  bool damaged = false;    // there, but not readable to its end (or not at all)
  bool hasDemand = false;  // a day of the month holds readings
  double peakKw = 0;       // the highest 30-minute demand
  DateTime peakTime;       // its half hour
  double lowestDailyMaxKw = 0;
  double energyKwh = 0;
  int32_t readingCount = 0;               // half hours of the month's days that hold a reading
  std::optional<DateTime> newestReading;  // the half hour of the month's newest reading
  bool reportEntered = false;             // the month's report was entered: its contract stands, even 0
  double reportContractKw = 0;            // the contract demand of the month's entered report, 0 when none

  bool operator==(const MonthDigest&) const = default;
};

// The digest of an aggregated month record; fileExists and damaged stay false.
MonthDigest digestOf(const MonthRecord& month);

// Reads and aggregates month files into digests, reusing one month record for all of them
// (a month record is large). The defaults are the settings' (CAppSettings::deviceDefaults):
// their pulse constant turns pulses into kW and kWh, their ratings stand for days a file
// stores without. Never reports: a damaged file is a digest marked damaged. A file another
// program holds is waited for briefly; held longer, it is a damaged digest that
// `complete` (when given) says not to keep.
class MonthDigester {
 public:
  explicit MonthDigester(const DeviceDefaults& defaults);
  ~MonthDigester();
  MonthDigest digest(const std::filesystem::path& file, const DateTime& month, bool* complete = nullptr);
  const DeviceDefaults& defaults() const { return defaults_; }

 private:
  DeviceDefaults defaults_;
  std::unique_ptr<MonthRecord> scratch_;
};

// The month file of the device under root as a digest; a missing file gives an empty one.
MonthDigest digestMonthFile(const std::filesystem::path& root, const DeviceRecord& device,
                            const DateTime& month, const DeviceDefaults& defaults);

// The months a device folder holds a month file for (D202404.dmd, exactly so named), the
// first of each, oldest first. A missing folder holds none.
std::vector<DateTime> listStoredMonths(const std::filesystem::path& deviceFolder);

// Where the overview gets digests from. Not for use by two threads at once.
class MonthDigestSource {
 public:
  virtual ~MonthDigestSource() = default;
  virtual MonthDigest digest(const DeviceRecord& device, const DateTime& month) = 0;
  // The months the device has a month file for, oldest first.
  virtual std::vector<DateTime> storedMonths(const DeviceRecord& device) = 0;
  // Told that the devices will be asked for in this order next, each for its stored months
  // and the digests of those among monthCount months from firstMonth, so that a source may
  // get ready ahead; an empty list ends it. A source may ignore it.
  virtual void expect(std::span<const DeviceRecord> devices, const DateTime& firstMonth, int monthCount) {
    (void)devices, (void)firstMonth, (void)monthCount;
  }
};

// Reads every month file, every time.
class FileDigestSource : public MonthDigestSource {
 public:
  FileDigestSource(std::filesystem::path root, const DeviceDefaults& defaults)
      : root_(std::move(root)), digester_(defaults) {}
  MonthDigest digest(const DeviceRecord& device, const DateTime& month) override;
  std::vector<DateTime> storedMonths(const DeviceRecord& device) override;

 private:
  std::filesystem::path root_;
  MonthDigester digester_;
};

}  // namespace pelnor

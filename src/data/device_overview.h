// The device overview: one row per registered device for a chosen month, with the marks a
// technician acts on. Rows are built from month digests (month_digest.h), which a cache
// outside the data root may keep between runs; the data root is only read.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "data/date_time.h"
#include "data/device_registry.h"
#include "data/month_digest.h"
#include "data/stored_text.h"

namespace pelnor {

// What the 注意 column shows; a row may carry several, in this order.
enum class OverviewMark : uint8_t {
  NewRecord,     // "新記録": the month's peak is above every one of the eleven months before it
  OverContract,  // "契約超過": the month's peak exceeds the contract demand
  NotCollected,  // "未収集": the newest reading is older than the stale limit
  Damaged,       // "破損": a month file read for the row could not be read to its end
};
inline constexpr int kOverviewMarkCount = 4;

class OverviewMarks {
 public:
  void add(OverviewMark mark) { bits_ |= bit(mark); }
  bool has(OverviewMark mark) const { return (bits_ & bit(mark)) != 0; }
  bool any() const { return bits_ != 0; }
  bool operator==(const OverviewMarks&) const = default;

 private:
  static uint8_t bit(OverviewMark mark) { return static_cast<uint8_t>(1u << static_cast<unsigned>(mark)); }
  uint8_t bits_ = 0;
};

// "新記録", "契約超過", "未収集", "破損".
const char* overviewMarkText(OverviewMark mark);
// The marks of a row joined by "・"; empty for none.
std::string overviewMarksText(const OverviewMarks& marks);
// A mark from its text or its English name (new-record, over-contract, not-collected,
// damaged), as a command line names it; nothing for an unknown word.
std::optional<OverviewMark> overviewMarkFromName(const std::string& name);

// A row's figures and marks. 新記録 needs a month before: a peak with none of the eleven
// months before it holding readings is no record. 未収集 is counted in days: with a stale
// limit of 35 days, a newest reading on the day 35 days before today is still collected,
// one on the day before that is not; a device without any reading is 未収集.
struct OverviewRow {
  int32_t deviceId = 0;
  StoredText customerName;                // as the master holds it
  std::optional<DateTime> newestReading;  // the half hour of the newest reading of any month
  MonthDigest month;                      // the chosen month
  std::optional<double> yearPeakKw;       // the highest peak of the twelve months ending with the chosen one
  DateTime yearPeakMonth;                 // the month that set it (the earliest on a tie)
  double contractKw = 0;                  // the contract demand of the report entry, 0 when none
  // Under 実量制, the month the contract set by the twelve months' highest peak lapses when no
  // month to come goes higher, and what it falls to (nothing when no later month holds
  // readings); nothing for an agreed contract or without readings.
  std::optional<DateTime> contractFallsMonth;
  std::optional<double> contractFallsToKw;
  std::optional<double> contractPercent;  // peak / contract * 100, when both are known
  // Half hours without a reading from the month's first day 00:00 to its newest reading; 0 for
  // a month without readings (there is no span to count: 最終データ and 未収集 tell of it).
  int missingHalfHours = 0;
  OverviewMarks marks;

  bool operator==(const OverviewRow&) const = default;
};

struct OverviewOptions {
  DateTime month;      // any date in the chosen month
  DateTime today;      // what "older than" is measured from
  int staleDays = 35;  // a newest reading on a day before today minus this many days is 未収集
  // Devices whose tariff is 協議制: their contract falls with no peak.
  std::set<int32_t> agreedContracts;
};

// The newest month any of the devices has a month file for (the first of it), or nothing
// when none has one.
std::optional<DateTime> newestStoredMonth(std::span<const DeviceRecord> devices, MonthDigestSource& digests);

// The rows of the devices (the registry's, in ID order), in their order. digests supplies each device month's
// digest (a cache, or reading the file); progress, when given, is told after each row and
// may return false to stop (the rows built so far are returned).
std::vector<OverviewRow> buildOverview(std::span<const DeviceRecord> devices, const OverviewOptions& options,
                                       MonthDigestSource& digests,
                                       const std::function<bool(const OverviewRow&)>& progress = {});
// The same rows one at a time, none kept (for thousands of devices the rows add up): use is
// given each row in ID order, to keep or let go, and may return false to stop.
void forEachOverviewRow(std::span<const DeviceRecord> devices, const OverviewOptions& options,
                        MonthDigestSource& digests, const std::function<bool(OverviewRow&&)>& use);

}  // namespace pelnor

#include "data/month_digest.h"

#include <algorithm>
#include <cstdio>

#include "data/aggregation.h"
#include "data/data_location.h"
#include "data/month_file.h"
#include "data/year_summary.h"

namespace pelnor {

namespace {

// A file another program is saving is free again within milliseconds; one held longer is
// not waited for, so that an overview of thousands of devices never stalls on one.
constexpr OpenRetry kBriefWait{50, 2000, 2000};

}  // namespace

MonthDigest digestOf(const MonthRecord& month) {
  MonthDigest digest;
  const MonthSummary summary = summarizeMonth(month);
  digest.month = summary.month;
  digest.hasDemand = summary.hasDemand;
  digest.peakKw = summary.peakKw;
  digest.peakTime = summary.peakTime;
  digest.lowestDailyMaxKw = summary.lowestDailyMaxKw;
  digest.energyKwh = summary.energyKwh;
  digest.reportEntered = month.report.entered != 0;
  digest.reportContractKw = contractDemandKw(month.report, DeviceRecord{});

  // Only the days the calendar month has: a damaged file may hold a 31st of April.
  const CalendarFields f = digest.month.fields();
  const int days = daysInMonth(f.year, f.month);
  int newestDay = -1, newestSlot = -1;
  for (int d = 0; d < days; ++d) {
    const DayRecord& day = month.days[static_cast<std::size_t>(d)];
    for (int k = 0; k < kSlotsPerDay; ++k) {
      if (day.slots[static_cast<std::size_t>(k)].valid == 0) continue;
      ++digest.readingCount;
      newestDay = d;
      newestSlot = k;
    }
  }
  if (newestDay >= 0) {
    digest.newestReading = DateTime::fromFields(f.year, f.month, newestDay + 1, newestSlot / 2, newestSlot % 2 * 30);
  }
  return digest;
}

MonthDigester::MonthDigester(const DeviceDefaults& defaults)
    : defaults_(defaults), scratch_(std::make_unique<MonthRecord>()) {}

MonthDigester::~MonthDigester() = default;

MonthDigest MonthDigester::digest(const std::filesystem::path& file, const DateTime& month, bool* complete) {
  SilentReporter silent;
  const StorageContext quiet{silent, defaults_, kBriefWait, false, nullptr, {}};
  MonthRecord& record = *scratch_;
  MonthReadOutcome outcome = MonthReadOutcome::Missing;
  readMonthFile(file, record, quiet, nullptr, &outcome);
  record.month = month.firstOfMonth();  // the month a file is named after, whatever it holds
  aggregateMonth(record, defaults_.pulseConstant);
  MonthDigest digest = digestOf(record);
  digest.fileExists = outcome != MonthReadOutcome::Missing;
  digest.damaged = outcome == MonthReadOutcome::Damaged || outcome == MonthReadOutcome::NotOpened;
  if (complete) *complete = outcome != MonthReadOutcome::NotOpened;
  return digest;
}

MonthDigest digestMonthFile(const std::filesystem::path& root, const DeviceRecord& device, const DateTime& month,
                            const DeviceDefaults& defaults) {
  MonthDigester digester(defaults);
  return digester.digest(DataLocation(root).monthFile(device.deviceId, month), month);
}

std::vector<DateTime> listStoredMonths(const std::filesystem::path& deviceFolder) {
  std::vector<DateTime> months;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(deviceFolder, ec), end; !ec && it != end; it.increment(ec)) {
    // A folder in a month file's place is no month; a link is, and reads as damaged.
    const std::filesystem::file_status status = it->symlink_status(ec);
    if (ec || std::filesystem::is_directory(status)) {
      ec.clear();
      continue;
    }
    const std::string name = it->path().filename().string();
    int year = 0, month = 0;
    char tail = 0;
    if (name.size() != 11 || name[0] != 'D' || name.compare(7, 4, ".dmd") != 0) continue;
    if (name.find_first_not_of("0123456789", 1) != 7) continue;
    if (std::sscanf(name.c_str() + 1, "%4d%2d%c", &year, &month, &tail) != 3) continue;
    const DateTime first = DateTime::fromFields(year, month, 1);
    if (first.isValid()) months.push_back(first);
  }
  std::sort(months.begin(), months.end());
  return months;
}

MonthDigest FileDigestSource::digest(const DeviceRecord& device, const DateTime& month) {
  return digester_.digest(DataLocation(root_).monthFile(device.deviceId, month), month);
}

std::vector<DateTime> FileDigestSource::storedMonths(const DeviceRecord& device) {
  return listStoredMonths(DataLocation(root_).deviceFolder(device.deviceId));
}

}  // namespace pelnor

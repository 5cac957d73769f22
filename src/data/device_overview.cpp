#include "data/device_overview.h"

#include <array>

#include "data/cost_estimate.h"
#include "data/device_history.h"
#include "data/year_summary.h"

namespace pelnor {

namespace {

struct MarkName {
  OverviewMark mark;
  const char* text;
  const char* english;
};
constexpr std::array<MarkName, kOverviewMarkCount> kMarkNames{{
    {OverviewMark::NewRecord, "新記録", "new-record"},
    {OverviewMark::OverContract, "契約超過", "over-contract"},
    {OverviewMark::NotCollected, "未収集", "not-collected"},
    {OverviewMark::Damaged, "破損", "damaged"},
}};

// Months counted from the year 0, so that a month's place in the twelve is a subtraction.
int monthNumber(const DateTime& date) {
  const CalendarFields f = date.fields();
  return f.year * kMonthsPerYear + f.month - 1;
}

constexpr int kHalfHoursPerDay = 48;

// Half hours from the month's first day 00:00 to its newest reading, that one included,
// that hold no reading.
int missingHalfHours(const MonthDigest& month) {
  if (!month.newestReading) return 0;
  const CalendarFields f = month.newestReading->fields();
  const int span = (f.day - 1) * kHalfHoursPerDay + f.hour * 2 + f.minute / 30 + 1;
  return span > month.readingCount ? span - month.readingCount : 0;
}

class RowBuilder {
 public:
  RowBuilder(const OverviewOptions& options, MonthDigestSource& digests)
      : digests_(digests),
        chosen_(options.month.firstOfMonth()),
        first_(firstOfPastMonths(chosen_, kMonthsPerYear)),
        firstNumber_(monthNumber(first_)),
        staleBefore_(options.today.dateOnly().addDays(-options.staleDays)),
        agreedContracts_(options.agreedContracts) {
    DateTime m = first_;
    for (DateTime& month : months_) {
      month = m;
      m = m.addDays(daysInMonth(m.year(), m.month()));
    }
  }

  const DateTime& firstMonth() const { return first_; }

  OverviewRow build(const DeviceRecord& device) {
    OverviewRow row;
    row.deviceId = device.deviceId;
    row.customerName = device.customerName;
    const std::vector<DateTime> stored = digests_.storedMonths(device);
    readYear(device, stored, row);
    const MonthDigest& chosen = year_.back();
    row.month = chosen;

    findYearPeak(row);
    if (!agreedContracts_.contains(device.deviceId)) findContractFall(row);
    row.contractKw = chosen.reportEntered ? chosen.reportContractKw : contractDemandKw(ReportInfo{}, device);
    if (chosen.hasDemand && row.contractKw > 0) row.contractPercent = chosen.peakKw / row.contractKw * 100;
    row.missingHalfHours = missingHalfHours(chosen);
    row.newestReading = newestReading(device, stored, row);

    if (isNewRecord()) row.marks.add(OverviewMark::NewRecord);
    if (chosen.hasDemand && row.contractKw > 0 && chosen.peakKw > row.contractKw)
      row.marks.add(OverviewMark::OverContract);
    if (!row.newestReading || row.newestReading->dateOnly() < staleBefore_)
      row.marks.add(OverviewMark::NotCollected);
    return row;
  }

 private:
  // The twelve months into year_, oldest first; only months with a file are asked for.
  void readYear(const DeviceRecord& device, const std::vector<DateTime>& stored, OverviewRow& row) {
    for (std::size_t i = 0; i < year_.size(); ++i) {
      year_[i] = MonthDigest{};
      year_[i].month = months_[i];
    }
    for (const DateTime& month : stored) {
      const int place = placeOf(month);
      if (place < 0 || place >= kMonthsPerYear) continue;
      year_[static_cast<std::size_t>(place)] = digests_.digest(device, month);
      if (year_[static_cast<std::size_t>(place)].damaged) row.marks.add(OverviewMark::Damaged);
    }
  }

  void findYearPeak(OverviewRow& row) const {
    for (const MonthDigest& m : year_) {
      if (!m.hasDemand || (row.yearPeakKw && m.peakKw <= *row.yearPeakKw)) continue;
      row.yearPeakKw = m.peakKw;
      row.yearPeakMonth = m.month;
    }
  }

  // The contracts of the twelve months to come if none of them holds a reading: the first
  // lower than the chosen month's is when the highest peak lapses.
  void findContractFall(OverviewRow& row) const {
    std::vector<MonthPeak> peaks;
    for (const MonthDigest& m : year_)
      peaks.push_back({yearMonthOf(m.month), m.hasDemand ? std::optional(m.peakKw) : std::nullopt});
    const YearMonth chosen = peaks.back().month;
    for (int i = 1; i <= kMonthsPerYear; ++i) peaks.push_back({chosen.plus(i), std::nullopt});
    const std::vector<ContractMonth> contracts = ratchetContracts(peaks, kMonthsPerYear + 1);
    const std::optional<double> now = contracts.front().contractKw;
    if (!now || *now <= 0) return;  // no contract to fall from
    for (std::size_t i = 1; i < contracts.size(); ++i) {
      if (contracts[i].contractKw == now) continue;
      row.contractFallsMonth = DateTime::fromFields(contracts[i].month.year, contracts[i].month.month, 1);
      row.contractFallsToKw = contracts[i].contractKw;
      return;
    }
  }

  // Above every one of the eleven months before, of which at least one holds readings.
  bool isNewRecord() const {
    const MonthDigest& chosen = year_.back();
    if (!chosen.hasDemand) return false;
    bool earlier = false;
    for (std::size_t i = 0; i + 1 < year_.size(); ++i) {
      if (!year_[i].hasDemand) continue;
      if (year_[i].peakKw >= chosen.peakKw) return false;
      earlier = true;
    }
    return earlier;
  }

  // The newest reading of any month: the newest month file that holds one, newest first.
  std::optional<DateTime> newestReading(const DeviceRecord& device, const std::vector<DateTime>& stored,
                                        OverviewRow& row) {
    for (auto it = stored.rbegin(); it != stored.rend(); ++it) {
      const int place = placeOf(*it);
      const bool inYear = place >= 0 && place < kMonthsPerYear;
      const MonthDigest digest =
          inYear ? year_[static_cast<std::size_t>(place)] : digests_.digest(device, *it);
      if (!inYear && digest.damaged) row.marks.add(OverviewMark::Damaged);
      if (digest.newestReading) return digest.newestReading;
    }
    return std::nullopt;
  }

  // The month's place among the twelve (0: the oldest), outside them below 0 or above 11.
  int placeOf(const DateTime& month) const {
    // The firsts of months are made alike everywhere: the same value is the same month.
    for (std::size_t i = 0; i < months_.size(); ++i) {
      if (months_[i].value() == month.value() && month.isValid()) return static_cast<int>(i);
    }
    return monthNumber(month) - firstNumber_;
  }

  MonthDigestSource& digests_;
  const DateTime chosen_;
  const DateTime first_;
  const int firstNumber_;
  const DateTime staleBefore_;                     // a newest reading on a day before this one is stale
  const std::set<int32_t>& agreedContracts_;
  std::array<DateTime, kMonthsPerYear> months_{};  // the firsts of the twelve
  std::array<MonthDigest, kMonthsPerYear> year_{};
};

}  // namespace

const char* overviewMarkText(OverviewMark mark) { return kMarkNames[static_cast<std::size_t>(mark)].text; }

std::string overviewMarksText(const OverviewMarks& marks) {
  std::string text;
  for (const MarkName& name : kMarkNames) {
    if (!marks.has(name.mark)) continue;
    if (!text.empty()) text += "・";
    text += name.text;
  }
  return text;
}

std::optional<OverviewMark> overviewMarkFromName(const std::string& name) {
  for (const MarkName& known : kMarkNames) {
    if (name == known.text || name == known.english) return known.mark;
  }
  return std::nullopt;
}

std::optional<DateTime> newestStoredMonth(std::span<const DeviceRecord> devices, MonthDigestSource& digests) {
  std::optional<DateTime> newest;
  digests.expect(devices, DateTime(), 0);
  for (const DeviceRecord& device : devices) {
    const std::vector<DateTime> stored = digests.storedMonths(device);
    if (!stored.empty() && (!newest || *newest < stored.back())) newest = stored.back();
  }
  digests.expect({}, DateTime(), 0);
  return newest;
}

std::vector<OverviewRow> buildOverview(std::span<const DeviceRecord> devices, const OverviewOptions& options,
                                       MonthDigestSource& digests,
                                       const std::function<bool(const OverviewRow&)>& progress) {
  std::vector<OverviewRow> rows;
  rows.reserve(devices.size());
  forEachOverviewRow(devices, options, digests, [&](OverviewRow&& row) {
    rows.push_back(std::move(row));
    return !progress || progress(rows.back());
  });
  return rows;
}

void forEachOverviewRow(std::span<const DeviceRecord> devices, const OverviewOptions& options,
                        MonthDigestSource& digests, const std::function<bool(OverviewRow&&)>& use) {
  RowBuilder builder(options, digests);
  digests.expect(devices, builder.firstMonth(), kMonthsPerYear);
  for (const DeviceRecord& device : devices) {
    if (!use(builder.build(device))) break;
  }
  digests.expect({}, DateTime(), 0);
}

}  // namespace pelnor

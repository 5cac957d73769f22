// The demonstration data read back as the overview reads it: the customers registered,
// their months there without a gap, one kind not collected for weeks, one over its
// contract, one with a new 12-month record, and device 100 as it always was.
#include "data/demo_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "data/aggregation.h"
#include "data/text.h"
#include "data/year_summary.h"
#include "support/scripted_reporter.h"
#include "support/temp_dir.h"

namespace pelnor {
namespace {

using namespace test;

// The same pulse constant writes the demonstration and aggregates the months read back, so the
// demand figures agree with what was written.
constexpr int32_t kPulseConstant = 50000;

// The 64-bit FNV-1a hash of a file's bytes lets whole month files be compared against recorded
// values without storing their content.
uint64_t fnv1a(const std::string& bytes) {
  uint64_t hash = 0xcbf29ce484222325ULL;
  for (unsigned char c : bytes) hash = (hash ^ c) * 0x100000001b3ULL;
  return hash;
}

// A device as its files hold it, read with the readers every view uses.
struct StoredDevice {
  DeviceRecord record;
  std::map<DateTime, MonthSummary> months;  // by their first day
  std::map<DateTime, ReportInfo> reports;
  // The latest reading over all months, empty when no month holds any.
  std::optional<DateTime> newestReading;
};

// Writes the demonstration for the given customers as of today into a temporary root, then loads
// its registry. Any reporter message counts as a failure.
class DemoRoot {
 public:
  explicit DemoRoot(const std::vector<DemoCustomer>& customers, const DateTime& today) {
    EXPECT_TRUE(writeDemoData(customers, today, location, storage, kPulseConstant));
    EXPECT_TRUE(registry.load(dir.path(), storage));
    EXPECT_TRUE(reporter.messages().empty());
  }

  // Only names of 11 characters starting with D count as month files, and each must read as Read.
  // The days are walked from the last one back; the first day with readings gives its last
  // reading's time, and the loop then stops. That time is compared across files because directory
  // order is not fixed.
  StoredDevice read(int32_t deviceId) const {
    StoredDevice device;
    EXPECT_TRUE(registry.find(deviceId, device.record)) << deviceId;
    for (const auto& entry : std::filesystem::directory_iterator(location.deviceFolder(deviceId))) {
      const std::string name = entry.path().filename().string();
      if (name.size() != 11 || name[0] != 'D') continue;  // D202404.dmd
      MonthRecord month;
      MonthReadOutcome outcome = MonthReadOutcome::Missing;
      EXPECT_TRUE(readMonthFile(entry.path(), month, storage, nullptr, &outcome));
      EXPECT_EQ(outcome, MonthReadOutcome::Read) << name;
      aggregateMonth(month, kPulseConstant);
      device.months[month.month] = summarizeMonth(month);
      device.reports[month.month] = month.report;
      for (int d = kDaysPerMonth - 1; d >= 0; --d) {
        const std::vector<Reading>& readings = month.days[static_cast<std::size_t>(d)].readings;
        if (readings.empty()) continue;
        const CalendarFields f = month.month.fields();
        const DateTime last =
            DateTime::fromFields(f.year, f.month, d + 1, readings.back().hour, readings.back().minute);
        if (!device.newestReading || *device.newestReading < last) device.newestReading = last;
        break;
      }
    }
    return device;
  }

  std::string monthBytes(int32_t deviceId, const DateTime& month) const {
    return readFile(location.monthFile(deviceId, month));
  }

  TempDir dir;
  ScriptedReporter reporter;
  StorageContext storage{reporter, DeviceDefaults{}, OpenRetry{10, 300, 300}, false};
  DataLocation location{dir.path()};
  DeviceRegistry registry;
};

// Steps back one month per count through the day before the first. Example: 2024-03-01 and 2 give
// 2024-02-29, then 2024-02-01, then 2024-01-31, then 2024-01-01. Callers pass the first of a
// month.
DateTime monthsBefore(DateTime month, int count) {
  for (int i = 0; i < count; ++i) month = month.addDays(-1).firstOfMonth();
  return month;
}

// Device 100's month files as the demonstration wrote them when it was all there was (its
// bytes on the same day), so that what was shown and told of it stays true.
struct MonthBytes {
  // A month file's year and month, its size in bytes, and its FNV-1a hash.
  int year, month;
  std::size_t size;
  uint64_t hash;
};

struct DemoCase {
  const char* what;
  DateTime today;
  int customers;
  std::vector<MonthBytes> device100;
};

TEST(DemoDataTest, TheCustomersAsTheOverviewShowsThem) {
  const DemoCase cases[] = {
      {"mid-month",
       DateTime::fromFields(2024, 6, 15, 10, 20),
       12,
       {{2024, 3, 33383, 0x70ee824dcd246d48ULL},
        {2024, 4, 32423, 0xf70080dd4b31bacaULL},
        {2024, 5, 33383, 0x7b8590248c45a0ecULL},
        {2024, 6, 17063, 0x1b40169a4e1a3c1eULL}}},
      {"the first of a month, nothing of it collected yet",
       DateTime::fromFields(2025, 3, 1, 8, 0),
       12,
       {{2024, 12, 33383, 0x84573c1ec7f7c067ULL},
        {2025, 1, 33383, 0xa8f96a44c37f464dULL},
        {2025, 2, 30503, 0xdeca98b01fda2a6dULL}}},
      {"early January: the year crosses a year end, and a second round of customers",
       DateTime::fromFields(2024, 1, 5),
       24,
       {{2023, 10, 33383, 0x18677a455bcf1a27ULL},
        {2023, 11, 32423, 0xbf61cc55c9f5500fULL},
        {2023, 12, 33383, 0x45483fce3c116783ULL},
        {2024, 1, 7463, 0x3ec4124012cd5c44ULL}}},
      {"the last day of a leap February",
       DateTime::fromFields(2024, 2, 29, 23, 59),
       12,
       {{2023, 11, 32423, 0x8b8f311c6ce7ccc9ULL},
        {2023, 12, 33383, 0x0f26180aac7d9013ULL},
        {2024, 1, 33383, 0xfa9246dd411fd34cULL},
        {2024, 2, 30503, 0x3d937977cfaf9d92ULL}}},
  };
  for (const DemoCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<DemoCustomer> customers = demoCustomers(c.customers);
    const DemoRoot root(customers, c.today);
    ASSERT_EQ(root.registry.count(), c.customers);
    const DateTime yesterday = c.today.dateOnly().addDays(-1);
    std::set<CustomerKind> notCollected, overContract, overContractBefore, newRecord;
    for (const DemoCustomer& customer : customers) {
      SCOPED_TRACE(customer.deviceId);
      const StoredDevice device = root.read(customer.deviceId);
      EXPECT_EQ(device.record.customerName.str(), customer.name);
      EXPECT_TRUE(utf8ToCp932IfExact(customer.name)) << customer.name;
      EXPECT_EQ(VctTable::currentForMultiplier(device.record.multiplier), device.record.primaryCurrent);
      EXPECT_GT(device.record.primaryCurrent, 0);

      // The months from the first on, without a gap, each with readings.
      ASSERT_FALSE(device.months.empty());
      EXPECT_EQ(device.months.begin()->first, monthsBefore(c.today.firstOfMonth(), customer.firstMonthBack));
      // From a first of a month, 31 days on always lands in the next month, and firstOfMonth snaps
      // back to its first: February 1 plus 31 is in March, giving March 1.
      DateTime expected = device.months.begin()->first;
      for (const auto& [month, summary] : device.months) {
        EXPECT_EQ(month, expected);
        EXPECT_TRUE(summary.hasDemand);
        expected = expected.addDays(31).firstOfMonth();
      }

      ASSERT_TRUE(device.newestReading);
      // Not collected for more than the 35 days the overview allows, from the day the
      // demonstration was made on.
      if (c.today.dateOnly().value() - device.newestReading->value() > 35) {
        notCollected.insert(customer.kind);
      } else {
        // A collected device's newest reading is yesterday's last half hour, 23:30.
        EXPECT_EQ(*device.newestReading,
                  DateTime::fromFields(yesterday.year(), yesterday.month(), yesterday.day(), 23, 30));
      }
      const auto newest = device.months.rbegin();
      // The contract comes from the newest month's report. Each month whose peak goes above it
      // files the kind under the newest month or under an earlier one.
      const double contract = contractDemandKw(device.reports.at(newest->first), device.record);
      for (const auto& [month, summary] : device.months) {
        if (contract > 0 && summary.peakKw > contract)
          (month == newest->first ? overContract : overContractBefore).insert(customer.kind);
      }
      // std::next(rbegin) up to std::next(rbegin, 12) spans the eleven months before the newest,
      // and each of them must have a strictly lower peak.
      if (device.months.size() >= 12 &&
          std::all_of(std::next(device.months.rbegin()), std::next(device.months.rbegin(), 12),
                      [&](const auto& before) { return before.second.peakKw < newest->second.peakKw; }))
        newRecord.insert(customer.kind);
    }
    EXPECT_EQ(notCollected, std::set<CustomerKind>{CustomerKind::Hotel});
    EXPECT_EQ(overContract, std::set<CustomerKind>{CustomerKind::Supermarket});
    // Both are sorted sets, so includes shows that any kind ever over its contract is the one over
    // it now.
    EXPECT_TRUE(std::includes(overContract.begin(), overContract.end(), overContractBefore.begin(),
                              overContractBefore.end()))
        << "no other customer ever went over its contract";
    EXPECT_TRUE(newRecord.count(CustomerKind::DataCenter));

    // Device 100's months must match the recorded size and hash byte for byte.
    for (const MonthBytes& m : c.device100) {
      const std::string bytes = root.monthBytes(kFirstDemoDevice, DateTime::fromFields(m.year, m.month, 1));
      EXPECT_EQ(bytes.size(), m.size) << m.year << '-' << m.month;
      EXPECT_EQ(fnv1a(bytes), m.hash) << m.year << '-' << m.month;
    }
  }
}

// As many customers as a device can be registered with (IDs 0 to 19999): the dozen first,
// then the same kinds in turn at other sizes, every name one cp932 holds.
TEST(DemoDataTest, ManyCustomersTakeEveryIdOnceAndCycleTheKinds) {
  const std::vector<DemoCustomer> dozen = demoCustomers();
  const std::vector<DemoCustomer> all = demoCustomers(kMostDemoDevices);
  ASSERT_EQ(dozen.size(), 12u);
  ASSERT_EQ(all.size(), static_cast<std::size_t>(kMostDemoDevices));
  // Marks each ID as it appears, so a duplicate or an ID out of range fails.
  std::vector<bool> taken(kMostDemoDevices, false);
  std::set<std::string> names;
  for (std::size_t i = 0; i < all.size(); ++i) {
    const DemoCustomer& c = all[i];
    ASSERT_TRUE(c.deviceId >= 0 && c.deviceId < kMostDemoDevices) << c.deviceId;
    EXPECT_FALSE(taken[static_cast<std::size_t>(c.deviceId)]) << c.deviceId;
    taken[static_cast<std::size_t>(c.deviceId)] = true;
    // Kinds repeat in the dozen's order: customer i has the kind of dozen[i % 12].
    EXPECT_EQ(c.kind, dozen[i % dozen.size()].kind) << i;
    if (i < dozen.size()) {
      EXPECT_EQ(c.name, dozen[i].name);
      EXPECT_EQ(c.deviceId, 100 + static_cast<int32_t>(i));
    } else {
      EXPECT_TRUE(c.scale >= 0.5 && c.scale <= 2) << i;
    }
    EXPECT_GT(VctTable::currentForMultiplier(c.multiplier), 0) << i;
    names.insert(c.name);
  }
  // The last of all the customers takes ID 99.
  EXPECT_EQ(all.back().deviceId, 99);
  EXPECT_GT(names.size(), 1000u) << "names vary";
  for (const std::string& name : names) EXPECT_TRUE(utf8ToCp932IfExact(name)) << name;
  // A count smaller than the dozen takes the dozen's first customers.
  EXPECT_EQ(demoCustomers(5).back().name, dozen[4].name);
  // Zero customers, or one more than kMostDemoDevices, throws std::invalid_argument.
  for (int wrong : {0, kMostDemoDevices + 1}) EXPECT_THROW(demoCustomers(wrong), std::invalid_argument);
}

}  // namespace
}  // namespace pelnor

// The overview's rows: figures from the twelve months that end with the chosen one, and
// the marks at their edges, the same whether digests come from the files or a cache.
#include "data/device_overview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "data/month_digest_cache.h"
#include "data/overview_table.h"
#include "data/text.h"
#include "support/overview_root.h"

namespace pelnor {
namespace {

using namespace test;

class DeviceOverviewTest : public ::testing::Test, public OverviewRoot {
 protected:
  DeviceOverviewTest() {
    // Equal peaks: January's 1000 pulses again in April is no record.
    registerDevice(1, "同じ");
    store(1, monthWith(2024, 1, {{10, 9, 0, 1000}}));
    store(1, monthWith(2024, 4, {{3, 9, 0, 1000}}));
    // Above every month of the twelve (the first of them, May 2023, included); a higher
    // April 2023 lies before them.
    registerDevice(2, "記録");
    store(2, monthWith(2023, 4, {{1, 0, 0, 5000}}));
    store(2, monthWith(2023, 5, {{1, 0, 0, 999}}));
    store(2, monthWith(2024, 4, {{2, 13, 30, 1000}, {2, 14, 0, 400}}));
    // Its first month: nothing to beat.
    registerDevice(3, "初月");
    store(3, monthWith(2024, 4, {{1, 0, 0, 1000}}));
    // The stale limit, 35 days before the 20th of April: the 16th of March.
    registerDevice(4, "限度の日");
    store(4, monthWith(2024, 3, {{16, 0, 0, 10}}));
    registerDevice(5, "限度の前日");
    store(5, monthWith(2024, 3, {{15, 23, 30, 10}}));
    // Registered, never collected.
    registerDevice(6, "未設置");
    // A damaged April: cut off inside its third day's header; the two days before count.
    registerDevice(7, "破損");
    const MonthRecord whole = monthWith(2024, 4, {{1, 0, 0, 500}, {2, 0, 0, 700}, {3, 0, 0, 900}});
    const std::string bytes = serializeMonth(whole);
    const std::string without = serializeMonth(monthWith(2024, 4, {{1, 0, 0, 500}, {2, 0, 0, 700}}));
    const std::size_t dayThreeCount = static_cast<std::size_t>(
        std::mismatch(bytes.begin(), bytes.end(), without.begin(), without.end()).first - bytes.begin());
    writeFile(store(7, whole), bytes.substr(0, dayThreeCount - 10));
    // A month in progress: readings up to the 2nd 10:00, two half hours missing.
    registerDevice(8, "途中");
    {
      MonthRecord month = monthWith(2024, 4, {});
      for (int k = 0; k <= 48 + 20; ++k) {
        if (k == 5 || k == 50) continue;
        addReading(month.days[static_cast<std::size_t>(k / 48)], Reading{k % 48 / 2, k % 2 * 30, 100, 20.0});
      }
      store(8, month);
    }
    // Over the contract of its April report; another under the contract its record holds.
    registerDevice(9, "超過");
    MonthRecord over = monthWith(2024, 4, {{5, 10, 0, 1000}});
    over.report.entered = 1;
    over.report.demandKw = 2;
    store(9, over);
    registerDevice(10, "契約内", 3);
    store(10, monthWith(2024, 4, {{5, 10, 0, 1000}}));
    // An entered April report without a contract stands: the record's is not taken.
    registerDevice(11, "記入済み", 1);
    MonthRecord entered = monthWith(2024, 4, {{5, 10, 0, 1000}});
    entered.report.entered = 1;
    store(11, entered);
    dateBack();
  }

  OverviewOptions options() const {
    OverviewOptions o;
    o.month = DateTime::fromFields(2024, 4, 17);
    o.today = DateTime::fromFields(2024, 4, 20, 15, 45);
    o.staleDays = 35;
    return o;
  }

  std::vector<OverviewRow> rowsFromFiles() {
    FileDigestSource files(dir.path(), defaults);
    return buildOverview(registry.devices(), options(), files);
  }
};

std::string marksOf(const OverviewRow& row) { return overviewMarksText(row.marks); }

TEST_F(DeviceOverviewTest, MarksAtTheirEdges) {
  const std::vector<OverviewRow> rows = rowsFromFiles();
  ASSERT_EQ(rows.size(), 11u);
  struct Expected {
    int32_t id;
    const char* marks;
    const char* newest;  // 最終データ
  } expected[] = {
      {1, "", "2024/04/03 09:00"},     {2, "新記録", "2024/04/02 14:00"}, {3, "", "2024/04/01 00:00"},
      {4, "", "2024/03/16 00:00"},     {5, "未収集", "2024/03/15 23:30"}, {6, "未収集", ""},
      {7, "破損", "2024/04/02 00:00"}, {8, "", "2024/04/02 10:00"},       {9, "契約超過", "2024/04/05 10:00"},
      {10, "", "2024/04/05 10:00"},    {11, "", "2024/04/05 10:00"},
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(expected[i].id);
    EXPECT_EQ(rows[i].deviceId, expected[i].id);
    EXPECT_EQ(marksOf(rows[i]), expected[i].marks);
    EXPECT_EQ(overviewCellText(rows[i], OverviewColumn::NewestReading), expected[i].newest);
  }
}

TEST_F(DeviceOverviewTest, FiguresOfARow) {
  const std::vector<OverviewRow> rows = rowsFromFiles();
  auto cells = [&](int32_t id) {
    std::vector<std::string> texts;
    for (const OverviewRow& row : rows) {
      if (row.deviceId != id) continue;
      for (OverviewColumn column : kOverviewColumns) texts.push_back(overviewCellText(row, column));
    }
    return texts;
  };
  using Cells = std::vector<std::string>;
  // The year's peak of a tie is the earlier month's.
  // Its contract, though, is set by the later of the two months, and counts a month longer.
  EXPECT_EQ(cells(1), (Cells{"1", "同じ", "2024/04/03 09:00", "2", "04/03 09:00", "2", "2024/01", "", "", "1",
                             "114", "2025/04", ""}));
  // From the 1st 00:00 to the 2nd 14:00 are 77 half hours, two with readings.
  EXPECT_EQ(cells(2), (Cells{"2", "記録", "2024/04/02 14:00", "2", "04/02 13:30", "2", "2024/04", "", "", "2",
                             "75", "2025/04", "新記録"}));
  // The month in progress counts up to its newest reading only.
  EXPECT_EQ(rows[7].missingHalfHours, 2);
  EXPECT_EQ(rows[7].month.readingCount, 67);
  // Device 6 has no readings: no span, nothing counted, the cell empty.
  EXPECT_EQ(rows[5].missingHalfHours, 0);
  EXPECT_EQ(overviewCellText(rows[5], OverviewColumn::MissingHalfHours), "");
  // Contracts: the month's report, else the record's; an entered month without one stands.
  EXPECT_DOUBLE_EQ(rows[8].contractKw, 2);
  ASSERT_TRUE(rows[8].contractPercent);
  EXPECT_DOUBLE_EQ(*rows[8].contractPercent, 120);
  EXPECT_EQ(overviewCellText(rows[9], OverviewColumn::ContractPercent), "80.0");
  EXPECT_DOUBLE_EQ(rows[10].contractKw, 0);
  EXPECT_FALSE(rows[10].contractPercent);
  // The damaged month: the two whole days before the damage.
  EXPECT_TRUE(rows[6].month.damaged);
  EXPECT_DOUBLE_EQ(rows[6].month.peakKw, 1.68);
}

// Cells are written without printf and read as printf writes them, halves and all.
TEST(OverviewCells, NumbersAsPrintfWritesThem) {
  for (double value : {0.0, 0.5, 1.5, 2.5, -0.4, -0.5, -1.5, 0.049999999, 12.25, 12.35, 99.95, 1234567.5,
                       1e15 + 0.5, -2.05, 1e300}) {
    SCOPED_TRACE(value);
    OverviewRow row;
    row.month.hasDemand = true;
    row.month.peakKw = value;
    row.contractPercent = value;
    std::string whole = formatText("%.0lf", value);
    if (whole == "-0") whole = "0";
    EXPECT_EQ(overviewCellText(row, OverviewColumn::PeakKw), whole);
    EXPECT_EQ(overviewCellText(row, OverviewColumn::ContractPercent), formatText("%.1lf", value));
  }
  OverviewRow row;
  row.deviceId = 7;
  row.newestReading = DateTime::fromFields(987, 3, 9, 0, 30);
  row.month.hasDemand = true;
  row.month.peakTime = DateTime::fromFields(2024, 11, 30, 23, 30);
  row.yearPeakKw = 1;
  row.yearPeakMonth = DateTime::fromFields(2024, 2, 1);
  EXPECT_EQ(overviewCellText(row, OverviewColumn::DeviceId), "7");
  EXPECT_EQ(overviewCellText(row, OverviewColumn::NewestReading), "0987/03/09 00:30");
  EXPECT_EQ(overviewCellText(row, OverviewColumn::PeakTime), "11/30 23:30");
  EXPECT_EQ(overviewCellText(row, OverviewColumn::YearPeakMonth), "2024/02");
}

// Months of peaks without files: what the contract falls to, and when.
class PeaksOnly : public MonthDigestSource {
 public:
  explicit PeaksOnly(std::map<int, double> peaks) : peaks_(std::move(peaks)) {}
  MonthDigest digest(const DeviceRecord&, const DateTime& month) override {
    MonthDigest d;
    d.month = month;
    d.fileExists = d.hasDemand = true;
    d.peakKw = peaks_.at(month.year() * 100 + month.month());
    d.peakTime = month;
    d.newestReading = month;
    return d;
  }
  std::vector<DateTime> storedMonths(const DeviceRecord&) override {
    std::vector<DateTime> months;
    for (const auto& [key, kw] : peaks_) months.push_back(DateTime::fromFields(key / 100, key % 100, 1));
    return months;
  }

 private:
  std::map<int, double> peaks_;
};

TEST(OverviewContractFalls, WhenTheHighestPeakLapsesAndWhatToUnlessTheContractIsAgreed) {
  DeviceRecord device;
  device.deviceId = 5;
  OverviewOptions options;
  options.month = DateTime::fromFields(2024, 4, 1);
  options.today = DateTime::fromFields(2024, 4, 20);
  const struct {
    std::map<int, double> peaks;
    const char* falls;
  } cases[] = {
      // 199.6 kW rounds to 200 kW as 200.4 does: the later February sets the contract.
      {{{202306, 200.4}, {202310, 180}, {202402, 199.6}, {202404, 150}}, "2025/02→150"},
      {{{202306, 200.4}, {202310, 180}, {202404, 150}}, "2024/06→180"},
      {{{202404, 150}}, "2025/04"},  // nothing after it: no figure to fall to
      {{{202404, 0}}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.falls);
    PeaksOnly digests(c.peaks);
    const std::vector<OverviewRow> rows = buildOverview(std::span(&device, 1), options, digests);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(overviewCellText(rows[0], OverviewColumn::ContractFalls), c.falls);
  }
  options.agreedContracts = {5};
  PeaksOnly digests(cases[0].peaks);
  EXPECT_EQ(overviewCellText(buildOverview(std::span(&device, 1), options, digests)[0],
                             OverviewColumn::ContractFalls),
            "");
}

TEST_F(DeviceOverviewTest, TheCacheGivesTheRowsTheFilesGive) {
  const std::vector<OverviewRow> expected = rowsFromFiles();
  const std::filesystem::path cacheFile = cacheDir / "digests.bin";
  {
    MonthDigestCache cold(dir.path(), defaults, cacheFile);
    EXPECT_EQ(buildOverview(registry.devices(), options(), cold), expected);
    EXPECT_GT(cold.counts().read, 0);
    EXPECT_TRUE(cold.save());
  }
  MonthDigestCache warm(dir.path(), defaults, cacheFile);
  EXPECT_EQ(buildOverview(registry.devices(), options(), warm), expected);
  // The damaged month is kept too: its file is what it is until it changes.
  EXPECT_EQ(warm.counts().read, 0);
  EXPECT_GT(warm.counts().reused, 0);
}

TEST_F(DeviceOverviewTest, NewestStoredMonthAndStopping) {
  FileDigestSource files(dir.path(), defaults);
  EXPECT_EQ(newestStoredMonth(registry.devices(), files), DateTime::fromFields(2024, 4, 1));
  DeviceRegistry none;
  EXPECT_FALSE(newestStoredMonth(none.devices(), files));
  int seen = 0;
  const auto rows = buildOverview(registry.devices(), options(), files, [&](const OverviewRow&) { return ++seen < 3; });
  EXPECT_EQ(rows.size(), 3u);
}

TEST(OverviewMarkNames, TextsAndEnglishNames) {
  EXPECT_EQ(overviewMarkFromName("new-record"), OverviewMark::NewRecord);
  EXPECT_EQ(overviewMarkFromName("契約超過"), OverviewMark::OverContract);
  EXPECT_EQ(overviewMarkFromName("not-collected"), OverviewMark::NotCollected);
  EXPECT_EQ(overviewMarkFromName("破損"), OverviewMark::Damaged);
  EXPECT_FALSE(overviewMarkFromName("Damaged"));
  EXPECT_FALSE(overviewMarkFromName(""));
  OverviewMarks marks;
  marks.add(OverviewMark::Damaged);
  marks.add(OverviewMark::NewRecord);
  EXPECT_EQ(overviewMarksText(marks), "新記録・破損");
}

}  // namespace
}  // namespace pelnor

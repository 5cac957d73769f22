// The digest cache: a digest is taken from it only while the month file, the device folder
// and the figures it was aggregated with are the ones it was made from. Whatever changed,
// the rows are the ones the files give.
#include "data/month_digest_cache.h"

#include <gtest/gtest.h>

#include <chrono>

#include "data/device_overview.h"
#include "support/overview_root.h"

namespace pelnor {
namespace {

using namespace test;

class MonthDigestCacheTest : public ::testing::Test, public OverviewRoot {
 protected:
  MonthDigestCacheTest() {
    registerDevice(12, "山田");
    registerDevice(13, "佐藤");
    for (int month = 1; month <= 4; ++month) store(12, monthWith(2024, month, {{month, 9, 0, 1000 * month}}));
    store(13, monthWith(2024, 4, {{20, 12, 30, 800}}));
    dateBack();
  }

  OverviewOptions options() const {
    OverviewOptions o;
    o.month = DateTime::fromFields(2024, 4, 1);
    o.today = DateTime::fromFields(2024, 4, 25);
    return o;
  }

  // The rows through a cache loaded from its file and saved afterwards, and how many
  // digests it had to read.
  struct Run {
    std::vector<OverviewRow> rows;
    int64_t read = 0;
  };
  Run throughCache(const DeviceDefaults& settings) {
    MonthDigestCache cache(dir.path(), settings, cacheFile);
    Run run{buildOverview(registry.devices(), options(), cache), cache.counts().read};
    EXPECT_TRUE(cache.save());
    return run;
  }
  Run throughCache() { return throughCache(defaults); }

  std::vector<OverviewRow> fromFiles(const DeviceDefaults& settings) {
    FileDigestSource files(dir.path(), settings);
    return buildOverview(registry.devices(), options(), files);
  }
  std::vector<OverviewRow> fromFiles() { return fromFiles(defaults); }

  // Each case starts from a warm cache: everything read once and kept.
  void warmUp() {
    ASSERT_EQ(throughCache().read, 5);
    ASSERT_EQ(throughCache().read, 0);
  }

  std::filesystem::path cacheFile = cacheDir / "Pelnor" / "digests.bin";
};

TEST_F(MonthDigestCacheTest, AnotherProgramRewritesAMonth) {
  warmUp();
  // Rewritten in place to the same size with its old time put back: only its change time
  // and the bytes tell.
  const std::filesystem::path april = location.monthFile(12, DateTime::fromFields(2024, 4, 1));
  const auto time = std::filesystem::last_write_time(april);
  const std::string before = readFile(april);
  writeFile(april, serializeMonth(monthWith(2024, 4, {{4, 9, 0, 9000}})));
  ASSERT_EQ(readFile(april).size(), before.size());
  std::filesystem::last_write_time(april, time);
  const Run run = throughCache();
  EXPECT_EQ(run.read, 1);
  EXPECT_EQ(run.rows, fromFiles());
  EXPECT_DOUBLE_EQ(run.rows[0].month.peakKw, 21.6);

  // Saved anew beside and renamed over, as the window saves.
  store(12, monthWith(2024, 3, {{3, 9, 0, 50}}));
  dateBack();
  const Run again = throughCache();
  EXPECT_EQ(again.rows, fromFiles());
  EXPECT_EQ(again.rows[0].yearPeakMonth, DateTime::fromFields(2024, 4, 1));
}

TEST_F(MonthDigestCacheTest, ADeviceRenamedOrDeleted) {
  warmUp();
  // 12's folder becomes 14's: 12 has no months now, 14 (registered after) has them.
  registerDevice(14, "改名");
  std::filesystem::rename(location.deviceFolder(12), location.deviceFolder(14));
  Run run = throughCache();
  EXPECT_EQ(run.rows, fromFiles());
  EXPECT_FALSE(run.rows[0].month.fileExists);
  EXPECT_TRUE(run.rows[0].marks.has(OverviewMark::NotCollected));
  EXPECT_DOUBLE_EQ(run.rows[2].month.peakKw, 9.6);

  std::filesystem::remove_all(location.deviceFolder(13));
  run = throughCache();
  EXPECT_EQ(run.rows, fromFiles());
  EXPECT_FALSE(run.rows[1].newestReading);

  // A month file removed from a folder that stays.
  std::filesystem::remove(location.monthFile(14, DateTime::fromFields(2024, 4, 1)));
  run = throughCache();
  EXPECT_EQ(run.rows, fromFiles());
  EXPECT_EQ(run.rows[2].newestReading, DateTime::fromFields(2024, 3, 3, 9, 0));
}

TEST_F(MonthDigestCacheTest, AVctChangeAndThePulseConstant) {
  warmUp();
  // The master's VCT changes alone: nothing of the files moved, yet nothing is taken on trust.
  DeviceRecord device;
  registry.find(12, device);
  device.multiplier = 120;
  registry.put(device);
  EXPECT_EQ(throughCache().read, 4);
  // The change applied to April's stored days (the VCT change command): twice the demand.
  MonthRecord april = monthWith(2024, 4, {{4, 9, 0, 4000}});
  reapplyVctToMonth(april, device);
  store(12, april);
  dateBack();
  Run run = throughCache();
  EXPECT_EQ(run.rows, fromFiles());
  EXPECT_DOUBLE_EQ(run.rows[0].month.peakKw, 19.2);
  // The settings' pulse constant.
  DeviceDefaults halved = defaults;
  halved.pulseConstant = 25000;
  run = throughCache(halved);
  EXPECT_EQ(run.read, 5);
  EXPECT_EQ(run.rows, fromFiles(halved));
  EXPECT_DOUBLE_EQ(run.rows[0].month.peakKw, 38.4);
}

TEST_F(MonthDigestCacheTest, ADamagedCacheFileCostsTimeOnly) {
  warmUp();
  const std::string good = readFile(cacheFile);
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"cut short", good.substr(0, good.size() - 64)},
      {"a byte changed",
       [&] {
         std::string bytes = good;
         bytes[bytes.size() - 40] ^= 0x5A;
         return bytes;
       }()},
      {"empty", ""},
      {"not a cache", std::string(4096, 'x')},
      {"longer", good + std::string(64, '\0')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile(cacheFile, c.bytes);
    const Run run = throughCache();
    EXPECT_EQ(run.read, 5);
    EXPECT_EQ(run.rows, fromFiles());
  }
  // The cache of another root never serves this one, even under its file name.
  OverviewRoot other;
  other.registerDevice(12, "別");
  other.store(12, monthWith(2024, 4, {{4, 9, 0, 3}}));
  other.dateBack();
  {
    MonthDigestCache cache(other.dir.path(), defaults, cacheFile);
    buildOverview(other.registry.devices(), options(), cache);
    ASSERT_TRUE(cache.save());
  }
  const Run run = throughCache();
  EXPECT_EQ(run.read, 5);
  EXPECT_EQ(run.rows, fromFiles());
}

TEST_F(MonthDigestCacheTest, FreshFilesAreReadAgainAndTheRootIsNeverWritten) {
  // A file changed within the last moments may change again unseen: it is not kept.
  store(13, monthWith(2024, 4, {{21, 12, 30, 900}}));
  auto listing = [&] {
    std::vector<std::pair<std::string, std::filesystem::file_time_type>> entries;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path()))
      entries.emplace_back(e.path().string(), e.last_write_time());
    return entries;
  };
  const auto before = listing();
  EXPECT_EQ(throughCache().read, 5);
  EXPECT_EQ(throughCache().read, 1);
  EXPECT_EQ(listing(), before);
  EXPECT_TRUE(std::filesystem::is_regular_file(cacheFile));
}

TEST_F(MonthDigestCacheTest, AnotherRunSavesTheCacheMeanwhile) {
  warmUp();
  // This run has loaded the cache file; another one, with another pulse constant, saves over
  // it before this one has read its entries.
  MonthDigestCache mine(dir.path(), defaults, cacheFile);
  DeviceDefaults otherSettings = defaults;
  otherSettings.pulseConstant = 10000;
  ASSERT_EQ(throughCache(otherSettings).read, 5);
  EXPECT_EQ(buildOverview(registry.devices(), options(), mine), fromFiles());
  EXPECT_EQ(mine.counts().read, 5);
  // What it saves holds every month, though the file it loaded is gone.
  EXPECT_TRUE(mine.save());
  EXPECT_EQ(buildOverview(registry.devices(), options(), mine), fromFiles());
  EXPECT_EQ(mine.counts().read, 5);  // used again after its save: the entries of the file it wrote
  EXPECT_EQ(throughCache().read, 0);
}

TEST_F(MonthDigestCacheTest, ManyDevicesEachFoundInTheFile) {
  // More entries than are read from the file at a time (1,024), devices of 1 to 8 months, so
  // that devices' entries straddle the parts read.
  for (int32_t id = 100; id < 400; ++id) {
    registerDevice(id, "多数");
    for (int month = 1; month <= 1 + id % 8; ++month)
      store(id, monthWith(2024, month, {{1, 9, 0, id + month}}));
  }
  dateBack();
  const Run cold = throughCache();
  ASSERT_GT(cold.read, 1024);
  EXPECT_EQ(cold.rows, fromFiles());
  const Run warm = throughCache();
  EXPECT_EQ(warm.read, 0);
  EXPECT_EQ(warm.rows, fromFiles());
  // One month rewritten in the middle: that one is read, the rest still found.
  const std::filesystem::path rewritten = store(250, monthWith(2024, 3, {{2, 10, 0, 4000}}));
  std::filesystem::last_write_time(rewritten,
                                   std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  const Run changed = throughCache();
  EXPECT_EQ(changed.read, 1);
  EXPECT_EQ(changed.rows, fromFiles());
}

TEST(DigestCacheFile, OnePerRootInTheUserCacheFolder) {
  const std::filesystem::path a = digestCacheFile("/srv/pelnor");
  EXPECT_EQ(a, digestCacheFile("/srv/pelnor/"));
  EXPECT_EQ(a, digestCacheFile("/srv/x/../pelnor"));
  EXPECT_NE(a, digestCacheFile("/srv/pelnor2"));
  EXPECT_EQ(a.parent_path().filename(), "Pelnor");
}

}  // namespace
}  // namespace pelnor

// The device overview of many devices: with the digests kept in the cache (warm) and
// read from every month file (cold).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench/overview_root.h"
#include "data/device_overview.h"
#include "data/month_digest_cache.h"
#include "support/temp_dir.h"

namespace pelnor::bench {
namespace {

// The roots live beyond one run (20,000 devices take a while to write): in
// $PELNOR_BENCH_ROOTS, by default the system's temporary folder.
std::filesystem::path overviewRoot(int devices, int days) {
  const char* base = std::getenv("PELNOR_BENCH_ROOTS");
  const std::filesystem::path root = std::filesystem::path(base && *base ? base : std::filesystem::temp_directory_path())
                                     / formatText("pelnor-overview-%d-%d", devices, days);
  if (!std::filesystem::exists(root / "DATA" / formatText("%05d", devices) / "D202412.dmd")) {
    SilentReporter reporter;
    std::filesystem::remove_all(root);
    if (!writeOverviewRoot(root, devices, days, reporter)) std::abort();
  }
  return root;
}

OverviewOptions decemberOptions() {
  OverviewOptions options;
  options.month = lastOverviewMonth();
  options.today = DateTime::fromFields(2024, 12, 20);
  return options;
}

// What the window and status do: load the master and the cache, find the newest month,
// build every row.
std::size_t overviewOf(const std::filesystem::path& root, MonthDigestSource& digests) {
  SilentReporter reporter;
  DeviceRegistry registry;
  registry.load(root, StorageContext{reporter, {}, {}, false});
  OverviewOptions options = decemberOptions();
  options.month = newestStoredMonth(registry.devices(), digests).value_or(options.month);
  return buildOverview(registry.devices(), options, digests).size();
}

// range(0) devices, twelve months of two days each, every digest taken from the cache.
void BM_OverviewWarm(benchmark::State& state) {
  const int devices = static_cast<int>(state.range(0));
  const std::filesystem::path root = overviewRoot(devices, 2);
  test::TempDir cacheDir;
  const std::filesystem::path cacheFile = cacheDir / "digests.bin";
  {
    MonthDigestCache cold(root, {}, cacheFile);
    overviewOf(root, cold);
    cold.save();
  }
  int64_t read = 0;
  for (auto _ : state) {
    MonthDigestCache cache(root, {}, cacheFile);
    benchmark::DoNotOptimize(overviewOf(root, cache));
    read += cache.counts().read;
  }
  state.counters["months_read"] = static_cast<double>(read) / static_cast<double>(state.iterations());
  state.counters["cache_MB"] = static_cast<double>(std::filesystem::file_size(cacheFile)) / 1e6;
  state.SetItemsProcessed(state.iterations() * devices * 12);
}
BENCHMARK(BM_OverviewWarm)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same without the cache: every device month read and aggregated (the files in the
// page cache). range(1) days a month: 31 are full months.
void BM_OverviewCold(benchmark::State& state) {
  const int devices = static_cast<int>(state.range(0));
  const std::filesystem::path root = overviewRoot(devices, static_cast<int>(state.range(1)));
  for (auto _ : state) {
    FileDigestSource files(root, {});
    benchmark::DoNotOptimize(overviewOf(root, files));
  }
  state.SetItemsProcessed(state.iterations() * devices * 12);
}
BENCHMARK(BM_OverviewCold)->Args({20000, 2})->Args({500, 31})->Unit(benchmark::kMillisecond)->UseRealTime();

// A first run on a root: everything read, and the cache written.
void BM_OverviewFillingTheCache(benchmark::State& state) {
  const int devices = static_cast<int>(state.range(0));
  const std::filesystem::path root = overviewRoot(devices, 2);
  for (auto _ : state) {
    state.PauseTiming();
    test::TempDir cacheDir;
    state.ResumeTiming();
    MonthDigestCache cache(root, {}, cacheDir / "digests.bin");
    benchmark::DoNotOptimize(overviewOf(root, cache));
    cache.save();
  }
  state.SetItemsProcessed(state.iterations() * devices * 12);
}
BENCHMARK(BM_OverviewFillingTheCache)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace
}  // namespace pelnor::bench

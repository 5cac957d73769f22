// Loading a device's past months and aggregating them.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <memory>

#include "bench/bench_root.h"
#include "data/aggregation.h"
#include "data/cost_estimate.h"
#include "data/device_history.h"
#include "support/temp_dir.h"

namespace pelnor::bench {
namespace {

// A root of 99 full months of device 12, and what loading from it needs.
struct Root99 {
  explicit Root99(benchmark::State& state) {
    if (!writeBenchRoot(dir.path(), 99, reporter)) state.SkipWithError("could not write the root");
    registry.load(dir.path(), storage);
  }

  test::TempDir dir;
  SilentReporter reporter;
  StorageContext storage{reporter, {}, {}, false};
  DeviceRegistry registry;
  DataLocation location{dir.path()};
  HistoryEnv env{registry, location, storage, 50000};
};

void BM_Load99FullMonths(benchmark::State& state) {
  Root99 root(state);
  DeviceHistory history;
  for (auto _ : state) {
    history.loadPastMonths(12, lastBenchMonth(), 99, root.env);  // loadMonth x 99, then aggregateAll
    benchmark::DoNotOptimize(history.months.back().demandStats.max.demandKw);
  }
}
BENCHMARK(BM_Load99FullMonths)->Unit(benchmark::kMillisecond);

// The same as a fresh process meets it: each iteration loads into a new history, and the
// memory of the one before is handed back to the system first (outside the timing), so
// the months' pages are taken from the kernel anew, not from the allocator's free lists.
void BM_Load99FullMonthsCold(benchmark::State& state) {
  Root99 root(state);
  for (auto _ : state) {
    auto history = std::make_unique<DeviceHistory>();
    history->loadPastMonths(12, lastBenchMonth(), 99, root.env);
    benchmark::DoNotOptimize(history->months.back().demandStats.max.demandKw);
    state.PauseTiming();
    history.reset();
    malloc_trim(0);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Load99FullMonthsCold)->Unit(benchmark::kMillisecond);

void BM_AggregateFullMonth(benchmark::State& state) {
  MonthRecord month = fullMonth(DateTime::fromFields(2024, 4, 1));
  for (auto _ : state) {
    aggregateMonth(month, 50000);
    benchmark::DoNotOptimize(month.demandStats.max.demandKw);
  }
}
BENCHMARK(BM_AggregateFullMonth)->Unit(benchmark::kMicrosecond);

// A year's estimated cost from 23 full months in memory (the year and the eleven before it,
// whose peaks still count), with the next twelve months kept under a cap: one pass over the
// months, their half hours above the cap counted.
void BM_CostOfLoadedYear(benchmark::State& state) {
  Root99 root(state);
  DeviceHistory history;
  history.loadPastMonths(12, lastBenchMonth(), 23, root.env);
  const DeviceTariff tariff{ContractKind::Actual, std::nullopt, 1716, 95, 17.86, 18.96};
  UtilityRates rates;
  rates.levyYen[2023] = 3.49;
  double capKw = 0;
  for (const MonthRecord& month : history.months) capKw = std::max(capKw, month.demandStats.max.demandKw * 0.9);
  for (auto _ : state) {
    const CostReading reading = readCostMonths(history, lastBenchMonth(), kMonthsPerYear, root.env, capKw);
    const CostEstimate cost = estimateCosts(reading.uses, kMonthsPerYear, tariff, rates);
    const CapScenario scenario = projectCap(reading.uses, capKw, tariff, reading.excess);
    benchmark::DoNotOptimize(cost.total.total() + scenario.saving);
  }
  state.counters["months_read"] = static_cast<double>(history.months.size());
}
BENCHMARK(BM_CostOfLoadedYear)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pelnor::bench

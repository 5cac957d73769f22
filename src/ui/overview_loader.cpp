#include "ui/overview_loader.h"

#include <QMetaObject>
#include <chrono>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "data/month_digest_cache.h"

namespace pelnor {

namespace {

// A batch goes to the window when it is this large or this old: the window's thread spends
// a few milliseconds on one, and the first rows show at once.
constexpr std::size_t kBatchRows = 256;
constexpr auto kBatchAge = std::chrono::milliseconds(40);

}  // namespace

OverviewLoader::OverviewLoader(Receiver receiver, QObject* parent)
    : QObject(parent), receiver_(std::move(receiver)) {}

OverviewLoader::~OverviewLoader() { stop(); }

void OverviewLoader::start(Job job) {
  stop();
  stopped_ = std::make_shared<std::atomic<bool>>(false);
  running_ = true;
  thread_ = std::thread(&OverviewLoader::run, this, std::move(job), stopped_, ++generation_);
}

void OverviewLoader::stop() {
  ++generation_;
  if (stopped_) *stopped_ = true;
  if (thread_.joinable()) thread_.join();
  running_ = false;
}

void OverviewLoader::post(int generation, std::function<void()> call) {
  QMetaObject::invokeMethod(
      this,
      [this, generation, call = std::move(call)] {
        if (generation == generation_) call();
      },
      Qt::QueuedConnection);
}

void OverviewLoader::run(Job job, std::shared_ptr<std::atomic<bool>> stopped, int generation) {
  if (!build(std::move(job), *stopped, generation)) return;
  post(generation, [this] {
    running_ = false;
    receiver_.finished();
  });
#ifdef __GLIBC__
  // The cache's and the copied master's memory goes back to the system: freed on this
  // thread, it would stay with this thread's heap for as long as the window runs.
  malloc_trim(0);
#endif
}

bool OverviewLoader::build(Job job, const std::atomic<bool>& stopped, int generation) {
  MonthDigestCache digests(job.root, job.defaults);
  const std::optional<DateTime> month =
      job.month ? job.month : newestStoredMonth(job.registry, digests);
  job.options.month = (month ? *month : job.options.today).firstOfMonth();
  const DateTime chosen = job.options.month;
  const int count = job.registry.count();
  post(generation, [this, chosen, count] { receiver_.month(chosen, count); });

  auto batch = std::make_shared<std::vector<OverviewLine>>();
  auto sent = std::chrono::steady_clock::now();
  auto send = [&] {
    post(generation, [this, batch] { receiver_.rows(std::move(*batch)); });
    batch = std::make_shared<std::vector<OverviewLine>>();
    sent = std::chrono::steady_clock::now();
  };
  buildOverview(job.registry, job.options, digests, [&](const OverviewRow& row) {
    if (stopped) return false;
    batch->push_back(overviewLine(row));
    if (batch->size() >= kBatchRows || std::chrono::steady_clock::now() - sent >= kBatchAge) send();
    return true;
  });
  if (stopped) return false;
  send();
  digests.save();
  return true;
}

}  // namespace pelnor

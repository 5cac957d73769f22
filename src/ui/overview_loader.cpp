#include "ui/overview_loader.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "data/month_digest_cache.h"
#include "data/root_settings.h"

namespace pelnor {

namespace {

// The window's thread takes the rows built so far at every tick and passes them on in
// batches of a few milliseconds each, for at most a slice of the tick; the rest of the tick
// is for its other events.
constexpr auto kDeliveryTick = std::chrono::milliseconds(10);
constexpr auto kDeliverySlice = std::chrono::milliseconds(8);
constexpr std::size_t kBatchRows = 256;

}  // namespace

OverviewLoader::OverviewLoader(Receiver receiver, QObject* parent)
    : QObject(parent), receiver_(std::move(receiver)) {
  delivery_.setInterval(kDeliveryTick);
  connect(&delivery_, &QTimer::timeout, this, &OverviewLoader::deliver);
}

OverviewLoader::~OverviewLoader() { stop(); }

void OverviewLoader::start(Job job) {
  stop();
  stopped_ = std::make_shared<std::atomic<bool>>(false);
  running_ = true;
  thread_ = std::thread(&OverviewLoader::run, this, std::move(job), stopped_);
  delivery_.start();
}

void OverviewLoader::stop() {
  ++generation_;
  if (stopped_) *stopped_ = true;
  if (thread_.joinable()) thread_.join();
  running_ = false;
  delivery_.stop();
  handed_ = {};
  taken_.clear();
  takenPassed_ = 0;
}

void OverviewLoader::run(Job job, std::shared_ptr<std::atomic<bool>> stopped) {
  if (!build(std::move(job), *stopped)) return;
  {
    std::lock_guard lock(handedMutex_);
    handed_.all = true;
  }
#ifdef __GLIBC__
  // The cache's memory goes back to the system: freed on this thread, it would stay with
  // this thread's heap for as long as the window runs.
  malloc_trim(0);
#endif
}

bool OverviewLoader::build(Job job, const std::atomic<bool>& stopped) {
  MonthDigestCache digests(job.root, job.defaults);
  const std::optional<DateTime> month =
      job.month ? job.month : newestStoredMonth(*job.devices, digests);
  job.options.month = (month ? *month : job.options.today).firstOfMonth();
  job.options.agreedContracts = RootSettings::load(job.root).agreedContracts();
  {
    std::lock_guard lock(handedMutex_);
    handed_.month = {job.options.month, static_cast<int>(job.devices->size())};
  }
  forEachOverviewRow(*job.devices, job.options, digests, [&](OverviewRow&& row) {
    if (stopped) return false;
    OverviewLine line = overviewLine(std::move(row));
    std::lock_guard lock(handedMutex_);
    handed_.rows.push_back(std::move(line));
    return true;
  });
  if (stopped) return false;
  digests.save();
  return true;
}

void OverviewLoader::deliver() {
  const int generation = generation_;
  const auto sliceEnd = std::chrono::steady_clock::now() + kDeliverySlice;
  do {
    if (takenPassed_ == taken_.size()) {
      taken_.clear();
      takenPassed_ = 0;
      std::optional<std::pair<DateTime, int>> month;
      bool all = false;
      {
        std::lock_guard lock(handedMutex_);
        month = std::exchange(handed_.month, std::nullopt);
        std::swap(taken_, handed_.rows);
        all = handed_.all;
      }
      if (month) {
        receiver_.month(month->first, month->second);
        if (generation != generation_) return;  // the receiver started anew or stopped
      }
      if (taken_.empty()) {
        if (all) {
          delivery_.stop();
          running_ = false;
          receiver_.finished();
        }
        return;
      }
    }
    const auto first = taken_.begin() + static_cast<std::ptrdiff_t>(takenPassed_);
    const std::size_t count = std::min(kBatchRows, taken_.size() - takenPassed_);
    std::vector<OverviewLine> batch(std::make_move_iterator(first),
                                    std::make_move_iterator(first + static_cast<std::ptrdiff_t>(count)));
    takenPassed_ += count;
    receiver_.rows(std::move(batch));
    if (generation != generation_) return;
  } while (std::chrono::steady_clock::now() < sliceEnd);
}

}  // namespace pelnor

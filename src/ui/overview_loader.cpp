#include "ui/overview_loader.h"

#include <QMetaObject>
#include <algorithm>
#include <chrono>
#include <iterator>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "data/month_digest_cache.h"

namespace pelnor {

namespace {

// The window's thread passes rows on in batches of this many, for at most this long before
// it goes back to its other events: a batch costs it a few milliseconds.
constexpr std::size_t kBatchRows = 256;
constexpr auto kDeliverySlice = std::chrono::milliseconds(8);

}  // namespace

OverviewLoader::OverviewLoader(Receiver receiver, QObject* parent)
    : QObject(parent), receiver_(std::move(receiver)) {
  delivery_.setInterval(0);
  connect(&delivery_, &QTimer::timeout, this, &OverviewLoader::deliver);
}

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
  delivery_.stop();
  std::lock_guard lock(handedMutex_);
  handed_.clear();
  allHanded_ = false;
  deliverySent_ = false;
  taken_.clear();
  takenPassed_ = 0;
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
  hand(generation, std::nullopt);
#ifdef __GLIBC__
  // The cache's and the copied master's memory goes back to the system: freed on this
  // thread, it would stay with this thread's heap for as long as the window runs.
  malloc_trim(0);
#endif
}

bool OverviewLoader::build(Job job, const std::atomic<bool>& stopped, int generation) {
  MonthDigestCache digests(job.root, job.defaults);
  const std::optional<DateTime> month =
      job.month ? job.month : newestStoredMonth(job.devices, digests);
  job.options.month = (month ? *month : job.options.today).firstOfMonth();
  const DateTime chosen = job.options.month;
  const int count = static_cast<int>(job.devices.size());
  post(generation, [this, chosen, count] { receiver_.month(chosen, count); });

  forEachOverviewRow(job.devices, job.options, digests, [&](OverviewRow&& row) {
    if (stopped) return false;
    hand(generation, overviewLine(std::move(row)));
    return true;
  });
  if (stopped) return false;
  digests.save();
  return true;
}

void OverviewLoader::hand(int generation, std::optional<OverviewLine> line) {
  bool wake = false;
  {
    std::lock_guard lock(handedMutex_);
    if (line) {
      handed_.push_back(std::move(*line));
    } else {
      allHanded_ = true;
    }
    wake = !deliverySent_;
    deliverySent_ = true;
  }
  // One call on its way at a time: calls piled up in the window's queue would all be
  // answered in one go, holding the window up for as long as they take together.
  if (wake) post(generation, [this] { delivery_.start(); });
}

void OverviewLoader::deliver() {
  const int generation = generation_;
  const auto sliceEnd = std::chrono::steady_clock::now() + kDeliverySlice;
  do {
    if (takenPassed_ == taken_.size()) {
      taken_.clear();
      takenPassed_ = 0;
      bool last = false;
      {
        std::lock_guard lock(handedMutex_);
        std::swap(taken_, handed_);
        last = allHanded_;
        if (taken_.empty()) deliverySent_ = false;
      }
      if (taken_.empty()) {
        delivery_.stop();
        if (last) {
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
    if (generation != generation_) return;  // the receiver started anew or stopped
  } while (std::chrono::steady_clock::now() < sliceEnd);
}

}  // namespace pelnor

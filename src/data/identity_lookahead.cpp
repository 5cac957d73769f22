/*
 * Looks up folder and month-file identities on a worker thread ahead of the reader. Places are
 * grouped into runs of kRun, kept in a ring of kRunsAhead slots indexed by run % kRunsAhead.
 * nextRun_ hands each run to exactly one thread under the mutex. readingRun_ limits how far ahead
 * the worker may fill, so no slot still being read is overwritten. Lookups happen outside the
 * lock, and setting slot.run under the lock publishes the finished slot.
 */
#include "data/identity_lookahead.h"

#include <algorithm>

#include "data/text.h"

namespace pelnor {

std::string deviceFolderName(int32_t value) {
  // Values outside five digits fall back to formatText, which keeps a sign or a sixth digit.
  if (value < 0 || value > 99999) return formatText("%05d", value);
  std::string text = "00000";
  // Digits are written from the right: 12 becomes "00012".
  for (int i = 4; i >= 0; --i, value /= 10)
    text[static_cast<std::size_t>(i)] = static_cast<char>('0' + value % 10);
  return text;
}

std::string monthFileName(int32_t number) {
  // Example: 24291 gives year 2024 and month 24291 % 12 + 1 = 4, so the name is "D202404.dmd";
  // only four year digits are written.
  const int year = number / 12, month = number % 12 + 1;
  std::string name = "D000000.dmd";
  for (int i = 4, y = year; i >= 1; --i, y /= 10)
    name[static_cast<std::size_t>(i)] = static_cast<char>('0' + y % 10);
  name[5] = static_cast<char>('0' + month / 10);
  name[6] = static_cast<char>('0' + month % 10);
  return name;
}

IdentityLookahead::IdentityLookahead(const std::filesystem::path& dataFolder, std::vector<Request> requests,
                                     Months months)
    : dataLook_(dataFolder), requests_(std::move(requests)), months_(months), slots_(kRunsAhead) {
  // Months past kMaxMonths are dropped, because Look.months holds only twelve entries.
  for (int i = 0; i < months_.count && i < kMaxMonths; ++i)
    monthNames_.push_back(monthFileName(months_.firstMonth + i));
  // The thread starts only after every member it reads has been set.
  worker_ = std::thread([this] { work(); });
}

IdentityLookahead::~IdentityLookahead() {
  {
    std::lock_guard lock(mutex_);
    // stop_ is set under the lock so that the worker's wait predicate sees it before the wakeup;
    // the join comes before the members are destroyed.
    stop_ = true;
  }
  roomMade_.notify_all();
  worker_.join();
}

IdentityLookahead::Look IdentityLookahead::lookUp(std::size_t place) const {
  const Request& request = requests_[place];
  const std::string folderName = deviceFolderName(request.deviceId);
  Look look;
  if (request.folder) look.folder = dataLook_.folderEntry(folderName);
  if (!monthNames_.empty()) {
    // One FolderLook per device serves all of that device's month entries.
    const FolderLook folder(dataLook_, folderName);
    for (std::size_t i = 0; i < monthNames_.size(); ++i) look.months[i] = folder.entry(monthNames_[i]);
  }
  return look;
}

// Into a slot that neither the other thread nor the reader uses until its run is set.
void IdentityLookahead::lookUpRun(std::size_t run, Slot& slot) const {
  const std::size_t first = run * kRun;
  // The last run may be partial and stops at the end of the requests.
  for (std::size_t i = 0; i < kRun && first + i < requests_.size(); ++i) slot.looks[i] = lookUp(first + i);
}

// This is a ceiling division: 100 requests make 4 runs.
std::size_t IdentityLookahead::runCount() const { return (requests_.size() + kRun - 1) / kRun; }

void IdentityLookahead::work() {
  const std::size_t runs = runCount();
  std::unique_lock lock(mutex_);
  while (true) {
    // The worker may fill runs readingRun_ through readingRun_ + kRunsAhead - 1 only, so it never
    // reaches the slot of the run being read.
    roomMade_.wait(lock, [&] { return stop_ || nextRun_ >= runs || nextRun_ < readingRun_ + kRunsAhead; });
    if (stop_ || nextRun_ >= runs) return;
    const std::size_t run = nextRun_++;
    Slot& slot = slots_[run % kRunsAhead];
    lock.unlock();
    lookUpRun(run, slot);
    lock.lock();
    // run is set only after the looks are complete, and under the lock, so the reader never sees a
    // half-filled slot as ready.
    slot.run = run;
    lookedUp_.notify_one();
  }
}

IdentityLookahead::Look IdentityLookahead::at(std::size_t place) {
  const std::size_t run = place / kRun;
  std::unique_lock lock(mutex_);
  // The slot of an earlier run may already hold a later run, so that place is looked up directly.
  if (run < readingRun_) {  // let go already
    lock.unlock();
    return lookUp(place);
  }
  if (run > readingRun_) {
    // Moving readingRun_ forward frees the slots of earlier runs, so the worker is woken to fill
    // further ahead.
    readingRun_ = run;
    roomMade_.notify_one();
  }
  Slot& slot = slots_[run % kRunsAhead];
  while (slot.run != run) {
    // While the worker is on this run, the reader looks up the next one nobody has taken:
    // the two threads look up side by side instead of one waiting for the other.
    const std::size_t next = nextRun_;
    // The reader takes the wanted run itself when no one has taken it yet (any runs skipped this
    // way lie behind readingRun_). Otherwise it takes the next free run that still fits in the
    // window.
    if (next <= run || (next < runCount() && next < readingRun_ + kRunsAhead)) {
      const std::size_t taken = std::max(next, run);
      nextRun_ = taken + 1;
      Slot& into = slots_[taken % kRunsAhead];
      lock.unlock();
      lookUpRun(taken, into);
      lock.lock();
      into.run = taken;
      continue;
    }
    // The reader waits only when the worker holds the wanted run and nothing else can be taken.
    lookedUp_.wait(lock);  // the worker is on it, and nothing else is left to take
  }
  // The Look is returned by value, so the caller keeps it after the slot is reused.
  return slot.looks[place % kRun];
}

}  // namespace pelnor

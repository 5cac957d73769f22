#include "data/identity_lookahead.h"

#include "data/text.h"

namespace pelnor {

std::string deviceFolderName(int32_t value) {
  if (value < 0 || value > 99999) return formatText("%05d", value);
  std::string text = "00000";
  for (int i = 4; i >= 0; --i, value /= 10)
    text[static_cast<std::size_t>(i)] = static_cast<char>('0' + value % 10);
  return text;
}

std::string monthFileName(int32_t number) {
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
  for (int i = 0; i < months_.count && i < kMaxMonths; ++i)
    monthNames_.push_back(monthFileName(months_.firstMonth + i));
  worker_ = std::thread([this] { work(); });
}

IdentityLookahead::~IdentityLookahead() {
  {
    std::lock_guard lock(mutex_);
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
    const FolderLook folder(dataLook_, folderName);
    for (std::size_t i = 0; i < monthNames_.size(); ++i) look.months[i] = folder.entry(monthNames_[i]);
  }
  return look;
}

// Into a slot that neither the other thread nor the reader uses until its run is set.
void IdentityLookahead::lookUpRun(std::size_t run, Slot& slot) const {
  const std::size_t first = run * kRun;
  for (std::size_t i = 0; i < kRun && first + i < requests_.size(); ++i) slot.looks[i] = lookUp(first + i);
}

void IdentityLookahead::work() {
  const std::size_t runs = (requests_.size() + kRun - 1) / kRun;
  std::unique_lock lock(mutex_);
  while (true) {
    roomMade_.wait(lock, [&] { return stop_ || nextRun_ >= runs || nextRun_ < readingRun_ + kRunsAhead; });
    if (stop_ || nextRun_ >= runs) return;
    const std::size_t run = nextRun_++;
    Slot& slot = slots_[run % kRunsAhead];
    lock.unlock();
    lookUpRun(run, slot);
    lock.lock();
    slot.run = run;
    lookedUp_.notify_one();
  }
}

IdentityLookahead::Look IdentityLookahead::at(std::size_t place) {
  const std::size_t run = place / kRun;
  std::unique_lock lock(mutex_);
  if (run < readingRun_) {  // let go already
    lock.unlock();
    return lookUp(place);
  }
  if (run > readingRun_) {
    readingRun_ = run;
    roomMade_.notify_one();
  }
  Slot& slot = slots_[run % kRunsAhead];
  while (slot.run != run) {
    if (nextRun_ <= run) {
      // The worker has not come to it: looked up here, and the worker goes on after it.
      nextRun_ = run + 1;
      lock.unlock();
      lookUpRun(run, slot);
      lock.lock();
      slot.run = run;
      break;
    }
    lookedUp_.wait(lock);  // the worker is on it
  }
  return slot.looks[place % kRun];
}

}  // namespace pelnor

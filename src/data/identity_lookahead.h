// The identities of device folders and of their month files (file_identity.h), looked up on a
// thread of its own ahead of the one that builds the overview's rows from them. For thousands
// of devices nearly all of a warm overview's time is the kernel's path lookups: one per folder
// and one per month file. The two threads share them a run of devices at a time: the worker
// runs ahead, and the reader looks a run up itself when the worker has not come to it yet.
#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "data/file_identity.h"

namespace pelnor {

class IdentityLookahead {
 public:
  static constexpr int kMaxMonths = 12;

  struct Request {
    int32_t deviceId = 0;
    bool folder = false;  // its folder's identity is wanted too
  };
  // The months looked at in each device's folder: firstMonth (months since the year 0) and
  // the count - 1 after it.
  struct Months {
    int32_t firstMonth = 0;
    int count = 0;  // 0 to kMaxMonths
  };

  struct Look {
    std::optional<FileIdentity> folder;                          // when asked for
    std::array<std::optional<FileIdentity>, kMaxMonths> months;  // empty: no file of that name
  };

  IdentityLookahead(const std::filesystem::path& dataFolder, std::vector<Request> requests, Months months);
  ~IdentityLookahead();  // the worker is stopped and waited for
  IdentityLookahead(const IdentityLookahead&) = delete;
  IdentityLookahead& operator=(const IdentityLookahead&) = delete;

  const std::vector<Request>& requests() const { return requests_; }
  const Months& months() const { return months_; }

  // What was found for the request at place, waiting for the worker when it is on it. Places
  // are asked in order (one may be asked again, or skipped): what lies before place is let go.
  Look at(std::size_t place);

 private:
  // Places are taken a run at a time, so that the threads meet once a run, not once a
  // device; the worker may be this many runs ahead of the reader (about 300 bytes a place).
  static constexpr std::size_t kRun = 32;
  static constexpr std::size_t kRunsAhead = 32;

  struct Slot {
    std::size_t run = SIZE_MAX;  // the run its looks are of
    std::array<Look, kRun> looks;
  };

  std::size_t runCount() const;
  Look lookUp(std::size_t place) const;
  void lookUpRun(std::size_t run, Slot& slot) const;
  void work();

  FolderLook dataLook_;
  const std::vector<Request> requests_;
  const Months months_;
  std::vector<std::string> monthNames_;

  std::mutex mutex_;
  std::condition_variable roomMade_;  // the reader moved on
  std::condition_variable lookedUp_;  // the worker filled a slot
  std::size_t nextRun_ = 0;           // the first run neither thread has taken
  std::size_t readingRun_ = 0;        // the reader's run: slots of runs before it are free
  bool stop_ = false;
  std::vector<Slot> slots_;  // run % kRunsAhead
  std::thread worker_;
};

// "00012", a device's folder name, and "D202404.dmd", the file name of a month counted from
// the year 0, made without the general formatting: they are made for every device and month
// of a root.
std::string deviceFolderName(int32_t deviceId);
std::string monthFileName(int32_t monthNumber);

}  // namespace pelnor

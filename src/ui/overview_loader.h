// Builds the device overview's rows on a thread of its own, from the cached month digests,
// and hands them to the window's thread a few at a time, so that the window keeps answering
// while thousands of devices are read. A new start or stop drops what the last one still
// sends.
#pragma once

#include <QObject>
#include <QTimer>
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "data/device_overview.h"
#include "views/overview_lines.h"

namespace pelnor {

class OverviewLoader : public QObject {
  Q_OBJECT

 public:
  struct Job {
    std::filesystem::path root;
    // The registry's devices as they were: the window may change its own meanwhile.
    std::shared_ptr<const std::vector<DeviceRecord>> devices;
    DeviceDefaults defaults;         // the settings': pulse constant and ratings
    std::optional<DateTime> month;   // empty: the newest month any device has readings in
    OverviewOptions options;         // its month is set from the above
  };
  // Told on the window's thread, in this order: the month the rows are of, the rows in ID
  // order in batches, the end (not after a stop).
  struct Receiver {
    std::function<void(const DateTime& month, int deviceCount)> month;
    std::function<void(std::vector<OverviewLine> lines)> rows;
    std::function<void()> finished;
  };

  explicit OverviewLoader(Receiver receiver, QObject* parent = nullptr);
  ~OverviewLoader() override;

  void start(Job job);
  // Waits for the thread, at most the time of one device's months.
  void stop();
  bool running() const { return running_; }

 private:
  // Runs on the thread.
  void run(Job job, std::shared_ptr<std::atomic<bool>> stopped);
  // The rows, handed over as they come; false when stopped.
  bool build(Job job, const std::atomic<bool>& stopped);
  // On the window's thread, at each tick of delivery_: passes on what the thread handed
  // over, in batches, until a time slice is used up.
  void deliver();

  Receiver receiver_;
  std::thread thread_;
  std::shared_ptr<std::atomic<bool>> stopped_;
  int generation_ = 0;  // counts the stops, so that a delivery can tell it was stopped
  bool running_ = false;

  // What the thread built and the window's thread has not taken yet. The window's thread
  // takes it at its own pace (a tick of delivery_), so rows arriving faster than they can
  // be shown never hold it up, and the thread never has to wake it.
  struct Handed {
    std::optional<std::pair<DateTime, int>> month;  // the month and the count of devices
    std::vector<OverviewLine> rows;
    bool all = false;  // the thread has built its last row
  };
  std::mutex handedMutex_;
  Handed handed_;
  std::vector<OverviewLine> taken_;  // swapped for handed_.rows, passed on from takenPassed_
  std::size_t takenPassed_ = 0;
  QTimer delivery_;
};

}  // namespace pelnor

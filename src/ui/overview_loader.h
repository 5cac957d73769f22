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
#include <vector>

#include "data/device_overview.h"
#include "views/overview_lines.h"

namespace pelnor {

class OverviewLoader : public QObject {
  Q_OBJECT

 public:
  struct Job {
    std::filesystem::path root;
    // A copy of the registry's devices: the window may change its own meanwhile. The
    // records alone, not the registry, whose copy of the file as loaded would double the
    // memory and the time this copy costs the window's thread.
    std::vector<DeviceRecord> devices;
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
  void run(Job job, std::shared_ptr<std::atomic<bool>> stopped, int generation);
  // The rows, handed over as they come; false when stopped.
  bool build(Job job, const std::atomic<bool>& stopped, int generation);
  // On the thread: a row for the window, or the end of them.
  void hand(int generation, std::optional<OverviewLine> line);
  // On the window's thread: passes rows on in batches until a time slice is used up.
  void deliver();
  void post(int generation, std::function<void()> call);

  Receiver receiver_;
  std::thread thread_;
  std::shared_ptr<std::atomic<bool>> stopped_;
  int generation_ = 0;  // of the window's thread only
  bool running_ = false;

  // The rows built and not yet passed on. The thread adds to `handed_`; the window's thread
  // swaps it for the emptied `taken_` and passes those on, a batch per turn of its event loop,
  // so that rows arriving faster than they are shown never hold it up.
  std::mutex handedMutex_;
  std::vector<OverviewLine> handed_;
  bool allHanded_ = false;      // the thread has built its last row
  bool deliverySent_ = false;   // a call to deliver() is on its way
  std::vector<OverviewLine> taken_;
  std::size_t takenPassed_ = 0;
  QTimer delivery_;
};

}  // namespace pelnor

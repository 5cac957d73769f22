// Builds the device overview's rows on a thread of its own, from the cached month digests,
// and hands them to the window's thread in small batches, so that the window keeps answering
// while thousands of devices are read. A new start or stop drops what the last one still
// sends.
#pragma once

#include <QObject>
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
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
    DeviceRegistry registry;         // a copy: the window may change its own meanwhile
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
  // Runs on the thread; posts to the window's thread what the generation still wants.
  void run(Job job, std::shared_ptr<std::atomic<bool>> stopped, int generation);
  // The rows, sent as they come; false when stopped.
  bool build(Job job, const std::atomic<bool>& stopped, int generation);
  void post(int generation, std::function<void()> call);

  Receiver receiver_;
  std::thread thread_;
  std::shared_ptr<std::atomic<bool>> stopped_;
  int generation_ = 0;  // of the window's thread only
  bool running_ = false;
};

}  // namespace pelnor

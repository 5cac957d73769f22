// The pages of many devices in one document, in the order given: each device's months are
// read, its pages painted and all of it released before the next device, so that memory
// stays the same however many devices and pages a batch holds.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "views/print_pages.h"

namespace pelnor {

// Told before each device how many are done, and once more after the last; false stops
// before the next device.
using BatchProgress = std::function<bool(std::size_t devicesDone)>;

enum class BatchOutcome {
  Complete,
  Stopped,    // progress said stop; the pages painted so far are in the document
  NotPainted  // the printer or PDF could not be painted on
};

// The pages of range for each device on a printer or a PDF, one after another. Every
// device's pages choose their own scales; the months are read from their files under env.
BatchOutcome printDevicePages(QPagedPaintDevice& device, const std::vector<int32_t>& deviceIds,
                              const PrintRange& range, const HistoryEnv& env, const CAppSettings& settings,
                              const BatchProgress& progress = {});

}  // namespace pelnor

/*
 * Prints the pages of one range for several devices into one paged document. printDevicePages
 * begins a single painter on the device and, for each id in order, calls printOneDevice, which
 * loads that device's months, paints every page of the range and drops its history and contents on
 * return. The shared firstPage flag makes newPage run before every page except the very first of
 * the whole document.
 */
#include "views/batch_pages.h"

#include <QPagedPaintDevice>
#include <QPainter>

namespace pelnor {

namespace {

// One device's pages, from its own history and contents, both gone when it returns.
void printOneDevice(QPainter& painter, QPagedPaintDevice& device, bool& firstPage, int32_t deviceId,
                    const PrintRange& range, const HistoryEnv& env, const CAppSettings& settings) {
  DeviceHistory history;
  history.loadPastMonths(deviceId, range.end, monthsSpanned(range), env);
  ViewContents contents;
  const PageSource source{history, env, settings};
  const QRect page(0, 0, device.width(), device.height());
  for (int n = 1; n <= pageCount(range); ++n) {
    // The device starts with one blank page, so a new page is asked for only once something has
    // already been painted.
    if (!firstPage) device.newPage();
    firstPage = false;
    paintPeriod(painter, page, pageDate(range, n), true, range, contents, source);
  }
}

}  // namespace

BatchOutcome printDevicePages(QPagedPaintDevice& device, const std::vector<int32_t>& deviceIds,
                              const PrintRange& range, const HistoryEnv& env, const CAppSettings& settings,
                              const BatchProgress& progress) {
  QPainter painter;
  if (!painter.begin(&device)) return BatchOutcome::NotPainted;
  bool firstPage = true;
  for (std::size_t done = 0; done < deviceIds.size(); ++done) {
    // Progress is asked before each device, so a stop leaves whole devices' pages in the document,
    // never half of one.
    if (progress && !progress(done)) return BatchOutcome::Stopped;
    printOneDevice(painter, device, firstPage, deviceIds[done], range, env, settings);
  }
  if (progress) progress(deviceIds.size());
  return BatchOutcome::Complete;
}

}  // namespace pelnor

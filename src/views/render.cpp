/*
 * Draws one view of a period into an image without a window. It builds its own ViewContents,
 * selects the period with the scales chosen for it, and paints the chosen view onto a white RGB32
 * image of the requested size.
 */
#include "views/render.h"

#include <QPainter>

#include "views/view_contents.h"

namespace pelnor {

namespace {

// Passed to the sheet as the second coordinate of its offset point. paintPeriod passes a zero
// point instead.
constexpr int kMinimumBodyHeight = 500;

}  // namespace

QImage renderView(DeviceHistory& history, const HistoryEnv& env, const CAppSettings& settings, ViewKind view,
                  Period period, const DateTime& date, QSize size) {
  ViewContents contents;
  contents.display.viewKind = view;
  contents.select(history, env, settings, period, 0, date, true, true);
  QImage image(size, QImage::Format_RGB32);
  // RGB32 has no alpha, so the image is filled white before anything is drawn over it.
  image.fill(Qt::white);
  QPainter painter(&image);
  DrawMetrics metrics;
  metrics.debugMode = settings.debugMode();
  metrics.screenScale = DrawMetrics::screenScaleFor(image.size());  // as the window would
  const GraphStyle style = ViewContents::styleOf(settings);
  switch (view) {
    case ViewKind::Sheet: {
      QPoint scroll, overflow;
      contents.sheet.Draw(painter, image.rect(), metrics, QPoint(0, kMinimumBodyHeight), scroll, overflow);
      break;
    }
    case ViewKind::Graph:
      contents.graph.Draw(painter, image.rect(), metrics, &contents.sheet, contents.demandAxis(),
                          contents.energyAxis(), style);
      break;
    case ViewKind::Report:
      contents.report.Draw(painter, image.rect(), metrics, contents.demandAxis(), contents.energyAxis(),
                           style);
      break;
    case ViewKind::Analysis:
      contents.analysis.Draw(painter, image.rect(), metrics);
      break;
    case ViewKind::Overview:  // a list of devices, not a picture of a period
      // The overview kind draws nothing and returns the plain white image.
      break;
  }
  return image;
}

}  // namespace pelnor

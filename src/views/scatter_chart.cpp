/*
 * Plots daily maximum demand against maximum temperature, for the current period as filled dots
 * and for the same period a year before as hollow ones. temperatureRange picks the horizontal axis
 * from both sets of points, and the demand axis comes from roundScaleFor applied to the largest
 * demand. paint lays out the title, legend and axis titles, derives the plot rectangle from the
 * font's line height, draws the grid with its tick labels, then the dots. The painter state is
 * saved on entry and restored on every path that draws.
 */
#include "views/scatter_chart.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "views/demand_colours.h"
#include "views/fonts.h"

namespace pelnor {

ScatterChart::Range ScatterChart::temperatureRange() const {
  double low = 0, high = 0;
  bool any = false;
  for (const auto* points : {&current, &yearBefore}) {
    for (const ScatterPoint& point : *points) {
      // The first point seeds both bounds. Later points widen them.
      low = any ? std::min(low, point.temperature) : point.temperature;
      high = any ? std::max(high, point.temperature) : point.temperature;
      any = true;
    }
  }
  if (!any) return Range{};
  // Bounds are rounded outward to tens, e.g. -3.2 and 28 give -10 to 30 in steps of 10.
  Range r{std::floor(low / 10) * 10, std::ceil(high / 10) * 10, 10};
  // All points in one ten, e.g. every temperature exactly 20, would give a zero span, so the range
  // is widened by ten.
  if (r.high <= r.low) r.high = r.low + 10;
  // Fewer than three steps gets finer ticks, e.g. 12 to 18 gives 10 to 20 in steps of 5.
  if ((r.high - r.low) / r.step < 3) r.step = 5;
  return r;
}

void ScatterChart::paint(QPainter& p, const QRect& rect, bool printing) const {
  if (rect.width() < 80 || rect.height() < 60) return;
  p.save();
  // The font is fitted to a strip one fourteenth of the chart's height, so the text scales with
  // the chart.
  const QFont font = fittedFont(*p.device(), QRect(0, 0, rect.width(), rect.height() / 14), title);
  p.setFont(font);
  p.setPen(Qt::black);
  const QFontMetrics fm(font, p.device());
  const int line = fm.height();

  double highest = 0;
  for (const auto* points : {&current, &yearBefore})
    for (const ScatterPoint& point : *points) highest = std::max(highest, point.demandKw);
  const RoundScale demand = roundScaleFor(highest);
  const Range temperature = temperatureRange();

  // The title and legend above, the axis titles at the left and below.
  p.drawText(QRect(rect.left(), rect.top(), rect.width(), line), Qt::AlignLeft | Qt::AlignVCenter, title);
  // The left margin holds four digits of tick label plus a line. The top holds three lines (title,
  // legend, axis title), the bottom two (tick labels, axis title).
  const QRect plot(QPoint(rect.left() + fm.horizontalAdvance("0000") + line, rect.top() + 3 * line),
                   QPoint(rect.right() - fm.horizontalAdvance("00"), rect.bottom() - 2 * line));
  if (plot.width() < 20 || plot.height() < 20) {
    p.restore();
    return;
  }
  // The dot radius is a 45th of the plot's shorter side but at least 3, e.g. 450 pixels give 10
  // with a pen of 2.
  const int dot = std::max(3, std::min(plot.width(), plot.height()) / 45);
  const int pen = std::max(1, dot / 4);
  const auto drawDot = [&](QPainter& on, const QPoint& centre, bool filled) {
    on.setPen(QPen(filled ? QColor(Qt::black) : QColor(90, 90, 90), pen));
    on.setBrush(filled ? QBrush(demandScaleColour(0.55)) : Qt::NoBrush);
    on.drawEllipse(centre, dot, dot);
  };
  int x = rect.left();
  for (const auto& [text, filled] : {std::pair{"今期", true}, std::pair{"前年同期", false}}) {
    drawDot(p, QPoint(x + dot + pen, rect.top() + line + line / 2), filled);
    // Moves past the dot and a space to the label, then past the label and two digits' width to
    // the next entry.
    x += 2 * dot + 2 * pen + fm.horizontalAdvance(" ");
    p.setPen(Qt::black);
    p.drawText(QRect(x, rect.top() + line, fm.horizontalAdvance(text) + 1, line),
               Qt::AlignLeft | Qt::AlignVCenter, text);
    x += fm.horizontalAdvance(text) + fm.horizontalAdvance("00");
  }
  p.drawText(QRect(plot.left(), rect.top() + 2 * line, plot.width(), line), Qt::AlignLeft | Qt::AlignVCenter,
             "最大デマンド[kW]");
  p.drawText(QRect(plot.left(), rect.bottom() - line + 1, plot.width(), line),
             Qt::AlignRight | Qt::AlignVCenter, "最高気温[℃]");

  const auto xOf = [&](double t) {
    return plot.left() + static_cast<int>(std::lround((t - temperature.low) /
                                                      (temperature.high - temperature.low) * plot.width()));
  };
  const auto yOf = [&](double kw) {
    return plot.bottom() - static_cast<int>(std::lround(kw / demand.topKw * plot.height()));
  };

  // Grid and tick labels.
  const QColor grid(200, 200, 200);
  // The small tolerance keeps the top tick even when repeated additions of the step fall just
  // short of it.
  for (double kw = 0; kw <= demand.topKw + 1e-9; kw += demand.stepKw) {
    const int y = yOf(kw);
    p.setPen(QPen(grid, 0));
    p.drawLine(plot.left(), y, plot.right(), y);
    p.setPen(Qt::black);
    p.drawText(QRect(rect.left(), y - line / 2, plot.left() - rect.left() - line / 3, line),
               Qt::AlignRight | Qt::AlignVCenter, QString::number(kw, 'f', 0));
  }
  for (double t = temperature.low; t <= temperature.high + 1e-9; t += temperature.step) {
    const int px = xOf(t);
    p.setPen(QPen(grid, 0));
    p.drawLine(px, plot.top(), px, plot.bottom());
    p.setPen(Qt::black);
    p.drawText(QRect(px - line * 2, plot.bottom() + line / 4, line * 4, line),
               Qt::AlignHCenter | Qt::AlignTop, QString::number(t, 'f', 0));
  }
  p.setPen(QPen(Qt::black, 0));
  p.setBrush(Qt::NoBrush);
  p.drawRect(plot);

  // On paper every dot is drawn as a circle; on screen a year's 730 dots are stamped from
  // two drawn once.
  const int reach = dot + pen + 1;
  const auto stamp = [&](bool filled) {
    QImage image(2 * reach + 1, 2 * reach + 1, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter on(&image);
    on.setRenderHint(QPainter::Antialiasing, true);
    drawDot(on, QPoint(reach, reach), filled);
    return image;
  };
  // When printing, no stamps are made, and plotDot draws every dot itself.
  const QImage stamps[] = {printing ? QImage() : stamp(false), printing ? QImage() : stamp(true)};
  const auto plotDot = [&](const ScatterPoint& point, bool filled) {
    const QPoint centre(xOf(point.temperature), yOf(point.demandKw));
    if (printing)
      drawDot(p, centre, filled);
    else
      p.drawImage(centre - QPoint(reach, reach), stamps[filled ? 1 : 0]);
  };
  // Last year first, so that this period's dots lie on top.
  p.setRenderHint(QPainter::Antialiasing, true);
  for (const ScatterPoint& point : yearBefore) plotDot(point, false);
  for (const ScatterPoint& point : current) plotDot(point, true);
  p.restore();
}

}  // namespace pelnor

/*
 * Draws a chart's frame and maps values into its plot area. paint must run first: from rect and
 * the metrics it lays out the title band, the downward axis titles, the tick label columns, the
 * legend band and the x labels, and stores the plot rectangle in plot_. xOf, yOf, barRect and
 * every draw method read plot_, so they follow the layout of the last paint. Each draw method
 * saves the painter, clips to the plot unless in debug mode, and restores it afterwards.
 */
#include "views/chart_frame.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <optional>

#include "data/clamp_to_integer.h"
#include "data/text.h"
#include "views/fonts.h"

namespace pelnor {

namespace {

// Only used when positions run from edge to edge, not when centred.
constexpr int kInset = 10;  // the first and last x positions lie this far inside the plot
constexpr int kAxisTitlePoints = 10;
constexpr int kTickLabelPoints = 9;
constexpr double kLabelAngle = -40;      // degrees, counter-clockwise
// 16384 pixels, the bound yOf clamps its offset to.
constexpr double kFarOutside = 1 << 14;  // the farthest a point lies from the plot bottom, in pixels

// The opaque background paints the painter's background colour behind the text; paint sets it to
// white. Afterwards the mode is set back to transparent, not to whatever it was before.
void drawOpaqueText(QPainter& painter, const QRect& rect, int flags, const QString& text) {
  painter.setBackgroundMode(Qt::OpaqueMode);
  painter.drawText(rect, flags, text);
  painter.setBackgroundMode(Qt::TransparentMode);
}

// The edges of rect, width thick, as four filled strips: exact pixels at any width, and
// the inside left as it is.
void fillOutline(QPainter& painter, const QRect& rect, int width, const QColor& color) {
  // Left, right, top and bottom strips. QRect::right() is left + width - 1, hence the + 1: for
  // left 10 and width 20, right is 29, and a width of 3 fills 27 to 29.
  painter.fillRect(QRect(rect.left(), rect.top(), width, rect.height()), color);
  painter.fillRect(QRect(rect.right() - width + 1, rect.top(), width, rect.height()), color);
  painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), width), color);
  painter.fillRect(QRect(rect.left(), rect.bottom() - width + 1, rect.width(), width), color);
}

}  // namespace

void ChartFrame::paint(QPainter& p, const QRect& rect, const DrawMetrics& m) {
  p.save();
  p.setPen(QPen(Qt::black, 0));
  p.setBrush(Qt::NoBrush);
  p.setBackground(Qt::white);
  p.drawRect(rect);
  const QRect inner = rect.adjusted(m.x(5, 15), m.y(5, 15), -m.x(5, 15), -m.y(5, 15));

  // Title band.
  const QRect band(inner.left(), inner.top(), inner.width(), m.y(20, 50));
  p.setFont(fittedFont(*p.device(), band, title, true));
  drawOpaqueText(p, band, Qt::AlignCenter | Qt::TextSingleLine, title);
  // top is where the axis titles, the legend band and everything below them begin.
  const int top = band.bottom() + 1 + m.y(5, 2);

  // Axis titles, written downwards at both edges.
  p.setFont(faceAtPointSize(kAxisTitlePoints, *p.device()));
  QFontMetrics titleMetrics(p.font(), p.device());
  // The column one downward title takes: one full-width character plus a gap. The same width is
  // reserved at both edges.
  const int titleWidth = titleMetrics.horizontalAdvance(QStringLiteral("あ")) + m.x(5, 40);
  p.setBackgroundMode(Qt::OpaqueMode);
  drawVerticalText(p, inner.left(), top + m.y(30, 60), leftTitle);
  drawVerticalText(p, inner.right() - titleWidth + m.x(5, 40), top + m.y(30, 60), rightTitle);
  p.setBackgroundMode(Qt::TransparentMode);

  // Tick label columns, the legend band and the plot.
  p.setFont(faceAtPointSize(kTickLabelPoints, *p.device()));
  QFontMetrics tickMetrics(p.font(), p.device());
  // Six nines are wide enough for the "%5.0lf" labels, plus a gap between the labels and the plot.
  const int labelWidth = tickMetrics.horizontalAdvance(QStringLiteral("999999")) + m.x(10, 30);
  const int legendBottom = top + m.y(15, 55);
  const int plotLeft = inner.left() + titleWidth + labelWidth;
  const int plotRight = inner.right() - titleWidth - labelWidth;
  // Half a label height below the legend band, so the label of the top division is not cut off.
  const int plotTop = legendBottom + tickMetrics.height() / 2;
  const int plotBottom = inner.bottom() - m.y(33, 120);
  plot_ = QRect(QPoint(plotLeft, plotTop), QPoint(plotRight, plotBottom));

  // Scales.
  const double leftStep = static_cast<double>(plot_.height()) / leftScale.divisions;
  for (int i = 0; i <= leftScale.divisions; ++i) {
    // Labels count up from the bottom. For base 0, step 50, 5 divisions and a plot 200 high,
    // leftStep is 40 and the label 100 sits at plotBottom - 80.
    const int y = plotBottom - static_cast<int>(i * leftStep);
    // The label cell ends half a gap to the left of the plot frame.
    QRect cell(plotLeft - labelWidth, y - tickMetrics.height() / 2, labelWidth - m.x(10, 30) / 2,
               tickMetrics.height());
    drawOpaqueText(p, cell, Qt::AlignRight | Qt::AlignVCenter,
                   QString::fromStdString(formatText("%5.0lf", leftScale.base + i * leftScale.step)));
  }
  const double rightStep = static_cast<double>(plot_.height()) / rightScale.divisions;
  for (int i = 0; i <= rightScale.divisions; ++i) {
    const int y = plotBottom - static_cast<int>(i * rightStep);
    QRect cell(plotRight + m.x(10, 30) / 2, y - tickMetrics.height() / 2, labelWidth, tickMetrics.height());
    drawOpaqueText(p, cell, Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromStdString(formatText("%-5.0lf", rightScale.base + i * rightScale.step)));
  }

  // Plot frame and ticks.
  const int tick = m.x(7, 15);
  p.drawRect(plot_);
  for (int i = 0; i <= leftScale.divisions; ++i) {
    // Ticks count down from the top. The last one is set to plotBottom so that truncating i * step
    // cannot leave it a pixel above the bottom edge.
    const int y = i == leftScale.divisions ? plotBottom : plotTop + static_cast<int>(i * leftStep);
    p.drawLine(plotLeft - tick, y, plotLeft, y);
  }
  for (int i = 0; i <= rightScale.divisions; ++i) {
    const int y = i == rightScale.divisions ? plotBottom : plotTop + static_cast<int>(i * rightStep);
    p.drawLine(plotRight, y, plotRight + tick, y);
  }
  // A day's 48 half hours get a tick on every second one; other position counts get one on each.
  const int tickEvery = positions == 48 ? 2 : 1;
  for (int i = 0; i < positions; i += tickEvery)
    p.drawLine(xOf(i), plotBottom, xOf(i), plotBottom + m.y(7, 15));

  // X labels, turned 40 degrees, hung from the top-left corner of their cell.
  const QRect labelCell(0, 0, m.x(30, 100), m.y(30, 60));
  // One font size for every x label, fitted so that "99/99" fits in the label cell.
  const QFont labelFont = fittedFont(*p.device(), labelCell, QStringLiteral("99/99"));
  p.setFont(labelFont);
  QFontMetrics labelMetrics(labelFont, p.device());
  // On a narrow screen the turned labels would run into each other: only every so many
  // is drawn, as far apart as a line of them is high. Paper keeps them all.
  const int unit = std::max(1, labelStep);
  int step = unit;
  // apart is the distance between two neighbouring turned labels, measured across their lines. For
  // a unit of 2, xOf(2) - xOf(0) = 20 and sin 40° ≈ 0.643, apart is about 12.9. With labels 16
  // high, step 2 gives 12.9 < 16, so step grows to 4, which gives 25.7, and every fourth position
  // is labelled.
  if (!m.printing && positions > unit) {
    const double apart =
        std::abs((xOf(unit) - xOf(0)) * std::sin(kLabelAngle * 3.14159265358979323846 / 180.0));
    while (step < positions && apart * (step / unit) < labelMetrics.height()) step += unit;
  }
  // A position whose label text is empty, or that has no xLabel at all, is skipped, but it still
  // counts toward the step.
  for (int i = 0; i < positions; i += step) {
    const QString text = xLabel ? xLabel(i) : QString();
    if (text.isEmpty()) continue;
    p.save();
    // The cell is moved left by half its width, so the turned text begins left of the position's
    // tick.
    p.translate(xOf(i) - labelCell.width() / 2, plotBottom + m.y(25, 100));
    p.rotate(kLabelAngle);
    p.setBackgroundMode(Qt::OpaqueMode);
    // Drawing at the ascent puts the top of the text, not its baseline, at the turned origin.
    p.drawText(0, labelMetrics.ascent(), text);
    p.restore();
  }

  // Legend: bar sample and left title, the outlined bars' sample and title when there are
  // any, line sample and right title.
  p.setFont(faceAtPointSize(kTickLabelPoints, *p.device()));
  // The legend row is centred vertically in its band.
  const int legendTop = top + (m.y(15, 55) - tickMetrics.height()) / 2;
  int x = plotLeft + m.x(5, 15);
  const int boxW = m.x(30, 100), boxH = m.y(10, 30);
  const int midY = legendTop + tickMetrics.height() / 2;
  p.fillRect(QRect(x, midY - boxH / 2, boxW, boxH), barColor);
  p.drawRect(QRect(x, midY - boxH / 2, boxW, boxH));
  x += boxW + m.x(5, 15);
  QRect text(x, legendTop, tickMetrics.horizontalAdvance(leftTitle) + 2, tickMetrics.height());
  drawOpaqueText(p, text, Qt::AlignLeft | Qt::AlignVCenter, leftTitle);
  p.drawRect(text);
  // Entries are two gaps apart, one gap from their own sample.
  x = text.right() + m.x(5, 15) + m.x(5, 15);
  if (!outlineTitle.isEmpty()) {
    fillOutline(p, QRect(x, midY - boxH / 2, boxW, boxH), outlineWidth(m), outlineColor);
    x += boxW + m.x(5, 15);
    text = QRect(x, legendTop, tickMetrics.horizontalAdvance(outlineTitle) + 2, tickMetrics.height());
    drawOpaqueText(p, text, Qt::AlignLeft | Qt::AlignVCenter, outlineTitle);
    p.drawRect(text);
    x = text.right() + m.x(5, 15) + m.x(5, 15);
  }
  // The line sample is at least 5 pixels high, so it stays visible when small.
  const int lineH = std::max(5, m.y(5, 15));
  p.fillRect(QRect(x, midY - lineH / 2, boxW, lineH), lineColor);
  p.drawRect(QRect(x, midY - lineH / 2, boxW, lineH));
  x += boxW + m.x(5, 15);
  text = QRect(x, legendTop, tickMetrics.horizontalAdvance(rightTitle) + 2, tickMetrics.height());
  drawOpaqueText(p, text, Qt::AlignLeft | Qt::AlignVCenter, rightTitle);
  p.drawRect(text);
  p.restore();
}

int ChartFrame::xOf(int position) const {
  const int width = plot_.width();  // both edges counted
  // Centred: each position sits in the middle of an equal cell. For a width of 120 and 12
  // positions, position 0 lies at left + 5 and position 11 at left + 115.
  if (centred) return plot_.left() + static_cast<int>((position + 0.5) * width / positions);
  // Edge to edge: the first position lies kInset inside the left edge and the last kInset inside
  // the right edge. For a width of 220 and 11 positions, position 3 lies at left + 10 + 60.
  return plot_.left() + kInset +
         static_cast<int>(static_cast<double>(position) * (width - 2 * kInset) / (positions - 1));
}

int ChartFrame::yOf(double value, double minimum, double maximum) const {
  // A flat scale puts every value on the bottom edge.
  if (maximum == minimum) return plot_.bottom();
  const int height = plot_.height();
  // A value far off the scale (a damaged file's 1e308) lies at most this far outside: the
  // line to it stays steep enough, and the int, the painter's fixed point coordinates and
  // the time spent stroking the line outside the clip stay small.
  const double offset = std::trunc((value - minimum) * height / (maximum - minimum) + 0.5);
  // Infinite offsets clamp to the bound as well, before the conversion to int.
  return plot_.bottom() - clampToInteger<int>(std::clamp(offset, -kFarOutside, kFarOutside));
}

QRect ChartFrame::barRect(int position, double value, const AxisScale& scale, const BarSpan& span) const {
  // w is the pixel distance between two positions. With a single position it is 0, and every bar
  // has no width.
  const int w = positions > 1 ? xOf(1) - xOf(0) : 0;
  const int x = xOf(position);
  const int y = yOf(value, scale.base, scale.top());
  // A value below the scale's base gives a y under the bottom. Taking at most bottom + 1 as the
  // top then makes a rectangle of zero height, so nothing is filled.
  return QRect(QPoint(x + static_cast<int>(span.left * w), std::min(y, plot_.bottom() + 1)),
               QPoint(x + static_cast<int>(span.right * w), plot_.bottom()));
}

void ChartFrame::drawBars(QPainter& p, const Series& series, const AxisScale& scale, const QColor& color,
                          const DrawMetrics& m, const BarSpan& span) const {
  p.save();
  if (!m.debugMode) p.setClipRect(plot_);
  // Stops at the shorter of the series and the positions; values past the last position are
  // ignored.
  for (std::size_t i = 0; i < series.size() && static_cast<int>(i) < positions; ++i) {
    if (!series[i].hasValue) continue;
    p.fillRect(barRect(static_cast<int>(i), series[i].value, scale, span), color);
  }
  p.restore();
}

int ChartFrame::outlineWidth(const DrawMetrics& m) { return std::max(1, m.x(2, 6)); }

void ChartFrame::drawOutlinedBars(QPainter& p, const Series& series, const AxisScale& scale,
                                  const QColor& color, const DrawMetrics& m, const BarSpan& span) const {
  p.save();
  if (!m.debugMode) p.setClipRect(plot_);
  const int width = outlineWidth(m);
  for (std::size_t i = 0; i < series.size() && static_cast<int>(i) < positions; ++i) {
    if (!series[i].hasValue) continue;
    fillOutline(p, barRect(static_cast<int>(i), series[i].value, scale, span), width, color);
  }
  p.restore();
}

void ChartFrame::drawLine(QPainter& p, const Series& series, double minimum, double maximum,
                          const QColor& color, int width, const DrawMetrics& m) const {
  p.save();
  if (!m.debugMode) p.setClipRect(plot_);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  for (std::size_t i = 1; i < series.size() && static_cast<int>(i) < positions; ++i) {
    // A segment is drawn only when both of its ends have values.
    if (!series[i - 1].hasValue || !series[i].hasValue) continue;  // a gap breaks the line
    p.drawLine(xOf(static_cast<int>(i) - 1), yOf(series[i - 1].value, minimum, maximum),
               xOf(static_cast<int>(i)), yOf(series[i].value, minimum, maximum));
  }
  p.restore();
}

void ChartFrame::drawLevel(QPainter& p, double value, const AxisScale& scale, const QColor& color,
                           const QString& label, const DrawMetrics& m) const {
  p.save();
  if (!m.debugMode) p.setClipRect(plot_);
  const int y = yOf(value, scale.base, scale.top());
  p.setPen(QPen(color, std::max(1, m.x(2, 6)), Qt::DashLine, Qt::FlatCap));
  p.drawLine(plot_.left(), y, plot_.right(), y);
  drawLevelLabel(p, plot_.right(), y, color, label, m);
  p.restore();
}

void ChartFrame::drawSteps(QPainter& p, const Series& series, const AxisScale& scale, const QColor& color,
                           const QString& label, const DrawMetrics& m) const {
  p.save();
  if (!m.debugMode) p.setClipRect(plot_);
  p.setPen(QPen(color, std::max(1, m.x(2, 6)), Qt::DashLine, Qt::FlatCap));
  // Each step spans its whole position cell, from half a distance before it to half a distance
  // after it.
  const BarSpan cell{-0.5, 0.5};
  std::optional<QRect> before;  // the step of the position before, when it has a value
  std::optional<QRect> last;
  for (std::size_t i = 0; i < series.size() && static_cast<int>(i) < positions; ++i) {
    if (!series[i].hasValue) {
      before.reset();
      continue;
    }
    const QRect step = barRect(static_cast<int>(i), series[i].value, scale, cell);
    p.drawLine(step.left(), step.top(), step.right(), step.top());
    // A riser joins two neighbouring steps only when their heights differ. A missing value resets
    // before, so no riser crosses a gap.
    if (before && before->top() != step.top())
      p.drawLine(step.left(), before->top(), step.left(), step.top());
    before = last = step;
  }
  // The label goes above the right end of the last step that has a value; with no values there is
  // no label.
  if (last) drawLevelLabel(p, last->right(), last->top(), color, label, m);
  p.restore();
}

void ChartFrame::drawLevelLabel(QPainter& p, int right, int y, const QColor& color, const QString& label,
                                const DrawMetrics& m) const {
  // Font, pen and background are changed without a save, so callers save and restore the painter
  // around this call.
  p.setFont(faceAtPointSize(kTickLabelPoints, *p.device()));
  const QFontMetrics metrics(p.font(), p.device());
  const int width = metrics.horizontalAdvance(label) + 2;
  // The text box ends a margin left of right, and its bottom lies a margin above y.
  const QRect text(right - m.x(5, 15) - width, y - m.y(3, 9) - metrics.height(), width, metrics.height());
  p.setPen(color);
  p.setBackground(Qt::white);
  drawOpaqueText(p, text, Qt::AlignCenter | Qt::TextSingleLine, label);
}

}  // namespace pelnor

/*
 * Turns a HeatMap into a picture and paints it. build gives each half hour of each day one ARGB
 * pixel coloured by its share of a round kW top, leaves missing readings transparent, records
 * which cells exceed the target and marks each day as a weekday, a Saturday, or a Sunday or
 * holiday. paint splits its rect with cellArea and then draws the labels, the cells, the target
 * outline and a frame. The labels, cells and outline all take their positions from the same edges,
 * so they line up to the device unit. paintLegend draws the colour bar from the same RoundScale,
 * with the keys for the marks.
 */
#include "views/heat_map_picture.h"

#include <QPainter>
#include <algorithm>
#include <map>

#include "data/japanese_holidays.h"
#include "data/text.h"
#include "data/weekday.h"
#include "views/fonts.h"

namespace pelnor {

namespace {

const QColor kMissingHatch(150, 150, 150);
const QColor kSaturdayMark(150, 150, 150);
const QColor kFrame(128, 128, 128);

QString q(const std::string& utf8) { return QString::fromStdString(utf8); }

// The edges of count equal parts of from..from+length, in whole device units.
std::vector<int> edges(int from, int length, int count) {
  // Multiplying before dividing, in 64 bits, spreads the remainder over the parts: 10 units in 3
  // parts from 0 give edges 0, 3, 6 and 10. count must be above 0.
  std::vector<int> e(static_cast<std::size_t>(count) + 1);
  for (int i = 0; i <= count; ++i)
    e[static_cast<std::size_t>(i)] = from + static_cast<int>(static_cast<long long>(length) * i / count);
  return e;
}

void fillMissing(QPainter& p, const QRect& r) {
  // White goes down first, so the gaps in the hatch are white whatever lies under the cell. That
  // keeps a missing half hour apart from the black of 0 kW.
  p.fillRect(r, Qt::white);
  p.fillRect(r, QBrush(kMissingHatch, Qt::BDiagPattern));
}

DayMark markOf(const DateTime& day, std::map<int, HolidayCalendar>& calendars) {
  const CalendarFields f = day.fields();
  // try_emplace builds a year's HolidayCalendar only the first time that year is seen, so a map
  // crossing New Year builds two calendars.
  auto calendar = calendars.try_emplace(f.year, f.year).first;
  // Day 0 of the week is Sunday and day 6 is Saturday; a holiday falling on a Saturday is marked
  // as a holiday.
  if (f.dayOfWeek == 0 || calendar->second.name(f.month, f.day)) return DayMark::SundayOrHoliday;
  return f.dayOfWeek == 6 ? DayMark::Saturday : DayMark::Weekday;
}

}  // namespace

void HeatMapPicture::build(const HeatMap& map, std::optional<double> targetKw, const QString& limitLabel) {
  const int rowCount = static_cast<int>(map.rows.size());
  // A map with no readings gets roundScaleFor(0), whose top is still at least 1 kW, so the
  // division below never divides by zero.
  scale_ = roundScaleFor(map.highestKw.value_or(0));
  // Only a positive target counts, so a target of 0 or below draws no edges and no legend item.
  hasTarget_ = targetKw && *targetKw > 0;
  limitLabel_ = limitLabel;
  hasMissing_ = false;
  cells_ = QImage(kSlotsPerDay, std::max(rowCount, 1), QImage::Format_ARGB32);
  // Transparency marks a missing reading, so every pixel starts transparent and only read slots
  // are overwritten.
  cells_.fill(Qt::transparent);
  // An empty map ends with a null image; its height of 0 is the rows() of 0 that paint and
  // paintLegend test before drawing.
  if (rowCount == 0) cells_ = QImage();
  overTarget_.assign(static_cast<std::size_t>(rowCount) * kSlotsPerDay, false);
  marks_.clear();
  days_.clear();
  std::map<int, HolidayCalendar> calendars;
  for (int r = 0; r < rowCount; ++r) {
    const HeatMapRow& row = map.rows[static_cast<std::size_t>(r)];
    days_.push_back(row.day);
    marks_.push_back(markOf(row.day, calendars));
    // Format_ARGB32 stores each pixel as one QRgb, so a scan line is an array of kSlotsPerDay of
    // them.
    auto* line = reinterpret_cast<QRgb*>(cells_.scanLine(r));
    for (int s = 0; s < kSlotsPerDay; ++s) {
      const std::optional<double>& kw = row.demandKw[static_cast<std::size_t>(s)];
      if (!kw) {
        hasMissing_ = true;
        continue;
      }
      // A reading lies at its share of the round top, as on the legend bar: 150 kW under a 200 kW
      // top is 0.75.
      line[s] = demandScaleRgb(*kw / scale_.topKw);
      // Over the target means strictly above it; a reading equal to the target gets no edge.
      overTarget_[index(r, s)] = hasTarget_ && *kw > *targetKw;
    }
  }
}

std::size_t HeatMapPicture::index(int row, int halfHour) const {
  return static_cast<std::size_t>(row) * kSlotsPerDay + static_cast<std::size_t>(halfHour);
}

std::optional<QColor> HeatMapPicture::cellColour(int row, int halfHour) const {
  // QImage::pixel takes the column first, so the half hour is x and the row is y.
  const QRgb pixel = cells_.pixel(halfHour, row);
  if (qAlpha(pixel) == 0) return std::nullopt;
  return QColor(pixel);
}

// at() throws for a cell outside the map.
bool HeatMapPicture::overTarget(int row, int halfHour) const { return overTarget_.at(index(row, halfHour)); }

// Labels take 13 percent of the width. Marks take width/80, at least 2. The hour band takes the
// smaller of height/20 and width/30, at least 8. An 800 x 600 rect gives 104 + 10 units at the
// left and 26 on top.
QRect HeatMapPicture::cellArea(const QRect& rect) {
  const int labels = rect.width() * 13 / 100;
  const int marks = std::max(2, rect.width() / 80);
  const int hours = std::max(8, std::min(rect.height() / 20, rect.width() / 30));
  return QRect(QPoint(rect.left() + labels + marks, rect.top() + hours), rect.bottomRight());
}

void HeatMapPicture::paint(QPainter& p, const QRect& rect, const DrawMetrics& m) const {
  if (rows() == 0 || rect.width() < 60 || rect.height() < 40) return;
  const QRect cells = cellArea(rect);
  p.save();
  paintLabels(p, rect, cells);
  paintCells(p, cells, m);
  paintTargetEdges(p, cells);
  // A pen of width 0 draws a one-pixel line at any scale. Shrinking the rect by one keeps the
  // right and bottom sides on the cells' last pixels.
  p.setPen(QPen(kFrame, 0));
  p.setBrush(Qt::NoBrush);
  p.drawRect(cells.adjusted(0, 0, -1, -1));
  p.restore();
}

void HeatMapPicture::paintLabels(QPainter& p, const QRect& rect, const QRect& cells) const {
  const std::vector<int> xs = edges(cells.left(), cells.width(), kSlotsPerDay);
  const std::vector<int> ys = edges(cells.top(), cells.height(), rows());
  const int hourHeight = cells.top() - rect.top();
  const int columnWidth = std::max(1, cells.width() / kSlotsPerDay);

  // The hours, every three (every two where there is room), above their columns.
  p.setPen(Qt::black);
  p.setFont(fittedFont(*p.device(), QRect(0, 0, columnWidth * 5, hourHeight - 2), "21"));
  // The font fits "21" into five columns. If "22 " then fits into four columns, a label comes
  // every two hours; otherwise every three.
  const int hourStep = QFontMetrics(p.font(), p.device()).horizontalAdvance("22 ") <= 4 * columnWidth ? 2 : 3;
  for (int hour = 0; hour < 24; hour += hourStep) {
    // Two half-hour columns make an hour, so hour h starts at edge 2h.
    const int x = xs[static_cast<std::size_t>(hour * 2)];
    p.drawLine(x, cells.top() - hourHeight / 4, x, cells.top() - 1);
    p.drawText(QRect(x + 1, rect.top(), columnWidth * 2 * hourStep, hourHeight - hourHeight / 4),
               Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine, QString::number(hour));
  }

  // The marks of Saturdays, Sundays and holidays just left of the cells.
  const int markRight = cells.left() - 1;
  // This must match the marks width in cellArea, or the marks would overlap the cells or leave a
  // gap.
  const int markLeft = markRight - std::max(2, rect.width() / 80) + 1;
  for (int r = 0; r < rows(); ++r) {
    const DayMark mark = marks_[static_cast<std::size_t>(r)];
    if (mark == DayMark::Weekday) continue;
    const QRect band(QPoint(markLeft, ys[static_cast<std::size_t>(r)]),
                     QPoint(markRight - 1, ys[static_cast<std::size_t>(r) + 1] - 1));
    p.fillRect(band, mark == DayMark::Saturday ? kSaturdayMark : QColor(Qt::black));
  }

  // The days: each one of a month, the first of each month of a year.
  const int labelWidth = markLeft - rect.left() - 2;
  const int rowHeight = cells.height() / rows();
  // Up to a month of rows, every row is labelled; a longer map labels only the first of each
  // month.
  if (rows() <= kDaysPerMonth) {
    p.setFont(fittedFont(*p.device(), QRect(0, 0, labelWidth, std::min(rowHeight, hourHeight)), "31(土)"));
    for (int r = 0; r < rows(); ++r) {
      const CalendarFields f = days_[static_cast<std::size_t>(r)].fields();
      const QRect cell(QPoint(rect.left(), ys[static_cast<std::size_t>(r)]),
                       QPoint(rect.left() + labelWidth, ys[static_cast<std::size_t>(r) + 1] - 1));
      p.drawText(cell, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                 q(formatText("%02d(%s)", f.day, weekdayText(f.dayOfWeek))));
    }
    return;
  }
  p.setFont(fittedFont(*p.device(), QRect(0, 0, labelWidth, hourHeight), "2024/04"));
  const int textHeight = QFontMetrics(p.font(), p.device()).height();
  for (int r = 0; r < rows(); ++r) {
    const CalendarFields f = days_[static_cast<std::size_t>(r)].fields();
    if (f.day != 1) continue;
    const int y = ys[static_cast<std::size_t>(r)];
    // A first day gets a line across the label and mark columns at its row's top, with its year
    // and month hanging below it.
    p.drawLine(rect.left(), y, markLeft - 1, y);
    p.drawText(QRect(rect.left(), y, labelWidth, textHeight),
               Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine,
               q(formatText("%04d/%02d", f.year, f.month)));
  }
}

void HeatMapPicture::paintCells(QPainter& p, const QRect& cells, const DrawMetrics& m) const {
  if (!m.printing) {
    // One image scaled without smoothing: a year's 17,520 cells in one call, over the
    // hatching that shows through where no reading was taken.
    if (hasMissing_) fillMissing(p, cells);
    // Without smoothing, each pixel stretches into a flat block. Smoothing would blend
    // neighbouring cells into each other and into the transparent ones.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(cells, cells_);
    return;
  }
  // On paper each cell is filled on its own edges, the same ones the labels and target lines use.
  const std::vector<int> xs = edges(cells.left(), cells.width(), kSlotsPerDay);
  const std::vector<int> ys = edges(cells.top(), cells.height(), rows());
  for (int r = 0; r < rows(); ++r) {
    const auto* line = reinterpret_cast<const QRgb*>(cells_.constScanLine(r));
    for (int s = 0; s < kSlotsPerDay; ++s) {
      const QRect cell(
          QPoint(xs[static_cast<std::size_t>(s)], ys[static_cast<std::size_t>(r)]),
          QPoint(xs[static_cast<std::size_t>(s) + 1] - 1, ys[static_cast<std::size_t>(r) + 1] - 1));
      if (qAlpha(line[s]) == 0)
        fillMissing(p, cell);
      else
        p.fillRect(cell, QColor(line[s]));
    }
  }
}

void HeatMapPicture::paintTargetEdges(QPainter& p, const QRect& cells) const {
  if (!hasTarget_) return;
  const std::vector<int> xs = edges(cells.left(), cells.width(), kSlotsPerDay);
  const std::vector<int> ys = edges(cells.top(), cells.height(), rows());
  const auto over = [this](int r, int s) {
    // Cells outside the grid count as not over the target, so over-target cells on the border get
    // their outer edge drawn.
    return r >= 0 && r < rows() && s >= 0 && s < kSlotsPerDay && overTarget_[index(r, s)];
  };
  QVector<QLine> lines;
  for (int r = 0; r < rows(); ++r) {
    for (int s = 0; s < kSlotsPerDay; ++s) {
      if (!over(r, s)) continue;
      const int left = xs[static_cast<std::size_t>(s)], right = xs[static_cast<std::size_t>(s) + 1] - 1;
      const int top = ys[static_cast<std::size_t>(r)], bottom = ys[static_cast<std::size_t>(r) + 1] - 1;
      // An edge is drawn only where the neighbour across it is not over the target, so a block of
      // such cells gets a single outline rather than a grid. A lone cell gets four lines.
      if (!over(r - 1, s)) lines.append(QLine(left, top, right, top));
      if (!over(r + 1, s)) lines.append(QLine(left, bottom, right, bottom));
      if (!over(r, s - 1)) lines.append(QLine(left, top, left, bottom));
      if (!over(r, s + 1)) lines.append(QLine(right, top, right, bottom));
    }
  }
  // The width is a sixth of the smaller cell side, and at least 1: cells 12 units wide and 20 high
  // give 2.
  const int cellSide = std::min(cells.width() / kSlotsPerDay, cells.height() / std::max(rows(), 1));
  // Square caps extend each line by half its width, so horizontal and vertical edges overlap at
  // the corners without a notch.
  p.setPen(QPen(Qt::black, std::max(1, cellSide / 6), Qt::SolidLine, Qt::SquareCap));
  p.drawLines(lines);
}

void HeatMapPicture::paintLegend(QPainter& p, const QRect& rect) const {
  if (rows() == 0 || rect.width() < 60 || rect.height() < 6) return;
  p.save();
  // Text half the height, or smaller where the marks would not fit in the right half.
  const int h = rect.height();
  const QFont font =
      fittedFont(*p.device(), QRect(0, 0, rect.width() * 55 / 100 - 6 * h, h / 2),
                 hasTarget_ ? "[kW] 欠測 " + limitLabel_ + " 土 日・祝" : "[kW] 欠測 土 日・祝");
  p.setFont(font);
  p.setPen(Qt::black);
  const QFontMetrics fm(font, p.device());

  // The scale: two fifths of the width, its steps labelled below it.
  const int barLeft = rect.left() + fm.horizontalAdvance("0") / 2;
  const int barWidth = rect.width() * 2 / 5;
  const int barHeight = h - fm.height();
  // Each of the 64 strips takes the colour at its middle: strip 0 at 0.5/64 and strip 63 at
  // 63.5/64.
  constexpr int kShades = 64;
  const std::vector<int> xs = edges(barLeft, barWidth, kShades);
  for (int i = 0; i < kShades; ++i) {
    p.fillRect(QRect(QPoint(xs[static_cast<std::size_t>(i)], rect.top()),
                     QPoint(xs[static_cast<std::size_t>(i) + 1] - 1, rect.top() + barHeight - 1)),
               demandScaleColour((i + 0.5) / kShades));
  }
  // The number of ticks is top over step: a 200 kW top in steps of 50 gives 4 steps, labelled 0,
  // 50, 100, 150 and 200. lround absorbs rounding error in the division.
  const int steps = static_cast<int>(std::lround(scale_.topKw / scale_.stepKw));
  for (int i = 0; i <= steps; ++i) {
    // A tick at i steps sits where the bar shows the colour of stepKw * i, because both are shares
    // of topKw.
    const int x = barLeft + barWidth * i / std::max(steps, 1);
    p.drawLine(x, rect.top() + barHeight, x, rect.top() + barHeight + fm.height() / 4);
    const QString text = QString::number(scale_.stepKw * i, 'f', 0);
    const int w = fm.horizontalAdvance(text);
    // The label is centred in a box twice its width, around the tick.
    p.drawText(QRect(x - w, rect.top() + barHeight, 2 * w, fm.height()), Qt::AlignCenter | Qt::TextSingleLine,
               text);
  }

  // What the marks mean, after the unit.
  int x = barLeft + barWidth + fm.horizontalAdvance("0") * 2;
  const int box = std::max(4, barHeight);
  // x is captured by reference, so each item draws its box at x, then its text a space later, and
  // leaves two digit widths before the next.
  const auto item = [&](const QString& text, auto&& drawBox) {
    drawBox(QRect(x, rect.top(), box, box));
    x += box + fm.horizontalAdvance(" ");
    p.drawText(QRect(x, rect.top(), fm.horizontalAdvance(text) + 1, box), Qt::AlignLeft | Qt::AlignVCenter,
               text);
    x += fm.horizontalAdvance(text) + fm.horizontalAdvance("00");
  };
  p.drawText(QRect(x, rect.top(), fm.horizontalAdvance("[kW]") + 1, box), Qt::AlignLeft | Qt::AlignVCenter,
             "[kW]");
  x += fm.horizontalAdvance("[kW]00");
  item("欠測", [&](const QRect& r) {
    fillMissing(p, r);
    p.setPen(QPen(kFrame, 0));
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setPen(Qt::black);
  });
  if (hasTarget_) {
    item(limitLabel_, [&](const QRect& r) {
      // The target key uses the top colour with an edge a sixth of its side thick, like the
      // outline of the cells.
      p.fillRect(r, demandScaleColour(1));
      p.setPen(QPen(Qt::black, std::max(1, box / 6)));
      p.drawRect(r.adjusted(0, 0, -1, -1));
      p.setPen(Qt::black);
    });
  }
  // The half-width boxes match the narrow marks beside the rows.
  item("土", [&](const QRect& r) { p.fillRect(r.adjusted(0, 0, -box / 2, 0), kSaturdayMark); });
  item("日・祝", [&](const QRect& r) { p.fillRect(r.adjusted(0, 0, -box / 2, 0), Qt::black); });
  p.restore();
}

}  // namespace pelnor

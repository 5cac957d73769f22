// The heat map as it is painted: a row per day and a column per half hour, each cell in the
// colour of its demand (demand_colours), half hours without a reading hatched apart from
// 0 kW, the edge of the cells above the target drawn as a black line, and Saturdays,
// Sundays and national holidays marked at the start of their rows. Built once per period;
// painted on any QPainter, with a legend of its own.
#pragma once

#include <QImage>
#include <QRect>
#include <optional>
#include <vector>

#include "data/heat_map.h"
#include "views/demand_colours.h"
#include "views/draw_metrics.h"

class QPainter;

namespace pelnor {

enum class DayMark { Weekday, Saturday, SundayOrHoliday };

class HeatMapPicture {
 public:
  // Cells above limitKw get a black edge; the legend names them limitLabel.
  void build(const HeatMap& map, std::optional<double> limitKw, const QString& limitLabel = "目標超過");

  int rows() const { return cells_.height(); }
  // The colour of a cell, or nothing where no reading was taken.
  std::optional<QColor> cellColour(int row, int halfHour) const;
  bool overTarget(int row, int halfHour) const;
  DayMark mark(int row) const { return marks_.at(static_cast<std::size_t>(row)); }
  const RoundScale& scale() const { return scale_; }

  // The hours above, the days at the left (a month: each day; a year: the first of each
  // month) and the cells, in rect. On screen the cells are one image; on paper a rectangle
  // each, so that they stay sharp at any resolution.
  void paint(QPainter& painter, const QRect& rect, const DrawMetrics& metrics) const;
  // The kW scale and what the marks mean, in one line of rect.
  void paintLegend(QPainter& painter, const QRect& rect) const;

  // Where paint put the cells, for tests and the legend's width.
  static QRect cellArea(const QRect& rect);

 private:
  std::size_t index(int row, int halfHour) const;
  void paintLabels(QPainter& painter, const QRect& rect, const QRect& cells) const;
  void paintCells(QPainter& painter, const QRect& cells, const DrawMetrics& metrics) const;
  void paintTargetEdges(QPainter& painter, const QRect& cells) const;

  QImage cells_;                  // a pixel per half hour, transparent where no reading was taken
  std::vector<bool> overTarget_;  // row by row
  std::vector<DayMark> marks_;    // a mark per row
  std::vector<DateTime> days_;    // the day of each row
  RoundScale scale_;
  bool hasTarget_ = false;
  QString limitLabel_;
  bool hasMissing_ = false;  // a half hour of some day holds no reading
};

}  // namespace pelnor

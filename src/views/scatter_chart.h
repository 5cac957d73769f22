// 気温との関係: each day's highest demand against its highest temperature, the period's
// days as filled dots and the same period a year earlier as open rings, so that both read
// on a grey print too.
#pragma once

#include <QRect>
#include <QString>
#include <vector>

class QPainter;

namespace pelnor {

struct ScatterPoint {
  double temperature = 0;
  double demandKw = 0;
};

class ScatterChart {
 public:
  QString title;
  std::vector<ScatterPoint> current, yearBefore;

  void paint(QPainter& painter, const QRect& rect, bool printing) const;

  // The temperature axis: whole tens around every point (-10 to 40 without any).
  struct Range {
    double low = -10, high = 40, step = 10;
  };
  Range temperatureRange() const;
};

}  // namespace pelnor

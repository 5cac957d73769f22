// Lengths of the layouts: pixels on screen, design units of a 2893 x 3970 page when
// printing, turned into device units with the page scale.
#pragma once

#include <QRect>
#include <algorithm>
#include <cmath>

namespace pelnor {

struct DrawMetrics {
  bool printing = false;
  double scaleX = 1.0;  // device units per design unit, printing only
  double scaleY = 1.0;
  bool debugMode = false;  // no clipping, and the debug text while nothing is shown
  // On a screen larger than the views were laid out for, every screen length grown alike,
  // so that headings and labels keep their share of the picture.
  double screenScale = 1.0;

  // The length on screen, or the printed length in design units turned into device units.
  int x(int screen, int print) const {
    return printing ? roundHalfUp(print * scaleX) : roundHalfUp(screen * screenScale);
  }
  int y(int screen, int print) const {
    return printing ? roundHalfUp(print * scaleY) : roundHalfUp(screen * screenScale);
  }

  // The screen scale for a view of this size: 1 up to the view of a 1600 x 1000 window, then
  // as much larger as the view is in its shorter proportion.
  static double screenScaleFor(const QSize& view) {
    return std::max(1.0, std::min(view.width() / 1600.0, view.height() / 870.0));
  }

  // What lies inside the margins: on paper 50 design units at each side and 100 more at the
  // left for binding, on screen inset pixels at each side.
  QRect inside(const QRect& area, int inset) const {
    return printing ? area.adjusted(x(0, 50) + x(0, 100), y(0, 50), -x(0, 50), -y(0, 50))
                    : area.adjusted(inset, inset, -inset, -inset);
  }

  static int roundHalfUp(double value) { return static_cast<int>(std::floor(value + 0.5)); }
};

}  // namespace pelnor

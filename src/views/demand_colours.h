// The colours of demand in the heat map: a perceptual scale from black (none) through
// purple and orange to pale yellow (the highest), whose lightness rises evenly, so that it reads alike for
// colour-blind eyes and on a grey print; and the round top of a kW scale for its legend.
#pragma once

#include <QColor>

namespace pelnor {

// The colour of fraction of the scale (clamped to 0..1), one of 256 shades.
QRgb demandScaleRgb(double fraction);
QColor demandScaleColour(double fraction);

// A round number at or above highestKw, as a scale's top with even steps of step:
// 1, 2 or 5 times a power of ten, about five of them. Both at least 1 kW.
struct RoundScale {
  double topKw = 1;
  double stepKw = 1;
};
RoundScale roundScaleFor(double highestKw);

}  // namespace pelnor

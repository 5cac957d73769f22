#include "views/demand_colours.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace pelnor {

namespace {

// The "inferno" scale at tenths of its range: of the perceptual scales made for colour-blind
// eyes, the one whose grey rises most (about 20 of 255 a tenth), for a grey laser print.
constexpr std::array<QRgb, 11> kStops = {0x000004, 0x160b39, 0x420a68, 0x6a176e, 0x932667, 0xbc3754,
                                         0xdd513a, 0xf37819, 0xfca50a, 0xf6d746, 0xfcffa4};

int blend(int from, int to, double t) { return static_cast<int>(std::lround(from + (to - from) * t)); }

QRgb blendStops(double fraction) {
  const double f = fraction * (kStops.size() - 1);
  const std::size_t low = std::min(static_cast<std::size_t>(f), kStops.size() - 2);
  const double t = f - static_cast<double>(low);
  const QColor a(kStops[low]), b(kStops[low + 1]);
  return qRgb(blend(a.red(), b.red(), t), blend(a.green(), b.green(), t), blend(a.blue(), b.blue(), t));
}

// The scale in 256 shades, worked out once: a year's heat map asks for 17,520 colours.
const std::array<QRgb, 256>& shades() {
  static const std::array<QRgb, 256> table = [] {
    std::array<QRgb, 256> t{};
    for (std::size_t i = 0; i < t.size(); ++i) t[i] = blendStops(static_cast<double>(i) / (t.size() - 1));
    return t;
  }();
  return table;
}

}  // namespace

QRgb demandScaleRgb(double fraction) {
  const double f = std::clamp(std::isfinite(fraction) ? fraction : 0.0, 0.0, 1.0);
  return shades()[static_cast<std::size_t>(f * 255 + 0.5)];
}

QColor demandScaleColour(double fraction) { return QColor(demandScaleRgb(fraction)); }

RoundScale roundScaleFor(double highestKw) {
  const double highest = std::max(highestKw, 1.0);
  const double power = std::pow(10.0, std::floor(std::log10(highest / 5)));
  double step = power;
  for (double factor : {1.0, 2.0, 5.0, 10.0}) {
    step = factor * power;
    if (highest / step <= 5) break;
  }
  step = std::max(step, 1.0);
  return RoundScale{std::ceil(highest / step - 1e-9) * step, step};
}

}  // namespace pelnor

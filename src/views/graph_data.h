// The two stacked charts of a day, a month or a year: demand bars with the temperature
// line, and demand bars with the energy line; a year's charts also show the contract demand
// and, beside each month's bar, the same month's peak a year earlier as an outline.
#pragma once

#include <QColor>
#include <QRect>
#include <optional>

#include "views/chart_frame.h"
#include "views/sheet_data.h"

class QPainter;

namespace pelnor {

// Colours and widths of the graph attributes.
struct GraphStyle {
  QColor demandColor = QColor(0, 255, 0);
  QColor temperatureColor = QColor(0, 0, 255);
  QColor energyColor = QColor(255, 0, 0);
  int temperatureWidth = 3;
  int energyWidth = 3;
  QColor contractColor = QColor(128, 0, 128);  // not among the colours a user picks by default
};

// A settings colour, 0x00BBGGRR.
QColor colorFromBgr(uint32_t bgr);
// Last year's outlined bars: the demand colour darkened, so that a thin line of it still
// reads beside the filled bars, also printed in grey.
QColor previousDemandColor(const QColor& demandColor);

class CGraphData {
 public:
  void Build(const ContentSource& source, Period period, const DateTime& start);

  // Both charts in rect; on screen the sheet's header block stands above them.
  void Draw(QPainter& painter, const QRect& rect, const DrawMetrics& metrics, CSheetData* sheet,
            const AxisScale& demandScale, const AxisScale& energyScale, const GraphStyle& style);

  const Series& demand() const { return demand_; }
  const Series& temperature() const { return temperature_; }
  const Series& energy() const { return energy_; }
  const Series& previousDemand() const { return previousDemand_; }  // a year's; empty otherwise
  double contractKw() const { return contractKw_; }
  const ChartFrame& upperFrame() const { return upper_; }
  const ChartFrame& lowerFrame() const { return lower_; }

 private:
  void configure(const AxisScale& demandScale, const AxisScale& energyScale, const GraphStyle& style);
  // The demand bars of a chart; a year's beside last year's.
  void drawDemandBars(QPainter& painter, const ChartFrame& frame, const GraphStyle& style,
                      const DrawMetrics& metrics) const;

  std::optional<Period> period_;  // empty until built
  DateTime start_;
  bool configureAgain_ = true;
  Series demand_, temperature_, energy_;
  Series previousDemand_;  // last year's peaks of the year's months
  double contractKw_ = 0;  // a year's contract demand; 0: none
  Series contract_;        // a year's contract of each month, with a tariff; empty otherwise
  ChartFrame upper_, lower_;
};

// The text shown while nothing is displayed and a maintenance switch is on.
extern const char* const kDebugModeText;
// Draws it at the top left of rect.
void drawDebugModeText(QPainter& painter, const QRect& rect);

}  // namespace pelnor

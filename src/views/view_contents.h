// What the views show of one period, built together: the display state with its scales,
// the year's months and last year's (in the year view), and the contents of the table, the
// graph and the report, and of the analysis while it is the view shown. The document holds
// one for the window; printing and pelnor-cli use the same.
#pragma once

#include "data/app_settings.h"
#include "data/device_registry.h"
#include "data/display_state.h"
#include "views/analysis_data.h"
#include "views/graph_data.h"
#include "views/report_data.h"
#include "views/sheet_data.h"

namespace pelnor {

struct ViewContents {
  // The period of date (its month loaded): scales chosen as asked, a report never entered
  // given its defaults, and the three contents rebuilt. The months of a year that are not
  // in memory are read from their files under env (the history stays as it is).
  void select(DeviceHistory& history, const HistoryEnv& env, const CAppSettings& settings, Period period,
              int outputFlag, const DateTime& date, bool rescaleDemand, bool rescaleEnergy);
  // The analysis of the selected period, when it is not built yet (the analysis view has
  // come to the front).
  void buildAnalysis(const DeviceHistory& history, const HistoryEnv& env);
  // A year selected while the analysis was shown lacks last year's months, which the
  // other views show: select it again when one of them comes to the front.
  bool yearWithoutLastYear() const { return yearWithoutLastYear_; }

  AxisScale demandAxis() const;
  AxisScale energyAxis() const;
  static GraphStyle styleOf(const CAppSettings& settings);

  DisplayState display;
  YearSummary year;  // with the twelve months before it, which the year view compares
  std::optional<CostEstimate> yearCost;  // when the device has a tariff
  CSheetData sheet;
  CGraphData graph;
  CReportData report;
  CAnalysisData analysis;  // empty unless the analysis is the view shown

 private:
  DateTime selected_{DateTime::kInvalid, 0};
  bool yearWithoutLastYear_ = false;
};

}  // namespace pelnor

// The analysis view of a month, or of the year of twelve months that ends with a month (a
// day shows its month): a heading with the device, the target and the contract; the heat
// map of every half hour with its legend; 気温との関係 below it; and beside them the tables
// 上位ピーク, 前年比 and 超過回数, and with a tariff what the period costs and what keeping
// under the target would save. Built once per period; painted on the screen or as one
// printed page.
#pragma once

#include <QString>
#include <vector>

#include "data/analysis_tables.h"
#include "data/device_history.h"
#include "views/cell_grid.h"
#include "views/draw_metrics.h"
#include "views/heat_map_picture.h"
#include "views/scatter_chart.h"

class QPainter;

namespace pelnor {

class CAnalysisData {
 public:
  // The target is the device's in the data root's own settings.
  void Build(const DeviceHistory& history, const HistoryEnv& env, Period period, const DateTime& date);
  void clear();
  // The cap of もしも the user typed, in place of the target (nothing: the target). The
  // heat map then outlines the half hours above it. Taken at the next Build.
  void setCap(std::optional<double> capKw) { capOverride_ = capKw; }
  std::optional<double> cap() const { return capOverride_; }
  bool built() const { return built_; }
  // Built for this period (a day: its month).
  bool builtFor(Period period, const DateTime& date) const;

  void Draw(QPainter& painter, const QRect& rect, const DrawMetrics& metrics);

  const PeriodAnalysis& analysis() const { return analysis_; }
  const HeatMapPicture& heatMap() const { return heatMap_; }
  const ScatterChart& scatter() const { return scatter_; }
  const QString& titleText() const { return titleText_; }
  const QString& infoText() const { return infoText_; }
  // The tables as they are painted: 上位ピーク, 前年比, 超過回数, and with a tariff 料金試算
  // and, with a target too, もしも.
  const std::vector<AnalysisTable>& tables() const { return tables_; }
  // Where the last Draw put the heat map's cells.
  const QRect& heatMapCells() const { return heatMapCells_; }

 private:
  struct TableGrids {
    CCellGrid title, body;
  };
  // Tables first..last one below the other in rect, their rows no taller than rowLimit.
  void layoutTables(const QRect& rect, std::size_t first, std::size_t last, int rowLimit);
  void paintTables(QPainter& painter, bool unclipped);

  bool built_ = false;
  std::optional<double> capOverride_;
  Period period_ = Period::Month;
  DateTime month_;
  PeriodAnalysis analysis_;
  std::vector<AnalysisTable> tables_;
  QString titleText_, infoText_;
  HeatMapPicture heatMap_;
  ScatterChart scatter_;
  CCellGrid title_, info_;
  std::vector<TableGrids> grids_;
  QRect heatMapCells_;
};

}  // namespace pelnor

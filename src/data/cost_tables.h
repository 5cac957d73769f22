// The estimated costs of a period as tables of texts, as the analysis view paints them:
// 料金試算 (each month's contract, the month that set it and its bill, a year's sum) and
// もしも (the next twelve months' basic charges with last year's peaks as they were and kept
// under a cap). Yen with thousands separators; empty cells where a figure is not known.
#pragma once

#include <optional>

#include "data/analysis_tables.h"
#include "data/cost_estimate.h"

namespace pelnor {

// "2026年9月の215kWは2027年8月まで", or empty when the month's contract was not set by a peak.
std::string contractLapseText(const CostMonth& month);
// "1,234,567"; "-56,183".
std::string yenText(long long yen);

AnalysisTable costTable(const CostEstimate& cost);
AnalysisTable capTable(const CapScenario& scenario);

}  // namespace pelnor

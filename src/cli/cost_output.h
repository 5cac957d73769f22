// A cost estimate as cost prints it: tables of texts (料金試算, a row per month and with a
// year the sum 合計; with a cap もしも, the next twelve months as last year's peaks would set
// them, and its effect), the lines saying which peak sets each contract and until when, and
// JSON for scripts. Months without readings have empty cells and null, never 0.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cli/json_codec.h"
#include "data/analysis_tables.h"
#include "data/cost_estimate.h"

namespace pelnor::cli {

// Said first by every output of cost: what it prints is not a bill.
inline constexpr const char* kEstimateNotice = "料金試算（概算）: 実際の請求額とは異なる場合があります";

// What cost estimated: the months' uses (one per month of the estimate, oldest first), their
// estimate, and the cap's scenario when one was asked for.
struct CostReport {
  std::span<const MonthUse> uses;
  CostEstimate estimate;
  std::optional<CapScenario> cap;
  bool year = false;
};

std::vector<AnalysisTable> costTables(const CostReport& report);
// "2026年9月の215kWは2027年8月まで" for each peak that sets a contract of the months, in order.
std::vector<std::string> contractLines(const CostEstimate& estimate);
// The estimate's months with the rates they took (null where none is entered), the sum over
// those with a bill and the cap's scenario (null without).
Json costJson(const CostReport& report, const UtilityRates& rates);

}  // namespace pelnor::cli

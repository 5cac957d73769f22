// The figures of a period's analysis as tables of texts, as they are printed and exported:
// 上位ピーク (the highest half hours), 超過回数 (each day or month against the target and the
// contract, with its load factor) and 前年比 (this period beside the same one a year
// earlier). Empty cells where a figure is not known.
#pragma once

#include <string>
#include <vector>

#include "data/period_analysis.h"
#include "data/weekday.h"

namespace pelnor {

struct AnalysisTable {
  std::string title;
  std::vector<std::string> headings;
  std::vector<bool> numeric;  // per column: right-aligned
  std::vector<std::vector<std::string>> rows;
};

std::vector<AnalysisTable> analysisTables(const PeriodAnalysis& analysis);

// "HH:MM～HH:MM" of the half hour that starts at start; the last one ends "24:00".
std::string halfHourSpanText(const DateTime& start);

}  // namespace pelnor

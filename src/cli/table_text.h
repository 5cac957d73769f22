// Tables of texts as the commands print them: aligned for a terminal (UTF-8), or as CSV in
// cp932 with CR LF, as every CSV of this program is.
#pragma once

#include <string>
#include <vector>

#include "data/analysis_tables.h"

namespace pelnor::cli {

// Each table after a blank line: its title, its headings and its rows, the columns padded
// to their widest cell (numeric ones to the right).
std::string alignedText(const std::vector<AnalysisTable>& tables);

// Each table as its title line, its headings and its rows; a blank line between tables.
std::string csvText(const std::vector<AnalysisTable>& tables);

}  // namespace pelnor::cli

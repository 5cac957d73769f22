// The views of the window: the graph, the table and the monthly demand report of a period
// (the numbers the original program gave them), the overview of every device's month, and
// the analysis of a month or a year.
#pragma once

namespace pelnor {

enum class ViewKind { Graph = 3, Sheet = 4, Report = 5, Overview = 6, Analysis = 7 };

}  // namespace pelnor

// The table view as a screen reader's table: a cell per figure with the headings as column
// headers, and the rows of 累計, 最大, 最小 and 平均 after the days or months (a day's
// totals, laid out apart from its half hours, are not part of it).
#pragma once

namespace pelnor {

// Lets Qt make the accessible table of every table view; call once at start-up.
void installSheetAccessibility();

}  // namespace pelnor

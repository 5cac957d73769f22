// The device overview printed as a list: a title, the column headings and as many rows as a
// page holds, page after page, painted from the formatted rows on any QPainter. Laid out in
// design units 2893 wide, as the other printed pages; a landscape page is just taller rows
// fewer.
#pragma once

#include <QRect>
#include <QString>
#include <vector>

#include "views/overview_lines.h"

class QPagedPaintDevice;
class QPainter;

namespace pelnor {

struct OverviewPrintout {
  QString title;                          // "機器一覧　2024年 3月"
  QString printedOn;                      // "2024/04/02"
  std::vector<const OverviewLine*> lines;  // in the order shown
};

// How many rows a page of that shape holds, and how many pages the lines need (at least one:
// an empty list prints its headings).
int overviewRowsPerPage(const QRect& page);
int overviewPageCount(const QRect& page, std::size_t lineCount);

// Paints page n (1-based) on the page rectangle.
void paintOverviewPage(QPainter& painter, const QRect& page, const OverviewPrintout& printout, int pageNumber);

// Pages first..last (all when 0) on a printer or a PDF. False when the device could not be
// painted on.
bool printOverview(QPagedPaintDevice& device, const OverviewPrintout& printout, int first = 0, int last = 0);

}  // namespace pelnor

/*
 * Turns a print range into numbered pages and paints each one. pageCount and pageDate map page
 * numbers to days or months. printPage picks the scale policy for a page. paintPeriod selects the
 * period into the shared ViewContents and draws the analysis, the report, or the sheet above the
 * graph, scaled from design units. printPages drives this over a device page by page. The same
 * ViewContents is reused for every page, so each page's select replaces the previous page's
 * contents.
 */
#include "views/print_pages.h"

#include <QPagedPaintDevice>
#include <QPainter>

namespace pelnor {

int pageCount(const PrintRange& r) {
  if (r.period == Period::Day) {
    int days = 0;
    // Counts the days from start to end inclusive, ignoring the time of day: the 3rd to the 5th
    // gives 3, and an end before the start gives 0.
    for (DateTime d = r.start.dateOnly(); !(r.end.dateOnly() < d); d = d.addDays(1)) ++days;
    return days;
  }
  // Every period other than Day gets one page per month, counted inclusively: November 2023 to
  // February 2024 gives 12 - 11 + 2 + 1 = 4.
  const DateTime first = r.start.firstOfMonth(), last = r.end.firstOfMonth();
  if (last < first) return 0;
  return (last.year() - first.year()) * 12 + last.month() - first.month() + 1;
}

int monthsSpanned(const PrintRange& r) {
  // Forcing Month counts the calendar months a day range touches, e.g. 30 January to 2 February
  // spans 2.
  return pageCount(PrintRange{Period::Month, r.start, r.end, PrintedPages::TableAndGraph});
}

DateTime pageDate(const PrintRange& r, int page) {
  if (r.period == Period::Day) return r.start.dateOnly().addDays(page - 1);
  DateTime d = r.start.firstOfMonth();
  // Steps from one first-of-month to the next by adding that month's length, e.g. page 3 from 15
  // January is 1 January + 31 + 28 or 29 days = 1 March.
  for (int i = 1; i < page; ++i) d = d.addDays(daysInMonth(d.year(), d.month()));
  return d;
}

void printPage(QPainter& painter, const QRect& page, int pageNumber, const PrintRange& range,
               ViewContents& contents, const PageSource& source) {
  // Only page 1 keeps the current scales; every later page has its scales chosen for its own
  // period.
  paintPeriod(painter, page, pageDate(range, pageNumber), pageNumber != 1, range, contents, source);
}

void paintPeriod(QPainter& painter, const QRect& page, const DateTime& date, bool chooseScales,
                 const PrintRange& range, ViewContents& contents, const PageSource& source) {
  if (range.pages == PrintedPages::Analysis) contents.display.viewKind = ViewKind::Analysis;
  const bool report = range.pages == PrintedPages::Report;
  contents.select(source.history, source.env, source.settings, range.period, report ? 1 : 0, date,
                  chooseScales, chooseScales);
  DrawMetrics metrics;
  metrics.printing = true;
  metrics.scaleX = static_cast<double>(page.width()) / kDesignPageWidth;
  // Maps design units to the page separately in each direction, e.g. a 5786 x 7940 page gives 2.0
  // on both axes.
  metrics.scaleY = static_cast<double>(page.height()) / kDesignPageHeight;
  metrics.debugMode = source.settings.debugMode();
  const GraphStyle style = ViewContents::styleOf(source.settings);
  if (range.pages == PrintedPages::Analysis) {
    contents.analysis.Draw(painter, page, metrics);
    return;
  }
  if (contents.display.outputFlag != 0) {
    contents.report.Draw(painter, page, metrics, contents.demandAxis(), contents.energyAxis(), style);
    return;
  }
  // A page from 0 to 7939 splits at 3969: the sheet gets rows 0..3969 and the graph starts at
  // 3970, so the halves do not overlap.
  const int middle = page.top() + (page.bottom() - page.top()) / 2;
  QPoint scroll, overflow;
  contents.sheet.Draw(painter, QRect(QPoint(page.left(), page.top()), QPoint(page.right(), middle)), metrics,
                      QPoint(0, 0), scroll, overflow);
  contents.graph.Draw(painter, QRect(QPoint(page.left(), middle + 1), page.bottomRight()), metrics, nullptr,
                      contents.demandAxis(), contents.energyAxis(), style);
}

bool printPages(QPagedPaintDevice& device, const PrintRange& range, ViewContents& contents,
                const PageSource& source, int first, int last) {
  // An empty range gives a count of 0, so no page is painted and true is still returned once the
  // painter opens.
  const int count = pageCount(range);
  if (first <= 0) first = 1;
  if (last <= 0 || last > count) last = count;
  QPainter painter;
  if (!painter.begin(&device)) return false;
  const QRect page(0, 0, device.width(), device.height());
  for (int n = first; n <= last; ++n) {
    if (n != first) device.newPage();
    printPage(painter, page, n, range, contents, source);
  }
  painter.end();
  return true;
}

}  // namespace pelnor

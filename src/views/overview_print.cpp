/*
 * Lays out the device overview as printed pages in design units, scaled so the page width becomes
 * kDesignPageWidth and the height follows the page's shape. overviewRowsPerPage and
 * overviewPageCount derive the paging from the page rectangle. paintOverviewPage draws one page:
 * the title with the print date and page count, the grey heading band, that page's slice of the
 * lines, then the frame and column rules over what was drawn. printOverview opens a painter on the
 * device and paints the asked range of pages, starting a new device page between them. drawCell is
 * the one place a cell's text is fitted to its width.
 */
#include "views/overview_print.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>

#include "views/fonts.h"
#include "views/print_pages.h"

namespace pelnor {

namespace {

// Design units: the page is kDesignPageWidth wide, its height follows its shape.
constexpr double kMargin = 100;
constexpr double kTop = 150;
constexpr double kBottom = 130;
constexpr double kTitleHeight = 110;
constexpr double kHeadingHeight = 100;
constexpr double kRowHeight = 54;
constexpr int kTextPixels = 36;  // about 7.5 points on A4
constexpr int kTitlePixels = 56;
constexpr int kSmallestPixels = 20;

// The columns' shares of the width.
constexpr int kWeights[kOverviewColumnCount] = {5, 17, 13, 7, 9, 7, 6, 7, 6, 8, 5, 10, 15};

double designHeight(const QRect& page) {
  // Converts the page height into design units, e.g. 5786 x 8000 device pixels gives 8000 * 2893 /
  // 5786 = 4000. A zero width gives 0 instead of dividing by zero, which leaves one row per page.
  return page.width() > 0 ? page.height() * double(kDesignPageWidth) / page.width() : 0;
}

QFont face(int pixels, bool bold = false) {
  QFont font(kFaceName);
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

// The left edges of the columns and the right edge of the last.
std::array<double, kOverviewColumnCount + 1> columnEdges() {
  // The usable width is 2693 units. The weights add up to 115, so the first column is 2693 * 5 /
  // 115 ≈ 117.1 units. Double arithmetic keeps the fractions, so the last edge lands on the right
  // margin.
  const double width = kDesignPageWidth - 2 * kMargin;
  int total = 0;
  for (int w : kWeights) total += w;
  std::array<double, kOverviewColumnCount + 1> edges{};
  edges[0] = kMargin;
  for (int i = 0; i < kOverviewColumnCount; ++i) edges[i + 1] = edges[i] + width * kWeights[i] / total;
  return edges;
}

// A cell's text: a name too long is cut with "…", the marks are made smaller until they fit
// (their words must all be there).
void drawCell(QPainter& painter, const QRectF& cell, const QString& text, OverviewColumn column) {
  if (text.isEmpty()) return;
  // Eight units of padding on each side keep the text clear of the column rules, which are drawn
  // on the edges.
  const QRectF inner = cell.adjusted(8, 0, -8, 0);
  const Qt::Alignment align = Qt::AlignVCenter | (isNumberColumn(column) ? Qt::AlignRight : Qt::AlignLeft);
  QFont font = face(kTextPixels);
  QString shown = text;
  const double width = QFontMetricsF(font).horizontalAdvance(text);
  // Only a text wider than the padded cell is changed: names are cut, marks shrink.
  if (width > inner.width()) {
    if (column == OverviewColumn::Marks) {
      // The pixel size is scaled by the overflow ratio, e.g. a 300-unit text in a 200-unit cell
      // gets 36 * 200 / 300 = 24 pixels. The shrink stops at kSmallestPixels.
      font.setPixelSize(std::max(kSmallestPixels, static_cast<int>(kTextPixels * inner.width() / width)));
    } else {
      shown = QFontMetricsF(font).elidedText(text, Qt::ElideRight, inner.width());
    }
  }
  painter.setFont(font);
  painter.drawText(inner, align | Qt::TextSingleLine, shown);
}

}  // namespace

int overviewRowsPerPage(const QRect& page) {
  // Whatever is left after the top and bottom margins, the title and the heading band holds the
  // rows. A design height of 4000 leaves 3510 units, so 65 rows.
  const double body = designHeight(page) - kTop - kBottom - kTitleHeight - kHeadingHeight;
  // A page too short for one row still reports one, so the page count below never divides by zero.
  return std::max(1, static_cast<int>(body / kRowHeight));
}

int overviewPageCount(const QRect& page, std::size_t lineCount) {
  const auto perPage = static_cast<std::size_t>(overviewRowsPerPage(page));
  // Rounds up: 130 lines at 65 a page make 2 pages, 131 make 3, and 0 lines still make 1 page.
  return std::max(1, static_cast<int>((lineCount + perPage - 1) / perPage));
}

void paintOverviewPage(QPainter& painter, const QRect& page, const OverviewPrintout& printout, int pageNumber) {
  // The translation and scale are undone by restore at the end, so each page starts from the
  // device's own coordinates.
  painter.save();
  painter.translate(page.topLeft());
  const double scale = double(page.width()) / kDesignPageWidth;
  painter.scale(scale, scale);
  // The total is recomputed here so that the "n / total" on every page agrees with what
  // printOverview paginates.
  const int pages = overviewPageCount(page, printout.lines.size());
  const auto edges = columnEdges();
  const double left = edges.front(), right = edges.back();

  // The title, and the date and page on the right.
  painter.setPen(Qt::black);
  painter.setFont(face(kTitlePixels, true));
  const QRectF title(left, kTop, right - left, kTitleHeight);
  painter.drawText(title, Qt::AlignLeft | Qt::AlignVCenter, printout.title);
  painter.setFont(face(kTextPixels));
  painter.drawText(title, Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("印刷日 %1　　%2 / %3 ページ").arg(printout.printedOn).arg(pageNumber).arg(pages));

  // The headings on grey, in up to two lines.
  double y = kTop + kTitleHeight;
  painter.fillRect(QRectF(left, y, right - left, kHeadingHeight), QColor(0xe4, 0xe4, 0xe4));
  painter.setFont(face(kTextPixels, true));
  for (int c = 0; c < kOverviewColumnCount; ++c) {
    const QRectF cell(edges[c] + 6, y, edges[c + 1] - edges[c] - 12, kHeadingHeight);
    painter.drawText(cell, Qt::AlignCenter | Qt::TextWordWrap,
                     QString::fromUtf8(overviewHeading(static_cast<OverviewColumn>(c))));
  }
  y += kHeadingHeight;

  const std::size_t perPage = static_cast<std::size_t>(overviewRowsPerPage(page));
  // A page number past the last page gives first >= end, so only the title and headings are
  // painted.
  const std::size_t first = static_cast<std::size_t>(pageNumber - 1) * perPage;
  const std::size_t end = std::min(printout.lines.size(), first + perPage);
  // The heading band's top, where the frame and column rules start.
  const double top = kTop + kTitleHeight;
  for (std::size_t i = first; i < end; ++i) {
    const OverviewLine& line = *printout.lines[i];
    for (int c = 0; c < kOverviewColumnCount; ++c) {
      const auto column = static_cast<OverviewColumn>(c);
      // The marks text takes the row's colour only when one was set; all other cells stay black.
      const bool marks = column == OverviewColumn::Marks && line.marksColor.isValid();
      painter.setPen(marks ? line.marksColor : QColor(Qt::black));
      drawCell(painter, QRectF(edges[c], y, edges[c + 1] - edges[c], kRowHeight), line.cell(column).toString(),
               column);
    }
    y += kRowHeight;
    painter.setPen(QPen(QColor(0xb0, 0xb0, 0xb0), 2));
    // A light rule under each row. The frame drawn later covers the rule under the last row.
    painter.drawLine(QPointF(left, y), QPointF(right, y));
  }

  // The frame and the column lines over the rows printed.
  painter.setPen(QPen(Qt::black, 3));
  painter.setBrush(Qt::NoBrush);
  // The frame ends at the last row painted, so a short last page gets a short frame.
  painter.drawRect(QRectF(left, top, right - left, y - top));
  painter.drawLine(QPointF(left, top + kHeadingHeight), QPointF(right, top + kHeadingHeight));
  painter.setPen(QPen(QColor(0x80, 0x80, 0x80), 2));
  for (int c = 1; c < kOverviewColumnCount; ++c) painter.drawLine(QPointF(edges[c], top), QPointF(edges[c], y));
  painter.restore();
}

// Pages outside 1..page count are clamped at the ends. A first after last paints nothing but still
// returns true.
bool printOverview(QPagedPaintDevice& device, const OverviewPrintout& printout, int first, int last) {
  QPainter painter;
  if (!painter.begin(&device)) return false;
  const QRect page(0, 0, device.width(), device.height());
  const int count = overviewPageCount(page, printout.lines.size());
  if (first <= 0) first = 1;
  if (last <= 0 || last > count) last = count;
  for (int n = first; n <= last; ++n) {
    // The device is already on a page when painting begins, so only the pages after the first need
    // newPage.
    if (n != first) device.newPage();
    paintOverviewPage(painter, page, printout, n);
  }
  painter.end();
  return true;
}

}  // namespace pelnor

#include "views/analysis_data.h"

#include <QPainter>
#include <algorithm>

#include "data/cost_tables.h"
#include "data/heat_map.h"
#include "data/root_settings.h"
#include "data/text.h"
#include "data/year_summary.h"
#include "views/fonts.h"
#include "views/graph_data.h"

namespace pelnor {

namespace {

constexpr int kSmallest = 299;      // both sides must be larger
constexpr double kTitleRows = 1.4;  // a table's title, in body rows
constexpr double kGapRows = 0.6;    // between two tables

QString q(const std::string& utf8) { return QString::fromStdString(utf8); }

// Columns of a monospaced Japanese face: two for a full-width character.
int textColumns(const QString& text) {
  int columns = 0;
  for (QChar c : text)
    columns += c.unicode() < 0x80 || (c.unicode() >= 0xFF61 && c.unicode() <= 0xFF9F) ? 1 : 2;
  return columns;
}

std::vector<ScatterPoint> scatterPoints(const std::vector<DemandFigures>& days) {
  std::vector<ScatterPoint> points;
  for (const DemandFigures& day : days) {
    if (day.hasReadings() && day.highestTemperature) points.push_back({*day.highestTemperature, day.peakKw});
  }
  return points;
}

std::string kwText(const std::optional<double>& kw, const char* format) {
  return kw ? formatText(format, *kw) : std::string("未設定");
}

// A table as a grid: its headings, then its rows; numbers to the right, each column as wide
// as its longest text.
void fillTable(CCellGrid& grid, const AnalysisTable& table) {
  const int columns = static_cast<int>(table.headings.size());
  grid.setSize(columns, static_cast<int>(table.rows.size()) + 1);
  std::vector<int> widths(static_cast<std::size_t>(columns));
  int total = 0;
  for (int c = 0; c < columns; ++c) {
    const auto column = static_cast<std::size_t>(c);
    // Numbers keep off the ruled line at their right, and so does their heading.
    const QString heading = q(table.headings[column]) + (table.numeric[column] ? " " : "");
    grid.setText(c, 0, heading);
    widths[column] = textColumns(heading);
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
      QString text = q(table.rows[r][column]);
      if (table.numeric[column] && !text.isEmpty()) text += ' ';
      grid.setText(c, static_cast<int>(r) + 1, text);
      widths[column] = std::max(widths[column], textColumns(text));
    }
    widths[column] += 1;
    total += widths[column];
    grid.setAlignment(c, (table.numeric[column] ? Qt::AlignRight : Qt::AlignHCenter) | Qt::AlignVCenter |
                             Qt::TextSingleLine);
  }
  for (int c = 0; c < columns; ++c)
    grid.setColumnWidth(c, 100.0 * widths[static_cast<std::size_t>(c)] / std::max(total, 1));
  for (int r = 0; r < grid.rows(); ++r) grid.setRowHeight(r, 100.0 / grid.rows());
}

// The longest text of a column, for fitting its font.
QString longestText(const CCellGrid& grid, int column) {
  QString longest = "0";
  for (int r = 0; r < grid.rows(); ++r) {
    if (textColumns(grid.text(column, r)) > textColumns(longest)) longest = grid.text(column, r);
  }
  return longest;
}

void single(CCellGrid& grid, const QString& text, int alignment) {
  grid.setSize(1, 1);
  grid.setText(0, 0, text);
  grid.setAlignment(0, alignment | Qt::AlignVCenter | Qt::TextSingleLine);
  grid.setDrawLines(false);
}

}  // namespace

void CAnalysisData::clear() {
  built_ = false;
  grids_.clear();
}

bool CAnalysisData::builtFor(Period period, const DateTime& date) const {
  const Period analysed = period == Period::Year ? Period::Year : Period::Month;
  return built_ && period_ == analysed && month_ == date.firstOfMonth();
}

void CAnalysisData::Build(const DeviceHistory& history, const HistoryEnv& env, Period period,
                          const DateTime& date) {
  const int32_t id = history.device.deviceId;
  const RootSettings settings = RootSettings::load(env.location.root());
  analysis_ = analyzePeriod(history, period, date, settings.targetKw(id), env);
  period_ = analysis_.period;
  month_ = analysis_.month;
  std::vector<AnalysisTable> tables = analysisTables(analysis_);  // 上位ピーク, 超過回数, 前年比
  tables_ = {tables[0], tables[2], tables[1]};
  // The cap of もしも: the one typed, else the target.
  const std::optional<double> cap = capOverride_ ? capOverride_ : analysis_.limits.targetKw;
  if (const std::optional<DeviceTariff> tariff = settings.tariff(id)) {
    // What the period costs, and with a cap what keeping under it would save.
    const int months = period_ == Period::Year ? kMonthsPerYear : 1;
    const CostReading reading = readCostMonths(history, month_, months, env, cap);
    tables_.push_back(costTable(estimateCosts(reading.uses, months, *tariff, settings.utilityRates())));
    if (cap) tables_.push_back(capTable(projectCap(reading.uses, *cap, *tariff, reading.excess)));
  }
  heatMap_.build(analysis_.heatMap, cap, capOverride_ ? "上限超過" : "目標超過");
  scatter_.title = "気温との関係（日最大デマンドと日最高気温）";
  scatter_.current = scatterPoints(analysis_.current.days);
  scatter_.yearBefore = scatterPoints(analysis_.yearBefore.days);

  const CalendarFields f = month_.fields();
  titleText_ = period_ == Period::Year ? q(formatText("デマンド分析（ %s ）", yearPeriodText(month_).c_str()))
                                       : q(formatText("デマンド分析（ %d年%d月分 ）", f.year, f.month));
  const DemandFigures& whole = analysis_.current.whole;
  infoText_ = q(formatText("機器ＩＤ %05ld  %s    目標デマンド[kW] %s    契約電力[kW] %s    負荷率[%%] %s",
                           static_cast<long>(id), history.device.customerName.c_str(),
                           kwText(analysis_.limits.targetKw, "%.1f").c_str(),
                           kwText(analysis_.limits.contractKw, "%.0f").c_str(),
                           whole.loadFactor ? formatText("%.1f", *whole.loadFactor * 100).c_str() : "--"));
  single(title_, titleText_, Qt::AlignHCenter);
  single(info_, infoText_, Qt::AlignLeft);
  grids_.assign(tables_.size(), TableGrids{});
  for (std::size_t i = 0; i < tables_.size(); ++i) {
    single(grids_[i].title, q(tables_[i].title), Qt::AlignLeft);
    fillTable(grids_[i].body, tables_[i]);
  }
  built_ = true;
}

void CAnalysisData::layoutTables(const QRect& rect, std::size_t first, std::size_t last, int rowLimit) {
  double units = 0;
  for (std::size_t i = first; i < last; ++i) units += kTitleRows + grids_[i].body.rows() + kGapRows;
  const double row = std::min(rect.height() / units, static_cast<double>(rowLimit));
  QPoint none;
  double y = rect.top();
  for (std::size_t i = first; i < last; ++i) {
    TableGrids& g = grids_[i];
    const int titleTop = static_cast<int>(y);
    y += kTitleRows * row;
    g.title.layout(QRect(QPoint(rect.left(), titleTop), QPoint(rect.right(), static_cast<int>(y) - 1)), none);
    const int bodyTop = static_cast<int>(y);
    y += g.body.rows() * row;
    g.body.layout(QRect(QPoint(rect.left(), bodyTop), QPoint(rect.right(), static_cast<int>(y))), none);
    y += kGapRows * row;
  }
}

void CAnalysisData::paintTables(QPainter& p, bool unclipped) {
  // Each table's text as large as the longest text of every column lets it, but no more than
  // a quarter larger than the smallest table's, so that the tables read as one page.
  std::vector<int> sizes;
  for (TableGrids& g : grids_) {
    int size = 0;
    for (int c = 0; c < g.body.columns(); ++c) {
      g.body.fitFont(p, c, 0, longestText(g.body, c));
      if (c == 0 || g.body.font(c).pixelSize() < size) size = g.body.font(c).pixelSize();
    }
    sizes.push_back(size);
  }
  const int smallest = sizes.empty() ? 1 : *std::min_element(sizes.begin(), sizes.end());
  for (std::size_t i = 0; i < grids_.size(); ++i) {
    TableGrids& g = grids_[i];
    QFont font = g.body.font(0);
    font.setPixelSize(std::max(1, std::min(sizes[i], smallest * 5 / 4)));
    g.body.setFontForAll(font);
    // The title a quarter larger than the table's text, in bold.
    QFont title = font;
    title.setBold(true);
    title.setPixelSize(std::max(1, font.pixelSize() * 5 / 4));
    g.title.setFontForAll(title);
    g.title.paint(p, unclipped);
    g.body.paint(p, unclipped);
  }
}

void CAnalysisData::Draw(QPainter& p, const QRect& area, const DrawMetrics& m) {
  heatMapCells_ = QRect();
  if (!built_) {
    if (m.debugMode) drawDebugModeText(p, area);
    return;
  }
  if (area.width() <= kSmallest || area.height() <= kSmallest) return;
  const QRect rect = m.inside(area, 4);
  const int h = rect.height();
  QPoint none;
  int y = rect.top();
  title_.layout(QRect(rect.left(), y, rect.width(), h * 40 / 1000), none);
  title_.fitFont(p, 0, 0, titleText_ + "  ", true);
  y += h * 40 / 1000;
  info_.layout(QRect(rect.left(), y, rect.width(), h * 28 / 1000), none);
  info_.fitFont(p, 0, 0, infoText_ + "  ");
  y += h * 28 / 1000 + h / 100;
  title_.paint(p, m.debugMode);
  info_.paint(p, m.debugMode);

  // A screen: the heat map, its legend and the scatter at the left, the tables at the right.
  // A page: the heat map across the top; below it 上位ピーク, 前年比 and the scatter at the
  // left, 超過回数 at the right.
  const QRect body(QPoint(rect.left(), y), rect.bottomRight());
  const int gap = rect.width() / 50;
  const int caption = h * 25 / 1000;
  const int rowLimit = h / 36;  // table rows no taller than this on a large screen
  const bool portrait = rect.height() > rect.width();
  QRect map, scatter;
  if (portrait) {
    map = QRect(body.left(), body.top() + caption, body.width(), body.height() * 42 / 100);
    const int lowerTop = map.bottom() + h * 55 / 1000;
    const int middle = body.left() + (body.width() - gap) / 2;
    const int split = lowerTop + (body.bottom() - lowerTop) * 45 / 100;
    layoutTables(QRect(QPoint(body.left(), lowerTop), QPoint(middle, split)), 0, 2, rowLimit);
    layoutTables(QRect(QPoint(middle + gap, lowerTop), body.bottomRight()), 2, grids_.size(), rowLimit);
    scatter = QRect(QPoint(body.left(), split + h / 100), QPoint(middle, body.bottom()));
  } else {
    const int leftWidth = body.width() * 56 / 100;
    map = QRect(body.left(), body.top() + caption, leftWidth, body.height() * 60 / 100 - caption);
    layoutTables(QRect(QPoint(body.left() + leftWidth + gap, body.top()), body.bottomRight()), 0,
                 grids_.size(), rowLimit);
    scatter = QRect(QPoint(body.left(), map.bottom() + h * 55 / 1000), QPoint(map.right(), body.bottom()));
  }
  p.save();
  p.setPen(Qt::black);
  const QString mapTitle = "ヒートマップ（30分デマンド値[kW]）";
  p.setFont(fittedFont(*p.device(), QRect(0, 0, map.width(), caption), mapTitle + "あ", true));
  p.drawText(QRect(map.left(), body.top(), map.width(), caption), Qt::AlignLeft | Qt::AlignVCenter, mapTitle);
  p.restore();
  heatMap_.paint(p, map, m);
  heatMapCells_ = HeatMapPicture::cellArea(map);
  const int legendTop = map.bottom() + h / 100;
  heatMap_.paintLegend(
      p, QRect(QPoint(heatMapCells_.left(), legendTop), QPoint(map.right(), legendTop + h * 32 / 1000)));
  scatter_.paint(p, scatter, m.printing);
  paintTables(p, m.debugMode);
}

}  // namespace pelnor

/*
 * Fills the series of the two charts from a content source for a day, a month or a year, and then,
 * on paint, sets the charts up and draws them. Build clears every series and flags the frames to
 * be set up again. The first Draw after it calls configure once, then paints each frame, its
 * demand bars and its line, and last the contract demand: as steps per month, or else as one
 * level. A Draw before any Build finds period_ empty and draws only the debug text, and only in
 * debug mode.
 */
#include "views/graph_data.h"

#include <QPainter>

#include "data/text.h"

namespace pelnor {

const char* const kDebugModeText =
    "デバックモードになっています，動作の保証はありません\n解除するには Pelnor.INI の [Maintenance] "
    "セクションを全て削除します\nもしくは Pelnor.INI 自体を削除します";

namespace {

// Draw skips an area 299 or less in width or height, so 300 x 300 is the smallest that is drawn.
constexpr int kSmallest = 299;  // both sides must be larger
// The upper chart's right axis and its temperature line share this one fixed scale, whatever the
// readings are.
const AxisScale kTemperatureScale{7, -10, 10};
// A year's month holds two bars side by side, last year's left of this year's, with a gap
// between them where the month's line point lies.
constexpr BarSpan kPreviousYearBar{-0.4, -0.03};
// Both spans are 0.37 wide, so a month's two bars are equal and mirror each other about the
// position's centre.
constexpr BarSpan kThisYearBar{0.03, 0.4};
// QColor::darker divides the value by 1.7 here, so a channel at 255 falls to about 150.
constexpr int kDarkerPercent = 170;

}  // namespace

void drawDebugModeText(QPainter& painter, const QRect& rect) {
  // Saving and restoring keeps the black pen from staying on the caller's painter.
  painter.save();
  painter.setPen(Qt::black);
  painter.drawText(rect, Qt::AlignLeft | Qt::AlignTop, QString::fromUtf8(kDebugModeText));
  painter.restore();
}

// The low byte is red and the third byte is blue, and the top byte is ignored: 0x00FF8000 gives
// red 0, green 0x80 and blue 0xFF.
QColor colorFromBgr(uint32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

QColor previousDemandColor(const QColor& demandColor) { return demandColor.darker(kDarkerPercent); }

// Every series is cleared first, so a source without a year, or a start with no month in the
// history, leaves empty charts under the new period and start. A month's cost entry without a
// contract still adds a point, with value 0 and marked invalid, so contract_ keeps one point per
// cost month.
void CGraphData::Build(const ContentSource& source, Period period, const DateTime& start) {
  period_ = period;
  start_ = start;
  // The frames' labels and titles depend on the new period and start, so configure must run again
  // on the next Draw.
  configureAgain_ = true;
  demand_.clear();
  temperature_.clear();
  energy_.clear();
  previousDemand_.clear();
  contract_.clear();
  contractKw_ = 0;
  if (period == Period::Year) {
    if (!source.year) return;
    for (const MonthSummary& m : source.year->months) {
      demand_.push_back({m.hasDemand, m.peakKw});
      // A temperature counts only where the month also has demand, so the line has no point beside
      // a missing bar.
      temperature_.push_back({m.hasDemand && m.hasTemperature, m.maxTemperature});
      energy_.push_back({m.hasDemand, m.energyKwh});
    }
    for (const MonthSummary& m : source.year->previous) previousDemand_.push_back({m.hasDemand, m.peakKw});
    contractKw_ = source.year->contractKw;
    if (source.yearCost) {
      for (const CostMonth& c : source.yearCost->months)
        contract_.push_back({c.contractKw.has_value(), c.contractKw.value_or(0)});
    }
    return;
  }
  // A negative position means the history holds no month for start; the series then stay empty.
  const int position = source.history.monthPosition(start);
  if (position < 0) return;
  const MonthRecord& month = source.history.monthAt(position);
  const CalendarFields f = start.fields();
  if (period == Period::Day) {
    // The day of the month counts from 1, and the array from 0.
    for (const SlotValue& slot : month.days[static_cast<std::size_t>(f.day - 1)].slots) {
      demand_.push_back({slot.valid != 0, slot.demandKw});
      temperature_.push_back({slot.valid != 0 && slot.temperatureValid != 0, slot.temperature});
      energy_.push_back({slot.valid != 0, slot.energyKwh});
    }
    return;
  }
  // Only the month's real days are taken, so a 30-day month gives 30 points while the frames still
  // have kDaysPerMonth positions.
  for (int d = 0; d < daysInMonth(f.year, f.month); ++d) {
    const SlotStats& s = month.days[static_cast<std::size_t>(d)].dayStats;
    // A day's bar is its highest slot; its energy is the sum over its slots.
    demand_.push_back({s.max.valid != 0, s.max.demandKw});
    temperature_.push_back({s.max.valid != 0 && s.max.temperatureValid != 0, s.max.temperature});
    energy_.push_back({s.sum.valid != 0, s.sum.energyKwh});
  }
}

void CGraphData::configure(const AxisScale& demandScale, const AxisScale& energyScale,
                           const GraphStyle& style) {
  const bool day = period_ == Period::Day;
  const bool year = period_ == Period::Year;
  const char* kind = day ? "日" : year ? "年" : "月";
  const DateTime start = start_;
  for (ChartFrame* frame : {&upper_, &lower_}) {
    frame->positions = day ? kSlotsPerDay : year ? kMonthsPerYear : kDaysPerMonth;
    frame->labelStep = day ? 2 : 1;
    frame->centred = year;
    frame->leftTitle = "デマンド値[kW]";
    frame->leftScale = demandScale;
    frame->barColor = style.demandColor;
    frame->outlineTitle = year ? "前年デマンド値[kW]" : "";
    frame->outlineColor = previousDemandColor(style.demandColor);
    if (day) {
      // Captures start by value, so the labels keep the start they were made with. Slot i lies i
      // half hours after start's time, wrapped at 24 hours: from 00:00, slot 47 gives 1410
      // minutes, which is 23:30.
      frame->xLabel = [start](int i) {
        const CalendarFields f = start.fields();
        const int minutes = f.hour * 60 + f.minute + i * 30;
        return QString::fromStdString(formatText("%02d:%02d", minutes / 60 % 24, minutes % 60));
      };
    } else if (year) {
      // Month i counts on from this first month, in months since year 0. From year Y, month 11, i
      // = 3 gives Y*12 + 10 + 3, which is year Y+1, month 2.
      const DateTime first = firstOfPastMonths(start, kMonthsPerYear);
      frame->xLabel = [first](int i) {
        const CalendarFields f = first.fields();
        const int months = f.year * 12 + f.month - 1 + i;
        return QString::fromStdString(formatText("%04d/%02d", months / 12, months % 12 + 1));
      };
    } else {
      frame->xLabel = [start](int i) {
        const CalendarFields f = start.fields();
        // Positions past the month's last day get no label.
        if (i >= daysInMonth(f.year, f.month)) return QString();
        return QString::fromStdString(formatText("%02d/%02d", f.month, i + 1));
      };
    }
  }
  upper_.title = QString::fromStdString(formatText("%s負荷データ（デマンド値・最高温度）", kind));
  upper_.rightTitle = "最高気温[℃]";
  upper_.rightScale = kTemperatureScale;
  upper_.lineColor = style.temperatureColor;
  lower_.title = QString::fromStdString(formatText("%s負荷データ（デマンド値・使用電力量）", kind));
  lower_.rightTitle = "使用電力量[kWH]";
  lower_.rightScale = energyScale;
  lower_.lineColor = style.energyColor;
}

void CGraphData::Draw(QPainter& p, const QRect& area, const DrawMetrics& m, CSheetData* sheet,
                      const AxisScale& demandScale, const AxisScale& energyScale, const GraphStyle& style) {
  // period_ stays empty until the first Build.
  if (!period_) {
    if (m.debugMode) drawDebugModeText(p, area);
    return;
  }
  if (area.width() <= kSmallest || area.height() <= kSmallest) return;
  QRect rect = m.inside(area, 1);
  // The header is drawn only on screen, and only for a built sheet. The charts then start 5 units
  // below it.
  if (!m.printing && sheet && sheet->built()) {
    const int headerHeight = m.y(80, 80);  // on screen only
    sheet->DrawHeader(p, QRect(rect.left(), rect.top(), rect.width(), headerHeight), m);
    rect.setTop(rect.top() + headerHeight + m.y(5, 5));
  }
  // The upper chart ends at middle and the lower starts one row after it, so they share no row.
  // With top 0 and height 101, middle is 50: the upper gets rows 0..50 and the lower 51..100.
  const int middle = rect.top() + rect.height() / 2;
  const QRect upperRect(QPoint(rect.left(), rect.top()), QPoint(rect.right(), middle));
  const QRect lowerRect(QPoint(rect.left(), middle + 1), QPoint(rect.right(), rect.bottom()));

  // Scales and attributes can change between paints of one period only through a
  // rebuild, so the frames are set up on the first paint after it.
  if (configureAgain_) {
    configure(demandScale, energyScale, style);
    configureAgain_ = false;
  }
  // The frame is painted first, then the bars over it, then the line over the bars.
  upper_.paint(p, upperRect, m);
  drawDemandBars(p, upper_, style, m);
  // The line is style.temperatureWidth pixels wide on screen, and three times that many design
  // units on paper.
  upper_.drawLine(p, temperature_, kTemperatureScale.base, kTemperatureScale.top(), style.temperatureColor,
                  m.x(style.temperatureWidth, style.temperatureWidth * 3), m);
  lower_.paint(p, lowerRect, m);
  drawDemandBars(p, lower_, style, m);
  lower_.drawLine(p, energy_, lower_.rightScale.base, lower_.rightScale.top(), style.energyColor,
                  m.x(style.energyWidth, style.energyWidth * 3), m);
  // A tariff's monthly contract takes the place of the single contract level.
  if (!contract_.empty()) {
    // With a tariff the contract of each month, as the ratchet or the agreement sets it.
    for (ChartFrame* frame : {&upper_, &lower_})
      frame->drawSteps(p, contract_, frame->leftScale, style.contractColor, "契約電力", m);
  } else if (contractKw_ > 0) {
    const QString label = QString::fromStdString(formatText("契約 %.0lf[kW]", contractKw_));
    upper_.drawLevel(p, contractKw_, upper_.leftScale, style.contractColor, label, m);
    lower_.drawLevel(p, contractKw_, lower_.leftScale, style.contractColor, label, m);
  }
}

void CGraphData::drawDemandBars(QPainter& p, const ChartFrame& frame, const GraphStyle& style,
                                const DrawMetrics& m) const {
  // Other periods fill each position's whole bar span and show no previous year.
  if (period_ != Period::Year) {
    frame.drawBars(p, demand_, frame.leftScale, style.demandColor, m);
    return;
  }
  frame.drawOutlinedBars(p, previousDemand_, frame.leftScale, frame.outlineColor, m, kPreviousYearBar);
  frame.drawBars(p, demand_, frame.leftScale, style.demandColor, m, kThisYearBar);
}

}  // namespace pelnor

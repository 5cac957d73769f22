/*
 * Turns aggregated month records into demand figures. takeMonth walks each day's valid half-hour
 * slots in time order and feeds each one to the running builders of its day, of its month (in
 * Months mode only) and of the whole period, and to a bounded list of top peaks. DemandAnalyzer
 * keeps this state between add calls, so months are added oldest first and finish is called once
 * at the end. finish works out averages and load factors and hands back the vectors. analyzeMonth
 * wraps the analyzer for one month, with days as parts; analyzeMonths does so for a run of months,
 * with months as parts.
 */
#include "data/demand_analysis.h"

#include <algorithm>

namespace pelnor {

namespace {

// Each reading is the demand of one half hour, so kW above the target times 0.5 h gives kWh; e.g.
// 330 kW against a 300 kW target adds 15 kWh.
constexpr double kHoursPerHalfHour = 0.5;

bool above(const std::optional<double>& limit, double demandKw) {
  // A limit that is unset, or not above zero, never counts; demand equal to the limit is not above
  // it.
  return limit && *limit > 0 && demandKw > *limit;
}

// The figures of half hours taken in time order.
class FiguresBuilder {
 public:
  FiguresBuilder(const DateTime& start, const DemandLimits& limits) : limits_(limits) {
    figures_.start = start;
  }

  void add(const HalfHourDemand& halfHour, double energyKwh) {
    DemandFigures& f = figures_;
    // The first reading always sets the peak; later ones replace it only when strictly higher, so
    // peakTime keeps the earliest of equal peaks.
    if (f.readings == 0 || halfHour.demandKw > f.peakKw) {
      f.peakKw = halfHour.demandKw;
      f.peakTime = halfHour.start;
    }
    ++f.readings;
    // The sum is kept outside the figures so that finish can divide it by the reading count.
    demandSumKw_ += halfHour.demandKw;
    f.energyKwh += energyKwh;
    // Only half hours with a read temperature take part; the highest stays unset when none had
    // one.
    if (halfHour.temperature && (!f.highestTemperature || *halfHour.temperature > *f.highestTemperature))
      f.highestTemperature = halfHour.temperature;
    if (above(limits_.targetKw, halfHour.demandKw)) {
      ++f.overTarget;
      f.energyAboveTargetKwh += (halfHour.demandKw - *limits_.targetKw) * kHoursPerHalfHour;
    }
    if (above(limits_.contractKw, halfHour.demandKw)) ++f.overContract;
  }

  DemandFigures finish() const {
    DemandFigures f = figures_;
    // With no readings, the average and the load factor keep their defaults rather than dividing
    // by zero.
    if (f.readings == 0) return f;
    f.averageKw = demandSumKw_ / f.readings;
    // E.g. a 200 kW average over a 250 kW peak gives 0.8; a peak of zero or below leaves the load
    // factor unset.
    if (f.peakKw > 0) f.loadFactor = f.averageKw / f.peakKw;
    return f;
  }

 private:
  // This is a reference, so the limits must outlive the builder; the analyzer passes State's own
  // copy.
  const DemandLimits& limits_;
  DemandFigures figures_;
  double demandSumKw_ = 0;
};

// The highest half hours seen, taken in time order: a later one passes a kept one only
// when it is higher, so on a tie the earlier stays ahead.
class TopPeaks {
 public:
  // A negative count is treated as zero, so nothing is kept.
  explicit TopPeaks(int count) : count_(static_cast<std::size_t>(std::max(count, 0))) {
    kept_.reserve(count_);
  }

  void add(const HalfHourDemand& halfHour) {
    // Once the list is full, anything not strictly above its lowest entry is skipped without a
    // search, which also keeps earlier ties ahead.
    if (count_ == 0 || (kept_.size() == count_ && halfHour.demandKw <= kept_.back().demandKw)) return;
    // upper_bound with a greater-than test finds the first kept entry lower than the new demand,
    // so the new one goes after every equal one. E.g. with 300, 250 and 250 kept, a new 250 goes
    // to position 3.
    const auto place = std::upper_bound(
        kept_.begin(), kept_.end(), halfHour.demandKw,
        [](double demandKw, const HalfHourDemand& kept) { return demandKw > kept.demandKw; });
    kept_.insert(place, halfHour);
    if (kept_.size() > count_) kept_.pop_back();
  }

  // Moves the list out, so call this once, at the end.
  std::vector<HalfHourDemand> take() { return std::move(kept_); }

 private:
  std::size_t count_;
  std::vector<HalfHourDemand> kept_;
};

// Each half hour of the month that holds a reading, in time order, to the top peaks and to
// what eachDay gives for its day (eachDay is asked once a day, with the day's start).
template <typename EachDay>
void takeMonth(const MonthRecord& month, TopPeaks& top, EachDay&& eachDay) {
  const CalendarFields first = month.month.firstOfMonth().fields();
  // Only as many day records as the month has days are read.
  const int days = daysInMonth(first.year, first.month);
  for (int d = 0; d < days; ++d) {
    // eachDay is called for every day, even one without readings, so each day gets its own
    // figures.
    auto take = eachDay(DateTime::fromFields(first.year, first.month, d + 1));
    const DayRecord& record = month.days[static_cast<std::size_t>(d)];
    for (int s = 0; s < kSlotsPerDay; ++s) {
      const SlotValue& slot = record.slots[static_cast<std::size_t>(s)];
      // Invalid slots are neither counted nor considered for a peak.
      if (slot.valid == 0) continue;
      // Slot s starts at hour s/2, minute 0 or 30; e.g. slot 27 starts at 13:30.
      HalfHourDemand halfHour{DateTime::fromFields(first.year, first.month, d + 1, s / 2, s % 2 * 30),
                              slot.demandKw, std::nullopt};
      if (slot.temperatureValid != 0) halfHour.temperature = slot.temperature;
      take(halfHour, slot.energyKwh);
      top.add(halfHour);
    }
  }
}

}  // namespace

struct DemandAnalyzer::State {
  State(const DemandLimits& l, Parts p, int top) : limits(l), parts(p), peaks(top) {}
  // The limits are copied here, so the references held by the builders stay valid for the
  // analyzer's lifetime.
  const DemandLimits limits;
  const Parts parts;
  TopPeaks peaks;
  std::optional<FiguresBuilder> whole;
  std::vector<DemandFigures> days, months;
};

DemandAnalyzer::DemandAnalyzer(const DemandLimits& limits, Parts parts, int top)
    : state_(std::make_unique<State>(limits, parts, top)) {}

DemandAnalyzer::~DemandAnalyzer() = default;

void DemandAnalyzer::add(const MonthRecord& month) {
  State& s = *state_;
  // The whole-period builder starts with the first month added, so its start is that month's first
  // day.
  if (!s.whole) s.whole.emplace(month.month.firstOfMonth(), s.limits);
  std::optional<FiguresBuilder> monthPart, day;
  // Only Months mode gives each month a builder; in Days mode the months vector stays empty.
  if (s.parts == Parts::Months) monthPart.emplace(month.month.firstOfMonth(), s.limits);
  takeMonth(month, s.peaks, [&](const DateTime& start) {
    // The previous day is closed when the next one starts. The returned lambda refers to day
    // itself, so it always feeds the current day's builder.
    if (day) s.days.push_back(day->finish());
    day.emplace(start, s.limits);
    return [&](const HalfHourDemand& halfHour, double energyKwh) {
      day->add(halfHour, energyKwh);
      if (monthPart) monthPart->add(halfHour, energyKwh);
      s.whole->add(halfHour, energyKwh);
    };
  });
  // Closes the month's last day, which no later eachDay call would close.
  if (day) s.days.push_back(day->finish());
  if (monthPart) s.months.push_back(monthPart->finish());
}

DemandAnalysis DemandAnalyzer::finish() {
  State& s = *state_;
  DemandAnalysis analysis;
  analysis.topPeaks = s.peaks.take();
  // Days mode copies days into parts because days is moved out on the next line; Months mode moves
  // months.
  analysis.parts = s.parts == Parts::Days ? s.days : std::move(s.months);
  analysis.days = std::move(s.days);
  // When no month was added, whole stays default-built.
  if (s.whole) analysis.whole = s.whole->finish();
  return analysis;
}

DemandAnalysis analyzeMonth(const MonthRecord& month, const DemandLimits& limits, int top) {
  DemandAnalyzer analyzer(limits, DemandAnalyzer::Parts::Days, top);
  analyzer.add(month);
  return analyzer.finish();
}

DemandAnalysis analyzeMonths(std::span<const MonthRecord* const> months, const DemandLimits& limits,
                             int top) {
  DemandAnalyzer analyzer(limits, DemandAnalyzer::Parts::Months, top);
  for (const MonthRecord* month : months) analyzer.add(*month);
  return analyzer.finish();
}

std::optional<double> changePercent(double now, double before) {
  // The negated test makes a NaN before give nothing as well. E.g. now 110 and before 100 give 10.
  if (!(before > 0)) return std::nullopt;
  return (now - before) / before * 100;
}

}  // namespace pelnor

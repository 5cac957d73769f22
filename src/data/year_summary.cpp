#include "data/year_summary.h"

#include <cmath>

#include "data/aggregation.h"
#include "data/demand_analysis.h"
#include "data/text.h"

namespace pelnor {

namespace {

void findYearPeak(YearSummary& year) {
  year.peakMonth = -1;
  for (int i = 0; i < kMonthsPerYear; ++i) {
    const MonthSummary& m = year.months[static_cast<std::size_t>(i)];
    if (!m.hasDemand) continue;
    if (year.peakMonth < 0 || m.peakKw > year.months[static_cast<std::size_t>(year.peakMonth)].peakKw)
      year.peakMonth = i;
  }
}

}  // namespace

int peakSlot(const DayRecord& day) {
  for (int k = 0; k < kSlotsPerDay; ++k) {
    const SlotValue& slot = day.slots[static_cast<std::size_t>(k)];
    if (slot.valid && slot.demandKw == day.dayStats.max.demandKw) return k;
  }
  return 0;
}

MonthSummary summarizeMonth(const MonthRecord& month) {
  MonthSummary s;
  s.month = month.month.firstOfMonth();
  const int highest = highestDemandDay(month);
  if (highest < 0) return s;
  const DayRecord& day = month.days[static_cast<std::size_t>(highest)];
  const CalendarFields f = s.month.fields();
  const int slot = peakSlot(day);
  s.hasDemand = true;
  s.peakKw = day.dayStats.max.demandKw;
  s.peakTime = DateTime::fromFields(f.year, f.month, highest + 1, slot / 2, slot % 2 * 30);
  s.lowestDailyMaxKw = month.days[static_cast<std::size_t>(lowestDemandDay(month))].dayStats.max.demandKw;
  s.energyKwh = month.energyStats.sum.energyKwh;
  s.hasTemperature = month.temperatureStats.max.temperatureValid != 0;
  s.maxTemperature = month.temperatureStats.max.temperature;
  // The same days as the peak and the energy, so that the row's figures agree.
  for (const DayRecord& d : month.days) {
    s.halfHours += d.dayStats.count;
    s.demandSumKw += d.dayStats.sum.demandKw;
  }
  return s;
}

std::optional<double> MonthSummary::loadFactor() const {
  if (!hasDemand || halfHours <= 0 || !(peakKw > 0)) return std::nullopt;
  return demandSumKw / halfHours / peakKw;
}

void visitMonths(const DeviceHistory& history, const DateTime& first, int count, const HistoryEnv& env,
                 const std::function<void(const MonthRecord&)>& visit) {
  // Months not in memory are read quietly: a damaged or held file shows as far as it
  // could be read, and paging through a year must not raise a message at every step. A
  // wait for a held file is still shown, and may be ended.
  QuietReporter silent(env.storage.reporter);
  const StorageContext quiet{silent, env.storage.defaults, env.storage.retry, false, env.storage.abandon, {}};
  DateTime m = first.firstOfMonth();
  for (int i = 0; i < count; ++i) {
    const int position = history.monthPosition(m);
    if (position >= 0) {
      visit(history.monthAt(position));
    } else {
      MonthRecord stored = MonthRecord::makeNew(m, env.storage.defaults);
      readMonthFile(env.location.monthFile(history.device.deviceId, m), stored, quiet);
      stored.month = m;  // the month a file is named after, whatever it holds
      aggregateMonth(stored, env.pulseConstant);
      visit(stored);
    }
    m = m.addDays(daysInMonth(m.year(), m.month()));
  }
}

YearSummary summarizeYear(const DeviceHistory& history, const DateTime& lastMonth, const HistoryEnv& env,
                          PreviousYear previousYear) {
  YearSummary year;
  ReportInfo chosenReport;
  const int count = previousYear == PreviousYear::Summarize ? 2 * kMonthsPerYear : kMonthsPerYear;
  // The visit ends with the year's own twelve months; the ones before them are last year's.
  const std::size_t firstOwn = static_cast<std::size_t>(count - kMonthsPerYear);
  std::size_t visited = 0;
  visitMonths(history, firstOfPastMonths(lastMonth, count), count, env, [&](const MonthRecord& month) {
    if (visited < firstOwn) {
      year.previous[visited] = summarizeMonth(month);
    } else {
      year.months[visited - firstOwn] = summarizeMonth(month);
      chosenReport = month.report;
    }
    ++visited;
  });
  findYearPeak(year);
  DeviceRecord registered;
  env.registry.find(history.device.deviceId, registered);
  year.contractKw = contractDemandKw(chosenReport, registered);
  return year;
}

namespace {

// Last year holds readings in every month this year does: the peaks of the two years are
// then taken over the same months, and a month of last year alone is not set against a year.
bool lastYearCoversYear(const YearSummary& year) {
  for (std::size_t i = 0; i < kMonthsPerYear; ++i) {
    if (year.months[i].hasDemand && !year.previous[i].hasDemand) return false;
  }
  return true;
}

void takeIn(YearColumn& column, double value) {
  if (!column.valid || value > column.max) column.max = value;
  if (!column.valid || value < column.min) column.min = value;
  column.sum += value;
  column.valid = true;
}

}  // namespace

YearTotals yearTotals(const YearSummary& year) {
  YearTotals t;
  int months = 0, temperatures = 0, previousMonths = 0;
  MonthSummary whole;  // the year as one month, for its load factor
  for (const MonthSummary& m : year.months) {
    if (!m.hasDemand) continue;
    ++months;
    takeIn(t.peak, m.peakKw);
    takeIn(t.lowestDailyMax, m.lowestDailyMaxKw);
    takeIn(t.energy, m.energyKwh);
    if (m.hasTemperature) {
      ++temperatures;
      takeIn(t.temperature, m.maxTemperature);
    }
    whole.halfHours += m.halfHours;
    whole.demandSumKw += m.demandSumKw;
  }
  for (const MonthSummary& m : year.previous) {
    if (!m.hasDemand) continue;
    ++previousMonths;
    takeIn(t.previousPeak, m.peakKw);
  }
  for (YearColumn* c : {&t.peak, &t.lowestDailyMax, &t.energy}) {
    if (c->valid) c->avg = c->sum / months;
  }
  if (t.temperature.valid) t.temperature.avg = t.temperature.sum / temperatures;
  if (t.previousPeak.valid) t.previousPeak.avg = t.previousPeak.sum / previousMonths;
  whole.hasDemand = t.peak.valid;
  whole.peakKw = t.peak.max;
  t.loadFactor = whole.loadFactor();
  if (t.peak.valid && lastYearCoversYear(year))
    t.peakChangePercent = changePercent(t.peak.max, t.previousPeak.max);
  return t;
}

std::string yearPeriodText(const DateTime& lastMonth) {
  const CalendarFields first = firstOfPastMonths(lastMonth, kMonthsPerYear).fields();
  const CalendarFields last = lastMonth.fields();
  return formatText("%d年%d月～%d年%d月", first.year, first.month, last.year, last.month);
}

std::string peakTimeText(const MonthSummary& month) {
  const CalendarFields f = month.peakTime.fields();
  return formatText("%02d/%02d %02d:%02d", f.month, f.day, f.hour, f.minute);
}

std::string monthRemark(const YearSummary& year, int index) {
  const MonthSummary& m = year.months.at(static_cast<std::size_t>(index));
  std::string remark = index == year.peakMonth ? "年最大" : "";
  if (year.overContract(m)) remark += remark.empty() ? "契約超過" : "・契約超過";
  return remark;
}

std::optional<double> peakChangePercent(const YearSummary& year, int index) {
  const MonthSummary& now = year.months.at(static_cast<std::size_t>(index));
  const MonthSummary& before = year.previous.at(static_cast<std::size_t>(index));
  if (!now.hasDemand || !before.hasDemand) return std::nullopt;
  return changePercent(now.peakKw, before.peakKw);
}

std::string changeText(double percent) {
  const std::string text = formatText("%+.1f", percent);
  // A change too small to show has no direction.
  return text == "+0.0" || text == "-0.0" ? "0.0" : text;
}

std::optional<double> yearPeakKw(const YearSummary& year) {
  if (year.peakMonth < 0) return std::nullopt;
  // Rounded as "%.0lf" rounds, so the figure is the one the tables show.
  return std::nearbyint(year.months[static_cast<std::size_t>(year.peakMonth)].peakKw);
}

double contractDemandKw(const ReportInfo& chosenMonth, const DeviceRecord& registered) {
  const ReportInfo* entered = nullptr;
  if (chosenMonth.entered != 0) {
    entered = &chosenMonth;
  } else if (registered.report.entered != 0) {
    entered = &registered.report;
  }
  // A stored file may hold anything: only a real positive demand is a contract.
  if (!entered || !std::isfinite(entered->demandKw) || entered->demandKw <= 0) return 0;
  return entered->demandKw;
}

}  // namespace pelnor

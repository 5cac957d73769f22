/*
 * Turns the shown period's figures into one UTF-8 sentence. spokenFigures picks the period. A day
 * reads its own stats, and a month reads the summary made by summarizeMonth. A year merges its
 * months into a copy of the peak month's summary and reuses the month wording with the year in the
 * timestamp. Each path returns an empty string when there are no readings or the month is not
 * loaded.
 */
#include "views/spoken_figures.h"

#include <algorithm>

#include "data/text.h"

namespace pelnor {

namespace {

std::string sentence(double peakKw, const std::string& when, double energyKwh, bool hasTemperature,
                     double temperature) {
  std::string text =
      formatText("最高デマンド %.0f[kW]（%s）、使用電力量 %.0f[kWh]", peakKw, when.c_str(), energyKwh);
  if (hasTemperature) text += formatText("、最高温度 %.0f[℃]", temperature);
  return text;
}

std::string dayFigures(const DayRecord& day) {
  if (day.dayStats.count == 0) return std::string();
  const int slot = peakSlot(day);
  const SlotStats& s = day.dayStats;
  // Slot times count from midnight: slot 27 gives 13:30.
  return sentence(s.max.demandKw, formatText("%02d:%02d", slot / 2, slot % 2 * 30), s.sum.energyKwh,
                  s.max.temperatureValid != 0, s.max.temperature);
}

std::string monthFigures(const MonthSummary& m, bool withYear) {
  if (!m.hasDemand) return std::string();
  const CalendarFields f = m.peakTime.fields();
  const std::string when =
      withYear ? formatText("%04d/%02d/%02d %02d:%02d", f.year, f.month, f.day, f.hour, f.minute)
               : formatText("%02d/%02d %02d:%02d", f.month, f.day, f.hour, f.minute);
  return sentence(m.peakKw, when, m.energyKwh, m.hasTemperature, m.maxTemperature);
}

std::string yearFigures(const YearSummary& year) {
  // A negative peakMonth means no month of the year has demand readings.
  if (year.peakMonth < 0) return std::string();
  double energy = 0;
  bool hasTemperature = false;
  double temperature = 0;
  // Energy is summed over the months with readings, and the temperature kept is the highest of
  // those that have one.
  for (const MonthSummary& m : year.months) {
    if (!m.hasDemand) continue;
    energy += m.energyKwh;
    if (m.hasTemperature)
      temperature = hasTemperature ? std::max(temperature, m.maxTemperature) : m.maxTemperature;
    hasTemperature = hasTemperature || m.hasTemperature;
  }
  // A copy of the peak month keeps the year's peak and its time, and only energy and temperature
  // are replaced.
  MonthSummary whole = year.months[static_cast<std::size_t>(year.peakMonth)];
  whole.energyKwh = energy;
  whole.hasTemperature = hasTemperature;
  whole.maxTemperature = temperature;
  return monthFigures(whole, true);
}

}  // namespace

std::string spokenFigures(const DeviceHistory& history, Period period, const DateTime& date,
                          const YearSummary& year) {
  if (period == Period::Year) return yearFigures(year);
  const int position = history.monthPosition(date);
  if (position < 0) return std::string();
  const MonthRecord& month = history.monthAt(position);
  // Day 5 of the month reads index 4.
  if (period == Period::Day) return dayFigures(month.days[static_cast<std::size_t>(date.day() - 1)]);
  return monthFigures(summarizeMonth(month), false);
}

}  // namespace pelnor

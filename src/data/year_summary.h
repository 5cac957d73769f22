// Twelve months at a glance: each month of a year by its highest half-hour demand, its
// energy, load factor and highest temperature, beside the same months a year earlier. What
// the year view shows, and where a report's 12-month maximum comes from.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "data/device_history.h"

namespace pelnor {

constexpr int kMonthsPerYear = 12;

struct MonthSummary {
  DateTime month;          // the first of the month
  bool hasDemand = false;  // a day of the month holds readings
  double peakKw = 0;       // the highest 30-minute demand
  DateTime peakTime;       // the half hour it happened, as the day table labels it
  double lowestDailyMaxKw = 0;
  double energyKwh = 0;
  bool hasTemperature = false;
  double maxTemperature = 0;
  int halfHours = 0;       // half hours that hold a reading
  double demandSumKw = 0;  // their demands added up

  // Their average demand over the peak, as the demand analysis has it: nothing without
  // readings or without a peak above 0.
  std::optional<double> loadFactor() const;
};

struct YearSummary {
  std::array<MonthSummary, kMonthsPerYear> months{};  // oldest first; the last is the chosen month
  // The same months a year earlier, when they were asked for; otherwise months without readings.
  std::array<MonthSummary, kMonthsPerYear> previous{};
  int peakMonth = -1;                                 // the year's highest peak; the earliest wins a tie
  double contractKw = 0;                              // the contract demand, 0 when none is entered

  const MonthSummary& last() const { return months.back(); }
  bool overContract(const MonthSummary& m) const {
    return contractKw > 0 && m.hasDemand && m.peakKw > contractKw;
  }
};

// The figures of one aggregated month.
MonthSummary summarizeMonth(const MonthRecord& month);
// The first half hour (0 to 47) of an aggregated day whose demand is the day's highest.
int peakSlot(const DayRecord& day);

// The rows below the months, each column over the months that hold readings (temperature:
// over those that hold one); sums are taken oldest month first.
struct YearColumn {
  bool valid = false;
  double max = 0, min = 0, sum = 0, avg = 0;
};
struct YearTotals {
  YearColumn peak, lowestDailyMax, energy, temperature;
  YearColumn previousPeak;  // over last year's months that hold readings
  // The change of the year's peak from last year's in %: only when last year holds readings
  // in every month this year does, and its peak is above 0.
  std::optional<double> peakChangePercent;
  // The year's average demand of the half hours read over its peak; nothing as for a month.
  std::optional<double> loadFactor;
};
YearTotals yearTotals(const YearSummary& year);

// "2023年5月〜2024年4月": the twelve months that end with the month of lastMonth.
std::string yearPeriodText(const DateTime& lastMonth);
// "MM/DD HH:MM" of the month's peak half hour.
std::string peakTimeText(const MonthSummary& month);
// What marks a month: "年最大" for the year's highest, "契約超過" when its peak exceeds the
// contract demand, both joined by "・"; empty otherwise.
std::string monthRemark(const YearSummary& year, int index);
// The change of a month's peak from the same month a year earlier in %: nothing when either
// holds no readings or last year's peak is not above 0.
std::optional<double> peakChangePercent(const YearSummary& year, int index);
// A change in % as the year table shows it: "+4.3", "-12.0"; "0.0" when it rounds to none.
std::string changeText(double percent);

// The count months from the month of first, oldest first, each aggregated: a month in
// memory as it is, the others read from their files, one at a time, without a word to the
// user (a month without a file, or one that cannot be read, is empty). The history itself
// is not changed.
void visitMonths(const DeviceHistory& history, const DateTime& first, int count, const HistoryEnv& env,
                 const std::function<void(const MonthRecord&)>& visit);

// Whether a year is summarized with the twelve months before it (the year view compares
// them), or alone (what only needs the year's own figures reads no more files).
enum class PreviousYear { Skip, Summarize };

// The twelve months that end with the month of lastMonth, with the contract demand, and with
// the twelve before them when asked: all in one pass of visitMonths.
YearSummary summarizeYear(const DeviceHistory& history, const DateTime& lastMonth, const HistoryEnv& env,
                          PreviousYear previousYear = PreviousYear::Skip);

// The highest demand of the year as the tables show it (a whole number of kW), or nothing
// when no month of it holds readings.
std::optional<double> yearPeakKw(const YearSummary& year);

// The contract demand a report entry holds for the device: the chosen month's entered
// report, else the device's last entered one; 0 when neither holds one.
double contractDemandKw(const ReportInfo& chosenMonth, const DeviceRecord& registered);

}  // namespace pelnor

#include "data/japanese_holidays.h"

#include <cstdint>

namespace pelnor {
namespace {

using DayNames = std::array<std::string_view, 366>;

constexpr int kSunday = 0;
constexpr int kMonday = 1;

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInYear(int year) { return isLeapYear(year) ? 366 : 365; }

int monthLength(int year, int month) {
  static constexpr int kLengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeapYear(year) ? 29 : kLengths[month - 1];
}

// 0 for 1 January.
int dayOfYear(int year, int month, int day) {
  int index = day - 1;
  for (int m = 1; m < month; ++m) index += monthLength(year, m);
  return index;
}

// 0 for Sunday. 1 January of the year 1 was a Monday, and each year moves it on a day, a leap year two.
int weekday(int year, int dayIndex) {
  const int before = year - 1;
  return (1 + before + before / 4 - before / 100 + before / 400 + dayIndex) % 7;
}

// The day of the month that is its nth Monday.
int nthMonday(int year, int month, int n) {
  const int first = weekday(year, dayOfYear(year, month, 1));
  return 1 + (kMonday - first + 7) % 7 + 7 * (n - 1);
}

// Whether a rule in force from the given date applies on the day of year.
bool inForce(int year, int dayIndex, int fromYear, int fromMonth, int fromDay) {
  return year != fromYear ? year > fromYear : dayIndex >= dayOfYear(fromYear, fromMonth, fromDay);
}

enum class Equinox { Spring, Autumn };

// The equinox's day in March or September. The Gazette fixes the days each February from the observatory's
// prediction; this is the formula fitted to those predictions, in millionths of a day so that no year depends
// on rounding (2012's autumn comes to 22.999008). Its division by 4 truncates toward zero, which for the
// years before 1983 gives the published days (1960's spring on the 20th, not the 21st).
int equinoxDay(int year, Equinox equinox) {
  struct Formula {
    int firstYear;
    int leapBase;
    int64_t spring;
    int64_t autumn;
  };
  static constexpr Formula kFormulas[] = {
      {1900, 1983, 20'835'700, 23'258'800},
      {1980, 1980, 20'843'100, 23'248'800},
      {2100, 1980, 21'851'000, 24'248'800},  // 2100 is no leap year
  };
  const Formula* formula = &kFormulas[0];
  for (const Formula& f : kFormulas)
    if (year >= f.firstYear) formula = &f;
  const int64_t start = equinox == Equinox::Spring ? formula->spring : formula->autumn;
  const int64_t millionths =
      start + 242'194 * int64_t{year - 1980} - 1'000'000 * int64_t{(year - formula->leapBase) / 4};
  return static_cast<int>(millionths / 1'000'000);
}

// Days a law of their own made holidays once. Those of 2019 count as 祝日 for the rule on days between two
// (which made 30 April and 2 May holidays); for the others it never mattered, so all are taken alike.
struct OneOffHoliday {
  int year;
  int month;
  int day;
  std::string_view name;
};
constexpr OneOffHoliday kOneOffHolidays[] = {
    {1959, 4, 10, "皇太子明仁親王の結婚の儀"},
    {1989, 2, 24, "大喪の礼"},
    {1990, 11, 12, "即位礼正殿の儀"},
    {1993, 6, 9, "皇太子徳仁親王の結婚の儀"},
    {2019, 5, 1, "天皇の即位の日"},
    {2019, 10, 22, "即位礼正殿の儀の行われる日"},
};

// The 祝日 of a year as the law has named them over time, with the one-off days.
std::vector<Holiday> namedHolidays(int year) {
  std::vector<Holiday> days;
  auto add = [&days](int month, int day, std::string_view name) { days.push_back({month, day, name}); };

  add(1, 1, "元日");
  add(1, year >= 2000 ? nthMonday(year, 1, 2) : 15, "成人の日");
  if (year >= 1967) add(2, 11, "建国記念の日");
  if (year >= 2020) add(2, 23, "天皇誕生日");  // none in 2019, between two emperors' birthdays
  add(3, equinoxDay(year, Equinox::Spring), "春分の日");
  add(4, 29, year <= 1988 ? "天皇誕生日" : year <= 2006 ? "みどりの日" : "昭和の日");
  add(5, 3, "憲法記念日");
  if (year >= 2007) add(5, 4, "みどりの日");
  add(5, 5, "こどもの日");

  // The Tokyo Olympics moved 海の日, スポーツの日 and 山の日 in 2020 and again, postponed, in 2021.
  if (year == 2020) {
    add(7, 23, "海の日");
    add(7, 24, "スポーツの日");
    add(8, 10, "山の日");
  } else if (year == 2021) {
    add(7, 22, "海の日");
    add(7, 23, "スポーツの日");
    add(8, 8, "山の日");
  } else {
    if (year >= 2003)
      add(7, nthMonday(year, 7, 3), "海の日");
    else if (year >= 1996)
      add(7, 20, "海の日");
    if (year >= 2016) add(8, 11, "山の日");
  }

  if (year >= 2003)
    add(9, nthMonday(year, 9, 3), "敬老の日");
  else if (year >= 1966)
    add(9, 15, "敬老の日");
  add(9, equinoxDay(year, Equinox::Autumn), "秋分の日");
  if (year >= 2022)
    add(10, nthMonday(year, 10, 2), "スポーツの日");
  else if (year >= 2000 && year <= 2019)
    add(10, nthMonday(year, 10, 2), "体育の日");
  else if (year >= 1966 && year <= 1999)
    add(10, 10, "体育の日");
  add(11, 3, "文化の日");
  add(11, 23, "勤労感謝の日");
  if (year >= 1989 && year <= 2018) add(12, 23, "天皇誕生日");

  for (const OneOffHoliday& oneOff : kOneOffHolidays)
    if (oneOff.year == year) add(oneOff.month, oneOff.day, oneOff.name);
  return days;
}

DayNames holidayNames(int year) {
  DayNames named{};  // the 祝日 alone: the two rules below look only at them
  if (year < kFirstHolidayYear || year > kLastHolidayYear) return named;
  for (const Holiday& holiday : namedHolidays(year)) {
    const int index = dayOfYear(year, holiday.month, holiday.day);
    if (inForce(year, index, 1948, 7, 20)) named[index] = holiday.name;
  }

  DayNames names = named;
  const int days = daysInYear(year);
  // A 祝日 on a Sunday makes a substitute holiday: from 12 April 1973 the next day (which until 2007 never
  // was a 祝日), from 2007 the first day after it that is not a 祝日.
  for (int i = 0; i < days; ++i) {
    if (named[i].empty() || weekday(year, i) != kSunday || !inForce(year, i, 1973, 4, 12)) continue;
    int substitute = i + 1;
    if (year >= 2007)
      while (substitute < days && !named[substitute].empty()) ++substitute;
    if (substitute < days && named[substitute].empty()) names[substitute] = "振替休日";
  }
  // From 27 December 1985 a day between two 祝日 is a holiday too. Until 2006 not if it was a Sunday or a
  // substitute holiday (so a Saturday 4 May counted); from 2007 any day not a 祝日, and a substitute
  // holiday keeps that name.
  for (int i = 1; i + 1 < days; ++i) {
    if (named[i - 1].empty() || named[i + 1].empty() || !names[i].empty()) continue;
    if (!inForce(year, i, 1985, 12, 27) || (year < 2007 && weekday(year, i) == kSunday)) continue;
    names[i] = "国民の休日";
  }
  return names;
}

}  // namespace

HolidayCalendar::HolidayCalendar(int year) : year_(year), names_(holidayNames(year)) {}

std::optional<std::string_view> HolidayCalendar::name(int month, int day) const {
  if (month < 1 || month > 12 || day < 1 || day > monthLength(year_, month)) return std::nullopt;
  const std::string_view name = names_[dayOfYear(year_, month, day)];
  if (name.empty()) return std::nullopt;
  return name;
}

std::vector<Holiday> japaneseHolidays(int year) {
  const HolidayCalendar calendar(year);
  std::vector<Holiday> holidays;
  for (int month = 1; month <= 12; ++month)
    for (int day = 1; day <= monthLength(year, month); ++day)
      if (std::optional<std::string_view> name = calendar.name(month, day))
        holidays.push_back({month, day, *name});
  return holidays;
}

}  // namespace pelnor

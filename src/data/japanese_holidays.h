// The national holidays of Japan: the days the holiday law names (国民の祝日), their substitute days and the
// days between two of them, so a view can mark them beside Saturdays and Sundays.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace pelnor {

// The years holidays are given for: from the law's first (it came into force on 20 July 1948) to the last the
// equinox formula is published for. Equinox days after 2099 are a forecast; other years have no holidays.
constexpr int kFirstHolidayYear = 1948;
constexpr int kLastHolidayYear = 2150;

// A holiday of a year, named as the Cabinet Office lists it (UTF-8).
struct Holiday {
  int month;
  int day;
  std::string_view name;

  bool operator==(const Holiday&) const = default;
};

// One year's holidays, built once for looking up each of its days.
class HolidayCalendar {
 public:
  explicit HolidayCalendar(int year);

  int year() const { return year_; }
  // The holiday's name on that day, or nothing (also for a day the year doesn't have).
  std::optional<std::string_view> name(int month, int day) const;

 private:
  int year_;
  std::array<std::string_view, 366> names_;  // by day of the year, empty where there is no holiday
};

// The holidays of year in date order, substitute holidays (振替休日) and days between two holidays
// (国民の休日) included.
std::vector<Holiday> japaneseHolidays(int year);

}  // namespace pelnor

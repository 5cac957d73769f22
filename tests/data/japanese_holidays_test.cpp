// The holidays are those the Cabinet Office publishes: whole years under the old and the present rules and
// the Olympic and enthronement years, the equinox days, substitute days and days between two holidays before
// and after the 2007 rules, and each change of the law at its first year.
#include "data/japanese_holidays.h"

#include <gtest/gtest.h>

#include <string>

namespace pelnor {
namespace {

// A year's holidays as "month/day name, ...".
std::string listed(int year) {
  std::string days;
  for (const Holiday& holiday : japaneseHolidays(year)) {
    if (!days.empty()) days += ", ";
    days +=
        std::to_string(holiday.month) + "/" + std::to_string(holiday.day) + " " + std::string(holiday.name);
  }
  return days;
}

TEST(JapaneseHolidaysTest, WholeYearsAreThePublishedLists) {
  struct Year {
    int year;
    const char* holidays;
  };
  const Year kYears[] = {
      // The old rules: two Sunday holidays with substitutes, the state funeral, the new emperor's birthday.
      {1989,
       "1/1 元日, 1/2 振替休日, 1/15 成人の日, 1/16 振替休日, 2/11 建国記念の日, "
       "2/24 大喪の礼, 3/21 春分の日, 4/29 みどりの日, 5/3 憲法記念日, "
       "5/4 国民の休日, 5/5 こどもの日, 9/15 敬老の日, 9/23 秋分の日, 10/10 体育の日, "
       "11/3 文化の日, 11/23 勤労感謝の日, 12/23 天皇誕生日"},
      // The last year before the 2007 rules.
      {2006,
       "1/1 元日, 1/2 振替休日, 1/9 成人の日, 2/11 建国記念の日, 3/21 春分の日, "
       "4/29 みどりの日, 5/3 憲法記念日, 5/4 国民の休日, 5/5 こどもの日, 7/17 海の日, "
       "9/18 敬老の日, 9/23 秋分の日, 10/9 体育の日, 11/3 文化の日, "
       "11/23 勤労感謝の日, 12/23 天皇誕生日"},
      // The enthronement year, with no emperor's birthday; then the two Olympic years.
      {2019,
       "1/1 元日, 1/14 成人の日, 2/11 建国記念の日, 3/21 春分の日, 4/29 昭和の日, "
       "4/30 国民の休日, 5/1 天皇の即位の日, 5/2 国民の休日, 5/3 憲法記念日, "
       "5/4 みどりの日, 5/5 こどもの日, 5/6 振替休日, 7/15 海の日, 8/11 山の日, "
       "8/12 振替休日, 9/16 敬老の日, 9/23 秋分の日, 10/14 体育の日, "
       "10/22 即位礼正殿の儀の行われる日, 11/3 文化の日, 11/4 振替休日, "
       "11/23 勤労感謝の日"},
      {2020,
       "1/1 元日, 1/13 成人の日, 2/11 建国記念の日, 2/23 天皇誕生日, 2/24 振替休日, "
       "3/20 春分の日, 4/29 昭和の日, 5/3 憲法記念日, 5/4 みどりの日, 5/5 こどもの日, "
       "5/6 振替休日, 7/23 海の日, 7/24 スポーツの日, 8/10 山の日, 9/21 敬老の日, "
       "9/22 秋分の日, 11/3 文化の日, 11/23 勤労感謝の日"},
      {2021,
       "1/1 元日, 1/11 成人の日, 2/11 建国記念の日, 2/23 天皇誕生日, 3/20 春分の日, "
       "4/29 昭和の日, 5/3 憲法記念日, 5/4 みどりの日, 5/5 こどもの日, 7/22 海の日, "
       "7/23 スポーツの日, 8/8 山の日, 8/9 振替休日, 9/20 敬老の日, 9/23 秋分の日, "
       "11/3 文化の日, 11/23 勤労感謝の日"},
      {2024,
       "1/1 元日, 1/8 成人の日, 2/11 建国記念の日, 2/12 振替休日, 2/23 天皇誕生日, "
       "3/20 春分の日, 4/29 昭和の日, 5/3 憲法記念日, 5/4 みどりの日, 5/5 こどもの日, "
       "5/6 振替休日, 7/15 海の日, 8/11 山の日, 8/12 振替休日, 9/16 敬老の日, "
       "9/22 秋分の日, 9/23 振替休日, 10/14 スポーツの日, 11/3 文化の日, "
       "11/4 振替休日, 11/23 勤労感謝の日"},
      {2025,
       "1/1 元日, 1/13 成人の日, 2/11 建国記念の日, 2/23 天皇誕生日, 2/24 振替休日, "
       "3/20 春分の日, 4/29 昭和の日, 5/3 憲法記念日, 5/4 みどりの日, 5/5 こどもの日, "
       "5/6 振替休日, 7/21 海の日, 8/11 山の日, 9/15 敬老の日, 9/23 秋分の日, "
       "10/13 スポーツの日, 11/3 文化の日, 11/23 勤労感謝の日, 11/24 振替休日"},
      {2026,
       "1/1 元日, 1/12 成人の日, 2/11 建国記念の日, 2/23 天皇誕生日, 3/20 春分の日, "
       "4/29 昭和の日, 5/3 憲法記念日, 5/4 みどりの日, 5/5 こどもの日, 5/6 振替休日, "
       "7/20 海の日, 8/11 山の日, 9/21 敬老の日, 9/22 国民の休日, 9/23 秋分の日, "
       "10/12 スポーツの日, 11/3 文化の日, 11/23 勤労感謝の日"},
  };
  for (const Year& year : kYears) EXPECT_EQ(listed(year.year), year.holidays) << year.year;
}

// The published equinox days, including the years either side of the formula's changes and the days that
// fall near a day's edge (2012's autumn, 1960's spring).
TEST(JapaneseHolidaysTest, EquinoxDays) {
  struct Equinoxes {
    int year;
    int spring;  // in March
    int autumn;  // in September
  };
  const Equinoxes kYears[] = {
      {1960, 20, 23}, {1978, 21, 23}, {1979, 21, 24}, {1980, 20, 23}, {1999, 21, 23}, {2000, 20, 23},
      {2011, 21, 23}, {2012, 20, 22}, {2019, 21, 23}, {2020, 20, 22}, {2023, 21, 23}, {2024, 20, 22},
      {2025, 20, 23}, {2026, 20, 23}, {2027, 21, 23}, {2092, 19, 22},
  };
  for (const Equinoxes& e : kYears) {
    const HolidayCalendar calendar(e.year);
    EXPECT_EQ(calendar.name(3, e.spring), "春分の日") << e.year;
    EXPECT_EQ(calendar.name(9, e.autumn), "秋分の日") << e.year;
  }
}

// A day and the name it should have, or none for a day that is no holiday.
struct Day {
  int year;
  int month;
  int day;
  const char* name;
};

void expectDays(const std::vector<Day>& days) {
  for (const Day& d : days) {
    const std::optional<std::string_view> got = HolidayCalendar(d.year).name(d.month, d.day);
    const std::optional<std::string_view> want =
        d.name ? std::optional<std::string_view>(d.name) : std::nullopt;
    EXPECT_EQ(got, want) << d.year << "-" << d.month << "-" << d.day;
  }
}

TEST(JapaneseHolidaysTest, SubstituteHolidays) {
  expectDays({
      {1973, 2, 12, nullptr},     // 11 February on a Sunday, before the rule
      {1973, 4, 30, "振替休日"},  // the first
      {1998, 5, 4, "振替休日"},   // 3 May on a Sunday: a substitute, not a day between two holidays
      {2003, 5, 6, nullptr},      // 4 May on a Sunday was no holiday until 2007
      {2008, 5, 6, "振替休日"},   // now it is, and 5 May being one too, the substitute moves on
      {2009, 5, 6, "振替休日"},   // 3 May on a Sunday: past 4 and 5 May
      {2013, 5, 6, "振替休日"},
      {1999, 10, 11, "振替休日"},
      {2002, 9, 16, "振替休日"},
      {2007, 4, 30, "振替休日"},
      {2018, 12, 24, "振替休日"},
      {2027, 3, 22, "振替休日"},  // for the spring equinox
      {2024, 11, 25, nullptr},    // 23 November on a Saturday gives nothing
  });
}

TEST(JapaneseHolidaysTest, DaysBetweenTwoHolidays) {
  expectDays({
      {1985, 5, 4, nullptr},       // a Saturday, before the rule
      {1986, 5, 4, nullptr},       // a Sunday, which the rule left out until 2007
      {1987, 5, 4, "振替休日"},    // for 3 May on a Sunday, which the rule left out too
      {1988, 5, 4, "国民の休日"},  // the first
      {1991, 5, 4, "国民の休日"},  // a Saturday still counted
      {2006, 5, 4, "国民の休日"},
      {2009, 9, 22, "国民の休日"},  // between 敬老の日 and 秋分の日
      {2015, 9, 22, "国民の休日"},
      {2032, 9, 21, "国民の休日"},
      {2019, 4, 30, "国民の休日"},  // beside the enthronement
      {2019, 5, 2, "国民の休日"},
      {2020, 9, 22, "秋分の日"},  // no day between
      {2020, 9, 23, nullptr},
  });
}

TEST(JapaneseHolidaysTest, ChangesOfTheLawAtTheirFirstYear) {
  expectDays({
      // The law came into force on 20 July 1948.
      {1947, 1, 1, nullptr},
      {1948, 5, 3, nullptr},
      {1948, 9, 23, "秋分の日"},
      {1949, 1, 1, "元日"},
      // 敬老の日 and 体育の日 from 1966, 建国記念の日 from 1967.
      {1965, 9, 15, nullptr},
      {1966, 9, 15, "敬老の日"},
      {1966, 10, 10, "体育の日"},
      {1966, 2, 11, nullptr},
      {1967, 2, 11, "建国記念の日"},
      // 29 April from the emperor's birthday to みどりの日 to 昭和の日, and みどりの日 on to 4 May.
      {1988, 4, 29, "天皇誕生日"},
      {1988, 12, 23, nullptr},
      {1989, 4, 29, "みどりの日"},
      {2006, 4, 29, "みどりの日"},
      {2007, 4, 29, "昭和の日"},
      {2007, 5, 4, "みどりの日"},
      // 海の日 from 1996, the third Monday of July from 2003.
      {1995, 7, 20, nullptr},
      {1996, 7, 20, "海の日"},
      {2002, 7, 20, "海の日"},
      {2003, 7, 21, "海の日"},
      {2004, 7, 19, "海の日"},
      {2004, 7, 20, nullptr},
      // 成人の日 and 体育の日 on the second Monday from 2000.
      {1999, 1, 15, "成人の日"},
      {2000, 1, 10, "成人の日"},
      {2001, 1, 8, "成人の日"},
      {2001, 1, 15, nullptr},
      {1999, 10, 10, "体育の日"},
      {2000, 10, 9, "体育の日"},
      {2000, 10, 10, nullptr},
      // 敬老の日 on the third Monday of September from 2003.
      {2002, 9, 15, "敬老の日"},
      {2004, 9, 20, "敬老の日"},
      {2004, 9, 15, nullptr},
      // 山の日 from 2016.
      {2015, 8, 11, nullptr},
      {2016, 8, 11, "山の日"},
      // The emperor's birthday: none in 2019.
      {2018, 12, 23, "天皇誕生日"},
      {2019, 2, 23, nullptr},
      {2019, 12, 23, nullptr},
      {2020, 2, 23, "天皇誕生日"},
      {2020, 12, 23, nullptr},
      // 体育の日 renamed スポーツの日 (in October again from 2022).
      {2019, 10, 14, "体育の日"},
      {2022, 10, 10, "スポーツの日"},
      // 2100 is no leap year, so its September starts on a Wednesday.
      {2100, 9, 20, "敬老の日"},
      // The last year the equinox formula reaches.
      {2150, 1, 1, "元日"},
      {2151, 1, 1, nullptr},
  });
}

TEST(JapaneseHolidaysTest, OneOffHolidays) {
  expectDays({
      {1959, 4, 10, "皇太子明仁親王の結婚の儀"},
      {1989, 2, 24, "大喪の礼"},
      {1990, 11, 12, "即位礼正殿の儀"},
      {1993, 6, 9, "皇太子徳仁親王の結婚の儀"},
      {2019, 5, 1, "天皇の即位の日"},
      {2019, 10, 22, "即位礼正殿の儀の行われる日"},
      {1994, 6, 9, nullptr},
  });
}

TEST(JapaneseHolidaysTest, OrdinaryAndMissingDaysHaveNoName) {
  expectDays({
      {2024, 1, 2, nullptr},
      {2024, 2, 29, nullptr},
      {2025, 12, 31, nullptr},
      {2023, 2, 29, nullptr},
      {2019, 4, 31, nullptr},  // not read as 1 May
      {2024, 13, 1, nullptr},
      {2024, 0, 1, nullptr},
      {2024, 1, 0, nullptr},
  });
}

}  // namespace
}  // namespace pelnor

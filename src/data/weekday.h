// The weekday as the tables, reports and exports write it: "日" for Sunday to "土".
#pragma once

#include "data/date_time.h"

namespace pelnor {

// dayOfWeek as CalendarFields holds it: 0 = Sunday.
inline const char* weekdayText(int dayOfWeek) {
  static constexpr const char* kWeekdays[] = {"日", "月", "火", "水", "木", "金", "土"};
  return kWeekdays[dayOfWeek];
}
inline const char* weekdayText(const DateTime& date) { return weekdayText(date.fields().dayOfWeek); }

}  // namespace pelnor

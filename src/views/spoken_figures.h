// The figures a view shows, in one sentence for screen readers: the highest demand with the
// half hour it happened in, the energy and the highest temperature of the day, month or
// year shown.
#pragma once

#include <string>

#include "data/device_history.h"
#include "data/period.h"
#include "data/year_summary.h"

namespace pelnor {

// UTF-8; empty when the period holds no readings or is not loaded. A year's figures come
// from its summary, a day's and a month's from the loaded month of date.
std::string spokenFigures(const DeviceHistory& history, Period period, const DateTime& date,
                          const YearSummary& year);

}  // namespace pelnor

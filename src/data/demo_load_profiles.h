// How each kind of demonstration customer draws power: the demand of a half hour from its
// opening hours, its days off and the outside temperature, at the kind's reference size.
#pragma once

#include <cstdint>

#include "data/date_time.h"

namespace pelnor {

enum class CustomerKind : uint8_t {
  Office,
  Factory,      // two shifts on weekdays, one on Saturdays, shut for the summer and New Year
  Shop,         // long opening hours, closed on Wednesdays
  School,       // weekdays in term; summer, winter and spring breaks
  Hospital,     // around the clock, outpatients on weekdays and Saturday mornings
  Restaurant,   // lunch and dinner, closed on Mondays
  ColdStorage,  // refrigeration around the clock, following the heat outside
  Hotel,
  Supermarket,  // open every day, refrigerated counters around the clock
  DataCenter,   // servers around the clock, cooling with the heat outside
  NursingHome,
  SportsHall,  // a heated pool around the clock, the hall open 9-21, closed on Mondays
};
inline constexpr int kCustomerKindCount = 12;

// The middle of a half hour of the day (slot 0 is 00:00-00:30) in hours.
constexpr double demoSlotHour(int slot) { return slot / 2.0 + 0.25; }

// Outside temperature [°C] of a half hour in a city of central Japan: the month's mean, the
// day's own deviation from it, and a daily swing that peaks at 14:00.
double demoTemperature(int month, int slot, double dayDeviation);

// Demand [kW] of a customer of the kind at its reference size at an hour (0-24) of a day,
// before the half hour's own noise.
double demoDemandKw(CustomerKind kind, const CalendarFields& day, double hour, double temperature);

// What a customer of the kind draws at the least [kW] at its reference size, noise or not.
double demoLeastDemandKw(CustomerKind kind);

}  // namespace pelnor

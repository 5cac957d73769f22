/*
 * A synthetic load model for the demonstration data. demoTemperature gives a half hour's outdoor
 * temperature from a monthly mean, the day's random deviation and a daily cosine swing.
 * demoDemandKw dispatches by customer kind to a profile that combines a base load, ramps around
 * opening and closing hours, closed weekdays and seasons, and a temperature term.
 * demoLeastDemandKw gives the floor for each kind. The profiles are at the kind's reference size;
 * callers scale them and add noise.
 */
#include "data/demo_load_profiles.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "data/month_record.h"

namespace pelnor {

namespace {

// These follow CalendarFields.dayOfWeek, which counts 0 for Sunday through 6 for Saturday.
constexpr int kSunday = 0, kMonday = 1, kWednesday = 3, kSaturday = 6;

bool isWeekend(const CalendarFields& day) { return day.dayOfWeek == kSunday || day.dayOfWeek == kSaturday; }

// 1 while open, rising and falling linearly over `ramp` hours around the opening and closing.
double openShare(double hour, double opens, double closes, double ramp) {
  // E.g. opening 7.5, closing 19 and a 1.5 h ramp give 0.333 at hour 8, 1 from 9 to 17.5, 0.333 at
  // 18.5, and 0 outside the opening hours.
  return std::clamp((hour - opens) / ramp, 0.0, 1.0) * std::clamp((closes - hour) / ramp, 0.0, 1.0);
}

bool between(const CalendarFields& day, int fromMonth, int fromDay, int toMonth, int toDay) {
  // Month and day are packed as MMDD so that they compare as numbers. For a span from 12 29 to 1
  // 3, 1229 is above 103, so a day counts when it is at or after 1229 or at or before 103.
  const int at = day.month * 100 + day.day;
  const int from = fromMonth * 100 + fromDay, to = toMonth * 100 + toDay;
  return from <= to ? at >= from && at <= to : at >= from || at <= to;  // a span over the year end
}

// Heating and cooling: the distance from a comfortable temperature.
double climateKw(double temperature, double comfortable, double kwPerDegree) {
  // E.g. 30 °C against a comfortable 20 °C at 4 kW per degree adds 40 kW; cold counts the same as
  // heat.
  return std::abs(temperature - comfortable) * kwPerDegree;
}

double officeKw(const CalendarFields& day, double hour, double temperature) {
  const bool workday = !isWeekend(day);
  double base = 35;  // servers, lighting at night, refrigerators
  if (workday) {
    base += 120 * openShare(hour, 7.5, 19.0, 1.5);
    // The lunch dip covers the slots starting at 12:00 and 12:30.
    if (hour >= 12 && hour < 13) base -= 25;  // lunch
  } else {
    base += 10 * openShare(hour, 9, 17, 2);
  }
  return base + climateKw(temperature, 20, workday ? 4.0 : 1.5);
}

double factoryKw(const CalendarFields& day, double hour, double temperature) {
  double kw = 40;  // compressors and the yard's lighting
  // During the shutdowns and on Sundays, only the base and the climate term remain.
  const bool shut = between(day, 8, 13, 8, 16) || between(day, 12, 29, 1, 3);  // Obon, New Year
  if (!shut && day.dayOfWeek != kSunday) {
    // Saturday runs one shift, to 14:00.
    const double lastShiftEnds = day.dayOfWeek == kSaturday ? 14.0 : 22.0;
    double lines = 280 * openShare(hour, 6.0, lastShiftEnds, 0.5);
    if ((hour >= 11.5 && hour < 12.5) || (hour >= 18 && hour < 18.5)) lines *= 0.55;  // breaks
    if (hour >= 13.5 && hour < 14) lines *= 0.8;                                      // hand-over
    kw += lines;
  }
  return kw + climateKw(temperature, 18, 1.2);
}

double shopKw(const CalendarFields& day, double hour, double temperature) {
  double kw = 8;
  // On Wednesdays only the base load is returned, with no climate term.
  if (day.dayOfWeek == kWednesday) return kw;
  const double busy = isWeekend(day) ? 1.1 : 1.0;
  // The climate term is multiplied by the open share, so it counts only while the shop is open.
  return kw + openShare(hour, 9.5, 20.5, 0.5) * (48 * busy + climateKw(temperature, 20, 1.6));
}

double schoolKw(const CalendarFields& day, double hour, double temperature) {
  double kw = 10;
  if (isWeekend(day)) return kw;
  const bool holidays = between(day, 7, 21, 8, 31) || between(day, 12, 25, 1, 7) || between(day, 3, 25, 4, 5);
  // During school holidays only staff hours count, with no climate term.
  if (holidays) return kw + 12 * openShare(hour, 8.5, 17.5, 0.5);  // the staff only
  kw += 15 * openShare(hour, 9.0, 12.5, 0.5);                      // the lunch kitchen
  return kw + openShare(hour, 7.5, 17.0, 1.0) * (70 + climateKw(temperature, 20, 3.0));
}

double hospitalKw(const CalendarFields& day, double hour, double temperature) {
  double kw = 230 + 20 * openShare(hour, 6.0, 22.0, 1.0);  // the wards, lighter at night
  if (day.dayOfWeek != kSunday) {
    const double outpatientsLeave = day.dayOfWeek == kSaturday ? 12.5 : 17.5;
    // On Saturday outpatients leave at 12:30; Sunday has no outpatient load.
    kw += 110 * openShare(hour, 8.0, outpatientsLeave, 1.0);
  }
  return kw + climateKw(temperature, 19, 5.0);
}

double restaurantKw(const CalendarFields& day, double hour, double temperature) {
  double kw = 3;  // refrigerators
  if (day.dayOfWeek == kMonday) return kw;
  const double open = openShare(hour, 10.0, 22.5, 0.5);
  kw += open * (8 + climateKw(temperature, 20, 0.7));
  kw += 24 * openShare(hour, 11.0, 14.0, 0.5);
  return kw + 30 * (isWeekend(day) ? 1.2 : 1.0) * openShare(hour, 17.0, 22.0, 0.5);
}

double coldStorageKw(const CalendarFields& day, double hour, double temperature) {
  // Refrigeration grows with each degree above 5 °C and stays flat below that.
  double kw = 120 + 6.0 * std::max(0.0, temperature - 5);
  if (day.dayOfWeek != kSunday) kw += 45 * openShare(hour, 8.0, 18.0, 0.5);  // docks and forklifts
  // Covers the slots whose hour is 22 or later, or below 5.
  if (hour < 5 || hour >= 22) kw += 25;  // the forklifts' batteries charging
  return kw;
}

double hotelKw(const CalendarFields& day, double hour, double temperature) {
  const double guests = day.dayOfWeek == kSaturday || day.dayOfWeek == kSunday ? 1.1 : 1.0;
  double kw = 60 + climateKw(temperature, 20, 3.0);
  kw += 35 * guests * openShare(hour, 6.0, 9.5, 0.5);  // breakfast and showers
  return kw + 45 * guests * openShare(hour, 18.0, 23.5, 1.0);
}

double supermarketKw(const CalendarFields&, double hour, double temperature) {
  double kw = 80 + 2.5 * std::max(0.0, temperature - 10);  // refrigerated counters
  return kw + openShare(hour, 8.5, 22.0, 0.5) * (60 + climateKw(temperature, 20, 1.5));
}

double dataCenterKw(const CalendarFields& day, double hour, double temperature) {
  // The constant load never drops, so this kind's demand stays high in every slot.
  double kw = 420 + 40 + 4.0 * std::max(0.0, temperature - 8);      // servers, cooling
  if (!isWeekend(day)) kw += 15 * openShare(hour, 9.0, 18.0, 1.0);  // the offices
  return kw;
}

double nursingHomeKw(const CalendarFields&, double hour, double temperature) {
  double kw = 55 + climateKw(temperature, 21, 2.5);
  kw += 30 * openShare(hour, 6.5, 19.0, 0.5);         // day care and the kitchen
  return kw + 20 * openShare(hour, 10.0, 15.0, 0.5);  // baths: the water heaters
}

double sportsHallKw(const CalendarFields& day, double hour, double temperature) {
  // Pool heating grows as the temperature falls below 18 °C.
  double kw = 45 + 1.5 * std::max(0.0, 18 - temperature);  // the pool's pumps and heating
  if (day.dayOfWeek == kMonday) return kw;
  return kw + openShare(hour, 8.5, 21.5, 0.5) * (70 + climateKw(temperature, 20, 2.0));
}

}  // namespace

double demoTemperature(int month, int slot, double dayDeviation) {
  // The means are indexed by month - 1, so month must be 1 to 12.
  static constexpr double kMonthMeans[12] = {5, 6, 9, 14, 19, 22, 26, 27, 24, 18, 12, 7};
  // Computed once: thousands of devices take the same 48 values.
  static const std::array<double, kSlotsPerDay> kDailySwing = [] {
    std::array<double, kSlotsPerDay> swing{};
    for (int slot = 0; slot < kSlotsPerDay; ++slot)
      swing[static_cast<std::size_t>(slot)] =
          4.5 * std::cos((demoSlotHour(slot) - 14.0) / 24.0 * 2 * std::numbers::pi);
    return swing;
  }();
  return kMonthMeans[month - 1] + dayDeviation + kDailySwing[static_cast<std::size_t>(slot)];
}

double demoDemandKw(CustomerKind kind, const CalendarFields& day, double hour, double temperature) {
  switch (kind) {
    case CustomerKind::Office:
      return officeKw(day, hour, temperature);
    case CustomerKind::Factory:
      return factoryKw(day, hour, temperature);
    case CustomerKind::Shop:
      return shopKw(day, hour, temperature);
    case CustomerKind::School:
      return schoolKw(day, hour, temperature);
    case CustomerKind::Hospital:
      return hospitalKw(day, hour, temperature);
    case CustomerKind::Restaurant:
      return restaurantKw(day, hour, temperature);
    case CustomerKind::ColdStorage:
      return coldStorageKw(day, hour, temperature);
    case CustomerKind::Hotel:
      return hotelKw(day, hour, temperature);
    case CustomerKind::Supermarket:
      return supermarketKw(day, hour, temperature);
    case CustomerKind::DataCenter:
      return dataCenterKw(day, hour, temperature);
    case CustomerKind::NursingHome:
      return nursingHomeKw(day, hour, temperature);
    case CustomerKind::SportsHall:
      return sportsHallKw(day, hour, temperature);
  }
  // Reached only with a value that is not one of the listed kinds.
  return 0;
}

double demoLeastDemandKw(CustomerKind kind) {
  switch (kind) {
    case CustomerKind::Restaurant:
      return 1;
    case CustomerKind::Office:
    case CustomerKind::Shop:
    case CustomerKind::School:
      return 5;
    // Every other kind has a 20 kW floor before scaling.
    default:
      return 20;
  }
}

}  // namespace pelnor

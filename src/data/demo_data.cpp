/*
 * Produces the demonstration content. demoSpanOf fixes the days each customer has readings for,
 * and demoDeviceRecord builds the record it is registered with. makeDemoReadings fills a
 * DeviceHistory with half-hour pulse counts drawn from the load profiles, using a random engine
 * seeded from the customer. writeDemoData registers every customer first and then saves each
 * customer's months in turn, reusing one history.
 */
#include "data/demo_data.h"

#include <cmath>
#include <random>

#include "data/text.h"

namespace pelnor {

namespace {

DateTime monthsBefore(const DateTime& date, int months) {
  DateTime month = date.firstOfMonth();
  // Steps back a month at a time by taking the day before the current first and then that day's
  // first. E.g. from a day in month 3, two months back gives the first of month 1.
  for (int i = 0; i < months; ++i) month = month.addDays(-1).firstOfMonth();
  return month;
}

// A transformer capacity as installed: the next 50 kVA above the need.
double transformerKva(double kw) { return std::ceil(kw / 50) * 50; }

}  // namespace

DemoSpan demoSpanOf(const DemoCustomer& customer, const DateTime& today) {
  // The span runs from the first of the month firstMonthBack months ago up to today, with today
  // itself excluded.
  DemoSpan span{monthsBefore(today, customer.firstMonthBack), today.dateOnly()};
  if (customer.stoppedMonthsBack > 0) {
    const CalendarFields last = monthsBefore(today, customer.stoppedMonthsBack).fields();
    // end is exclusive, so a stopped customer's last readings are on the 15th of that month.
    span.end = DateTime::fromFields(last.year, last.month, 16);
  }
  return span;
}

DeviceRecord demoDeviceRecord(const DemoCustomer& customer, const DeviceDefaults& defaults) {
  DeviceRecord device = DeviceRecord::makeNew(defaults);
  device.deviceId = customer.deviceId;
  device.customerName = customer.name;
  device.multiplier = customer.multiplier;
  device.primaryCurrent = VctTable::currentForMultiplier(customer.multiplier);
  if (customer.contractKw > 0) {
    ReportInfo& report = device.report;
    report.entered = 1;
    report.customerName = customer.name;
    // E.g. device 100 gives 07-00100-2, since 100 mod 7 is 2.
    report.contractNumber = formatText("07-%05d-%d", customer.deviceId, customer.deviceId % 7);
    report.businessType = customer.businessType;
    // E.g. a 300 kW contract gives 480, rounded to 500 kVA in total; 120 rounds to 150 kVA
    // single-phase, leaving 350 kVA three-phase.
    report.totalTransformerKva = transformerKva(customer.contractKw * 1.6);
    report.singlePhaseKva = transformerKva(customer.contractKw * 0.4);
    report.threePhaseKva = report.totalTransformerKva - report.singlePhaseKva;
    report.demandKw = customer.contractKw;
  }
  return device;
}

void makeDemoReadings(const DemoCustomer& customer, const DateTime& today, int32_t pulseConstant,
                      const DeviceDefaults& defaults, DeviceHistory& history) {
  history.clear();
  // Room for all months at once: a month record is large to move.
  history.months.reserve(static_cast<std::size_t>(customer.firstMonthBack) + 1);
  // Values are drawn in a fixed order (each day's deviation, then each slot's noise), so
  // reordering the draws changes every later reading.
  std::mt19937 random(customer.seed);
  std::normal_distribution<double> noise(0, customer.noiseKw);
  std::normal_distribution<double> dayDeviation(0, 2.5);
  const DemoSpan span = demoSpanOf(customer, today);
  // This is the month of the last day written, the day before end.
  const DateTime newestMonth = span.end.addDays(-1).firstOfMonth();
  // E.g. a multiplier of 120 with a pulse constant of 2000 gives 0.06 kWh per pulse.
  const double kwhPerPulse = static_cast<double>(customer.multiplier) / pulseConstant;
  const double leastKw = demoLeastDemandKw(customer.kind) * customer.scale;
  double size = customer.scale;  // grows from month to month
  for (DateTime day = span.first; day < span.end; day = day.addDays(1)) {
    const CalendarFields f = day.fields();
    bool newMonth = false;
    MonthRecord& month = history.monthAt(history.findOrInsertMonth(day, defaults, &newMonth));
    // This runs only on the first day written in each month: the day headers take the device
    // record, and the size grows.
    if (newMonth) {
      for (DayRecord& d : month.days) d.header = history.device;
      // The first month keeps the base size; each later month multiplies it by the monthly growth.
      if (!(day == span.first)) size *= 1 + customer.monthlyGrowth;
      if (month.month == newestMonth) size *= 1 + customer.newestMonthGrowth;
    }
    DayRecord& record = month.days[static_cast<std::size_t>(f.day - 1)];
    record.readings.reserve(kSlotsPerDay);
    const double todaysDeviation = dayDeviation(random);
    for (int slot = 0; slot < kSlotsPerDay; ++slot) {
      const double temperature = demoTemperature(f.month, slot, todaysDeviation);
      // The floor is the kind's least demand times the scale, so noise can never push the demand
      // below it.
      const double kw = std::max(
          leastKw, size * demoDemandKw(customer.kind, f, demoSlotHour(slot), temperature) + noise(random));
      // Half an hour at kw kW is kw/2 kWh; e.g. 240 kW gives 120 kWh, which at 0.06 kWh per pulse
      // is 2000 pulses.
      const auto pulses = static_cast<int32_t>(std::lround(kw / 2 / kwhPerPulse));
      addReading(record,
                 Reading{slot / 2, (slot % 2) * 30, pulses, std::trunc(temperature) + 0.0});  // never -0
    }
  }
}

bool writeDemoData(const std::vector<DemoCustomer>& customers, const DateTime& today,
                   const DataLocation& location, const StorageContext& storage, int32_t pulseConstant) {
  // The result of creating the folder is not checked; registry.save decides.
  DataLocation::createFolderPath(location.root());
  DeviceRegistry registry(storage.defaults);
  for (const DemoCustomer& customer : customers) registry.put(demoDeviceRecord(customer, storage.defaults));
  // The registry is saved before any month, and a later failure stops the loop, so the months
  // already saved stay written.
  if (!registry.save(location.root(), storage)) return false;
  const HistoryEnv env{registry, location, storage, pulseConstant};
  DeviceHistory history;
  for (const DemoCustomer& customer : customers) {
    // The one history is reset for each customer, so no months carry over between them.
    history.resetForDevice(customer.deviceId, registry);
    makeDemoReadings(customer, today, pulseConstant, storage.defaults, history);
    if (!history.mergeAndSave(false, env)) return false;
  }
  return true;
}

}  // namespace pelnor

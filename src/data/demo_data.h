// Demonstration data for a data root without devices: customers of varied kinds registered
// in the device master, with their half-hourly readings up to the day before today, so that
// the overview, tables and graphs show something worth reading at once.
#pragma once

#include <vector>

#include "data/data_location.h"
#include "data/date_time.h"
#include "data/demo_customers.h"
#include "data/device_history.h"
#include "data/storage_context.h"

namespace pelnor {

// The days of a customer's readings, counted from today: from `first` to the day before `end`.
struct DemoSpan {
  DateTime first;
  DateTime end;
};
DemoSpan demoSpanOf(const DemoCustomer& customer, const DateTime& today);

// The device record a customer is registered with: its name and VCT, and its contract
// data as a report entry when it has a contract demand.
DeviceRecord demoDeviceRecord(const DemoCustomer& customer, const DeviceDefaults& defaults);

// The customer's months as a reception would store them (not yet aggregated) into history,
// whose device is the customer's registered record: random, but the same for the same
// customer and today.
void makeDemoReadings(const DemoCustomer& customer, const DateTime& today, int32_t pulseConstant,
                      const DeviceDefaults& defaults, DeviceHistory& history);

// Registers the customers in the root's device master, then writes their months one
// customer at a time. False (reported through the storage context) at the first failure.
bool writeDemoData(const std::vector<DemoCustomer>& customers, const DateTime& today,
                   const DataLocation& location, const StorageContext& storage, int32_t pulseConstant);

}  // namespace pelnor

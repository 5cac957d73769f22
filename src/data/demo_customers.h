// The customers of the demonstration data: a dozen of varied kinds, device 100 (an office
// building) among them, or as many as asked, cycling through the dozen at other sizes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/demo_load_profiles.h"

namespace pelnor {

struct DemoCustomer {
  int32_t deviceId = 0;
  std::string name;  // UTF-8, every character of it in cp932
  CustomerKind kind = CustomerKind::Office;
  double scale = 1;              // of the kind's reference size
  int32_t multiplier = 0;        // the VCT's, a row of VctTable
  double noiseKw = 0;            // the spread of a half hour's demand
  uint32_t seed = 0;             // of its random demand
  int firstMonthBack = 0;        // the readings start on the first of the month this many before today's
  int stoppedMonthsBack = 0;     // > 0: never collected since the 15th of the month this many before today's
  double contractKw = 0;         // the contract demand entered for its report; 0: no report entered
  double monthlyGrowth = 0;      // its demand grows by this share from month to month
  double newestMonthGrowth = 0;  // and by this share more in its newest month (new equipment)
  std::string businessType;      // of the report entry
};

// The device IDs the demonstration takes, in this order: 100 to 19999 (the highest a device
// can be registered with), then 0 to 99.
inline constexpr int32_t kFirstDemoDevice = 100;
inline constexpr int32_t kMostDemoDevices = 20000;

// The dozen (count 12), their first count (fewer), or count customers (1 to
// kMostDemoDevices) whose first twelve are the dozen and the rest of the same kinds in turn,
// at other sizes, with other names and fewer months (the newest two; the not collected and
// the growing ones as many as their mark needs), so that thousands are written in seconds.
std::vector<DemoCustomer> demoCustomers(int count = 12);

}  // namespace pelnor

// demo: a demonstration data set for a new root, so that a newcomer sees the overview, real
// tables and graphs at once: a dozen customers of varied kinds (data/demo_customers.h), or
// as many as asked for benchmarks and screenshots.
#include <iostream>

#include "cli/cli_environment.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "data/demo_data.h"

namespace pelnor::cli {

int runDemo(const DemoOptions& options) {
  CliEnvironment env(options.common);
  std::error_code ec;
  if (std::filesystem::exists(env.location.masterFile(), ec)) {
    std::cerr << "pelnor-cli demo: " << pathText(env.location.masterFile())
              << " exists; the demonstration data is only made for a root without devices\n";
    return 1;
  }
  // Running demo again makes the same data: flushing each of thousands of month files to
  // disk on its own would take minutes.
  env.storage.syncToDisk = false;
  const std::vector<DemoCustomer> customers = demoCustomers(options.devices);
  if (!writeDemoData(customers, DateTime::now(), env.location, env.storage, env.settings.pulseConstant))
    return 1;
  std::cout << "demonstration data for " << customers.size() << " devices (" << customers.front().deviceId
            << (customers.size() > 1 ? " and on" : "") << ") written under " << pathText(env.location.root())
            << '\n';
  return 0;
}

}  // namespace pelnor::cli

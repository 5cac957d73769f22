// target: a device's target demand in the data root's own settings, shown, set or cleared.
#include <iostream>

#include "cli/cli_environment.h"
#include "data/root_settings.h"

namespace pelnor::cli {

// With --set or --clear it writes through updateRootSettings; with neither it prints the stored
// target, or nothing when none is stored. kw stays empty when only --clear is given, so
// setTargetKw gets nothing; with --set it gets the parsed value.
int runTarget(const TargetOptions& options) {
  CliEnvironment env(options.common);
  const std::optional<int32_t> device = deviceIdArg(options.device);
  if (!device) return usageError("target", "--device takes a device ID written with digits");
  std::optional<double> kw;
  if (options.set) {
    kw = parseDemandKw(*options.set);
    if (!kw)
      return usageError(
          "target", "--set takes a demand in kW above 0, such as 150 or 85.5, not '" + *options.set + "'");
  }
  DeviceRegistry registry(env.storage.defaults);
  // The device must be in the master before the settings are read or written.
  if (!loadRegistryWith(env, registry, *device, "target")) return 1;
  const std::filesystem::path root = env.location.root();
  if (options.set || options.clear) {
    const auto change = [&](RootSettings& settings) { settings.setTargetKw(*device, kw); };
    return updateRootSettings(root, change, env.storage) ? 0 : 1;
  }
  if (const std::optional<double> target = RootSettings::load(root).targetKw(*device))
    std::cout << demandKwText(*target) << '\n';
  return 0;
}

}  // namespace pelnor::cli

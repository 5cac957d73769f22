// tariff set and tariff show: a device's tariff and the root's fuel adjustments and levies in
// the data root's own settings, changed field by field and printed as lines or JSON.
#include <iostream>

#include "cli/cli_environment.h"
#include "cli/tariff_entries.h"
#include "cli/tariff_output.h"
#include "data/root_settings.h"

namespace pelnor::cli {

namespace {

// Whether the root's device master can be read and holds the device; said when not.
bool isRegistered(CliEnvironment& env, int32_t device, const char* command) {
  // The registry is built only for this check and then dropped.
  DeviceRegistry registry(env.storage.defaults);
  return loadRegistryWith(env, registry, device, command);
}

// The root's rates, after the device's tariff when one is asked for.
std::string showText(const RootSettings& settings, std::optional<int32_t> device) {
  // Prints the device's header and its tariff, or a hint on how to enter one; the rates are always
  // appended, so without a device only the rates are printed.
  std::string out;
  if (device) {
    out = "機器ID " + std::to_string(*device) + "\n";
    if (const std::optional<DeviceTariff> tariff = settings.tariff(*device))
      out += tariffText(*tariff);
    else
      out += "料金は未入力です (pelnor-cli tariff set --device " + std::to_string(*device) + " で入力)\n";
  }
  return out + ratesText(settings.utilityRates());
}

Json showJson(const RootSettings& settings, std::optional<int32_t> device) {
  Json json = Json::object();
  if (device) {
    const std::optional<DeviceTariff> tariff = settings.tariff(*device);
    // The device object replaces the empty one; update then merges in the rate keys, and a key of
    // the same name is overwritten.
    json = Json{{"device", *device}, {"tariff", tariff ? tariffJson(*tariff) : Json(nullptr)}};
  }
  json.update(ratesJson(settings.utilityRates()));
  return json;
}

const char* const kDeviceArg = "--device takes a device ID written with digits";

}  // namespace

int runTariffSet(const TariffSetOptions& options) {
  constexpr const char* kCommand = "tariff set";
  CliEnvironment env(options.common);
  // The device is optional, so rates can be set without one.
  const std::optional<int32_t> device = options.device ? deviceIdArg(*options.device) : std::nullopt;
  if (options.device && !device) return usageError(kCommand, kDeviceArg);
  TariffFields fields;
  RateEntries rates;
  // Both readers run, left to right, before any message is checked, and the first non-empty
  // message is reported.
  for (const std::string& wrong : {readTariffFields(options, fields), readRateEntries(options, rates)}) {
    if (!wrong.empty()) return usageError(kCommand, wrong);
  }
  if (!fields.any() && !options.clear && !rates.any())
    return usageError(kCommand,
                      "nothing to set: give a device's fields with --device, --clear, --fuel-adjustment or "
                      "--levy");
  const std::filesystem::path root = env.location.root();
  if (device) {
    if (!isRegistered(env, *device, kCommand)) return 1;
    // The requested fields are merged onto the stored tariff and checked before writing; a problem
    // is refused only when fields were given, so --clear alone is not blocked by the stored
    // tariff.
    const std::string problem = tariffProblem(withFields(RootSettings::load(root).tariff(*device), fields));
    if (fields.any() && !problem.empty()) return usageError(kCommand, problem);
  }
  bool changedMeanwhile = false;  // by another program, so that the tariff no longer holds
  // Runs on the settings as updateRootSettings reads them, which may differ from those loaded
  // above, so the merged tariff is checked again. With --clear and fields together, the merge
  // starts from an empty tariff. On a problem it returns before setTariff and before
  // applyRateEntries.
  const auto change = [&](RootSettings& settings) {
    if (device && options.clear) settings.setTariff(*device, std::nullopt);
    if (device && fields.any()) {
      const DeviceTariff tariff = withFields(settings.tariff(*device), fields);
      changedMeanwhile = !tariffProblem(tariff).empty();
      if (changedMeanwhile) return;
      settings.setTariff(*device, tariff);
    }
    applyRateEntries(settings, rates);
  };
  if (!updateRootSettings(root, change, env.storage)) return 1;
  // updateRootSettings can succeed even though the change returned early; this flag turns that
  // case into exit 1.
  if (changedMeanwhile) {
    std::cerr << "pelnor-cli " << kCommand << ": another program changed the tariff meanwhile; nothing set\n";
    return 1;
  }
  return 0;
}

// Registration is checked only when a device is named.
int runTariffShow(const TariffShowOptions& options) {
  constexpr const char* kCommand = "tariff show";
  CliEnvironment env(options.common);
  std::optional<int32_t> device;
  if (options.device) {
    device = deviceIdArg(*options.device);
    if (!device) return usageError(kCommand, kDeviceArg);
    if (!isRegistered(env, *device, kCommand)) return 1;
  }
  const RootSettings settings = RootSettings::load(env.location.root());
  if (options.format == "json")
    std::cout << showJson(settings, device).dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
  else
    std::cout << showText(settings, device);
  std::cout.flush();
  // Flushing first makes a failed write show in the stream state, and so in the exit code.
  return std::cout ? 0 : 1;
}

}  // namespace pelnor::cli

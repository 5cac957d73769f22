// energy-factors: the factors the fiscal year's energy summary converts kWh with, shown, or
// set in the data root's own settings as tariff set sets the rates.
#include <iostream>

#include "cli/cli_environment.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/json_codec.h"
#include "data/root_settings.h"
#include "data/tariff_text.h"

namespace pelnor::cli {

namespace {

// A factor as typed: nothing for an empty text (the entry goes), false when it is no
// number above 0.
bool readFactor(const std::string& text, std::optional<double>& factor) {
  if (text.empty()) {
    factor.reset();
    return true;
  }
  factor = parseDecimal(text);
  return factor && *factor > 0;
}

}  // namespace

int runEnergyFactors(const EnergyFactorsOptions& options) {
  constexpr const char* kCommand = "energy-factors";
  CliEnvironment env(options.common);
  std::optional<double> heat, co2;
  if (options.heat && !readFactor(*options.heat, heat))
    return usageError(kCommand, "--heat-factor takes GJ per 1,000 kWh, a number above 0, or \"\"");
  if (options.co2 && !readFactor(*options.co2, co2))
    return usageError(kCommand, "--co2-factor takes t-CO2 per kWh, a number above 0, or \"\"");
  const std::filesystem::path root = env.location.root();
  if (options.heat || options.co2) {
    const auto change = [&](RootSettings& settings) {
      if (options.heat) settings.setHeatFactor(heat);
      if (options.co2) settings.setCo2Factor(co2);
    };
    if (!updateRootSettings(root, change, env.storage)) return 1;
  }
  const EnergyFactors factors = RootSettings::load(root).energyFactors();
  if (options.format == "json") {
    const Json json{
        {"gjPerThousandKwh", factors.gjPerThousandKwh},
        {"crudeOilKlPerGj", kCrudeOilKlPerGj},
        {"co2TonnesPerKwh", factors.co2TonnesPerKwh ? Json(*factors.co2TonnesPerKwh) : Json(nullptr)}};
    std::cout << json.dump(2) << '\n';
  } else {
    std::cout << "熱量換算係数[GJ/千kWh] " << numberText(factors.gjPerThousandKwh) << "\n原油換算係数[kL/GJ] "
              << numberText(kCrudeOilKlPerGj) << "\nCO2排出係数[t-CO2/kWh] "
              << (factors.co2TonnesPerKwh ? numberText(*factors.co2TonnesPerKwh) : std::string("未入力"))
              << "\n";
  }
  std::cout.flush();
  return std::cout ? 0 : 1;
}

}  // namespace pelnor::cli

// cost: the estimate of a device's bill of a month or of the twelve months that end with it,
// from the tariff entered with tariff set, as aligned text, CSV or JSON; with --cap what
// keeping the demand under a cap would save over the next twelve months.
#include <iostream>

#include "cli/cli_environment.h"
#include "cli/cost_output.h"
#include "cli/table_text.h"
#include "cli/tariff_output.h"
#include "data/root_settings.h"
#include "data/tariff_text.h"
#include "data/text.h"

namespace pelnor::cli {

namespace {

constexpr const char* kCommand = "cost";

std::string headText(const DeviceRecord& device, const YearMonth& month, bool year) {
  return formatText("機器ID %d  %s  %s %s\n", device.deviceId, device.customerName.str().c_str(),
                    year ? "12か月" : "月別", yearMonthJapanese(month).c_str());
}

// What the text says beside the tables: until when each contract counts, and what a sum
// leaves out.
std::string notesText(const CostReport& report) {
  std::string out;
  const std::vector<std::string> lines = contractLines(report.estimate);
  if (!lines.empty()) out += "\n契約電力の決定\n";
  for (const std::string& line : lines) out += line + "\n";
  const int months = static_cast<int>(report.estimate.months.size());
  if (report.estimate.billedMonths < months) {
    out += formatText("\n%dか月のうち%dか月を試算 (読み取りのない月は試算しません)\n", months,
                      report.estimate.billedMonths);
  }
  return out;
}

}  // namespace

int runCost(const CostOptions& options) {
  CliEnvironment env(options.common);
  const std::optional<int32_t> id = deviceIdArg(options.device);
  if (!id) return usageError(kCommand, "--device takes a device ID written with digits");
  const std::optional<YearMonth> month = parseYearMonth(options.date);
  if (!month) return usageError(kCommand, "--date is a month (YYYY-MM), not '" + options.date + "'");
  std::optional<double> capKw;
  if (options.cap) {
    capKw = parseDemandKw(*options.cap);
    if (!capKw)
      return usageError(
          kCommand, "--cap takes a demand in kW above 0, such as 150 or 85.5, not '" + *options.cap + "'");
  }
  DeviceRegistry registry(env.storage.defaults);
  DeviceRecord device;
  if (!loadRegistryWith(env, registry, *id, kCommand) || !registry.find(*id, device)) return 1;
  const RootSettings settings = RootSettings::load(env.location.root());
  const std::optional<DeviceTariff> tariff = settings.tariff(*id);
  if (!tariff) {
    std::cerr << "pelnor-cli cost: no tariff is entered for device " << *id
              << "; enter it with pelnor-cli tariff set --device " << *id
              << " --basic-rate YEN --energy-rate YEN ...\n";
    return 1;
  }
  const UtilityRates rates = settings.utilityRates();
  const bool year = options.kind == "year";
  const int count = year ? kMonthsPerYear : 1;
  DeviceHistory history;
  history.resetForDevice(*id, registry);
  const DateTime last = DateTime::fromFields(month->year, month->month, 1);
  const CostReading reading = readCostMonths(history, last, count, env.historyEnv(registry), capKw);
  CostReport report{std::span(reading.uses).last(static_cast<std::size_t>(count)),
                    estimateCosts(reading.uses, count, *tariff, rates), std::nullopt, year};
  if (capKw) report.cap = projectCap(reading.uses, *capKw, *tariff, reading.excess);

  if (options.format == "json") {
    Json json{{"estimate", true},
              {"device", device.deviceId},
              {"customerName", device.customerName.str()},
              {"kind", year ? "year" : "month"},
              {"month", yearMonthText(*month)},
              {"tariff", tariffJson(*tariff)}};
    json.update(costJson(report, rates));
    std::cout << json.dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
  } else if (options.format == "csv") {
    std::cout << utf8ToCp932(std::string(kEstimateNotice) + "\r\n\r\n") << csvText(costTables(report));
  } else {
    std::cout << kEstimateNotice << "\n"
              << headText(device, *month, year) << tariffText(*tariff) << alignedText(costTables(report))
              << notesText(report);
  }
  std::cout.flush();
  return std::cout ? 0 : 1;
}

}  // namespace pelnor::cli

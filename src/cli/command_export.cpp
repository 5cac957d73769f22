// export-csv, export-raw and copy: the window's output commands without a window.
#include <iostream>
#include <optional>

#include "cli/cli_environment.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/output_target.h"
#include "data/data_copy.h"
#include "data/heat_map.h"
#include "data/path_text.h"
#include "data/text.h"
#include "data/text_export.h"

namespace pelnor::cli {

namespace {

// A device's CSV where the options send it: into the folder under fileName, to the
// standard output, or into the file named.
bool writeDeviceCsv(const OutputPlace& place, const std::string& fileName, const std::string& bytes,
                    const StorageContext& storage) {
  if (place.folder) return writeCsvBytes(*place.folder / pathFromText(fileName), bytes, storage);
  if (isStandardStream(place.file)) return writeOutput(place.file, bytes, storage, "export-csv");
  return writeCsvBytes(pathFromText(place.file), bytes, storage);
}

// The heat map of each device, its months read one at a time.
int exportHeatMaps(CliEnvironment& env, const ChosenDevices& devices, const DateArg& date,
                   const OutputPlace& place) {
  for (int32_t id : devices.ids) {
    DeviceHistory history;
    history.resetForDevice(id, devices.registry);
    const HeatMap map = heatMapOf(history, date.period, date.date, env.historyEnv(devices.registry));
    if (!writeDeviceCsv(place, heatMapCsvFileName(id, date.period, date.date),
                        cp932Lines(heatMapCsvText(map)), env.storage))
      return 1;
  }
  return 0;
}

}  // namespace

int runExportCsv(const ExportCsvOptions& options) {
  CliEnvironment env(options.common);
  auto date = periodArg(options.kind, options.date);
  if (!date) return usageError("export-csv", "--date is YYYY-MM or YYYY-MM-DD (a day with --kind day)");
  std::optional<ChosenDevices> devices = chooseDevices(env, options.devices, "export-csv");
  if (!devices) return kUsageError;
  std::optional<OutputPlace> place =
      outputPlace(*devices, OutputChoice{"--out", options.out, "--out-dir", options.outDir}, "export-csv");
  if (!place) return kUsageError;
  if (options.view == "analysis") return exportHeatMaps(env, *devices, *date, *place);
  // One device at a time: its months read, its file written, its months let go.
  for (int32_t id : devices->ids) {
    const HistoryEnv historyEnv = env.historyEnv(devices->registry);
    const DeviceHistory history = loadHistory(env, devices->registry, id, firstMonthOf(*date), date->date);
    PricedYear year;
    if (date->period == Period::Year) year = summarizePricedYear(history, date->date, historyEnv);
    const CsvRequest request{date->period,
                             date->date,
                             options.withDays && date->period == Period::Month,
                             env.settings.pulseConstant,
                             &year.year,
                             year.cost ? &*year.cost : nullptr};
    if (!writeDeviceCsv(*place, csvFileName(id, date->period, date->date), csvBytes(history, request),
                        env.storage))
      return 1;
  }
  return 0;
}

int runExportRaw(const ExportRawOptions& options) {
  CliEnvironment env(options.common);
  auto device = deviceIdArg(options.device);
  if (!device) return usageError("export-raw", "--device is a device ID (digits only)");
  auto month = dateArg(options.month);
  if (!month || month->period != Period::Month) return usageError("export-raw", "--month is YYYY-MM");
  std::optional<LoadedDevice> loaded = loadDevice(env, *device, month->date, month->date, "export-raw");
  if (!loaded) return kUsageError;
  if (isStandardStream(options.out))
    return writeOutput(options.out, rawBytes(loaded->history, month->date), env.storage, "export-raw") ? 0
                                                                                                       : 1;
  return writeRawText(pathFromText(options.out), loaded->history, month->date, env.storage) ? 0 : 1;
}

int runCopy(const CopyOptions& options) {
  CliEnvironment env(options.common, options.answers.answer());
  auto device = deviceIdArg(options.device);
  if (!device) return usageError("copy", "--device is a device ID (digits only)");
  DeviceRegistry registry(env.storage.defaults);
  if (!registry.load(env.location.root(), env.storage)) return 1;
  if (registry.positionOf(*device) < 0) {
    std::cerr << "pelnor-cli copy: device " << *device << " is not registered\n";
    return kUsageError;
  }
  const bool copied = copyDeviceData(env.location, registry, *device, options.to, env.storage);
  if (env.reporter.unanswered()) return unansweredError("copy");
  return copied ? 0 : 1;
}

}  // namespace pelnor::cli

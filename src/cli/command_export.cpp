// export-csv, export-raw and copy: the window's output commands without a window.
#include <iostream>
#include <optional>

#include "cli/cli_environment.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/output_target.h"
#include "data/data_copy.h"
#include "data/fiscal_energy.h"
#include "data/heat_map.h"
#include "data/path_text.h"
#include "data/root_settings.h"
#include "data/text.h"
#include "data/text_export.h"
#include "data/workbook_export.h"
#include "data/xlsx_book.h"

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

// --year of --kind fiscal: a year of four digits.
std::optional<int> fiscalYearArg(const std::string& text) {
  if (text.size() != 4 || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  const int year = std::stoi(text);
  return year >= 1900 && year < 9999 ? std::optional<int>(year) : std::nullopt;
}

// The fiscal year's energy of each device.
int exportFiscalCsv(CliEnvironment& env, const ChosenDevices& devices, int fiscalYear,
                    const OutputPlace& place) {
  const EnergyFactors factors = RootSettings::load(env.location.root()).energyFactors();
  for (int32_t id : devices.ids) {
    DeviceHistory history;
    history.resetForDevice(id, devices.registry);
    const FiscalYearEnergy energy =
        fiscalYearEnergy(history, fiscalYear, factors, env.historyEnv(devices.registry));
    if (!writeDeviceCsv(place, fiscalCsvFileName(id, fiscalYear), fiscalCsvBytes(history.device, energy),
                        env.storage))
      return 1;
  }
  return 0;
}

// What export-xlsx is asked for, or the usage error's text.
std::optional<WorkbookRequest> workbookRequest(const ExportXlsxOptions& o, std::string& why) {
  WorkbookRequest request;
  if (o.kind == "fiscal") {
    const std::optional<int> year = fiscalYearArg(o.fiscalYear);
    if (!year || !o.date.empty() || !o.from.empty()) {
      why = "--kind fiscal takes --year YYYY and neither --date nor --from";
      return std::nullopt;
    }
    request.kind = WorkbookKind::Fiscal;
    request.fiscalYear = *year;
    return request;
  }
  if (!o.fiscalYear.empty()) {
    why = "--year goes with --kind fiscal";
    return std::nullopt;
  }
  if (!o.from.empty()) {
    const std::optional<DateArg> from = dateArg(o.from);
    const std::optional<DateArg> to = dateArg(o.to);
    if (!from || !to || from->period != Period::Month || to->period != Period::Month ||
        to->date < from->date || !o.date.empty() || (!o.kind.empty() && o.kind != "month")) {
      why = "--from and --to are months YYYY-MM, the first not after the last, without --date";
      return std::nullopt;
    }
    request.kind = WorkbookKind::Months;
    request.firstMonth = from->date;
    request.date = to->date;
    return request;
  }
  const std::optional<DateArg> date = periodArg(o.kind, o.date);
  if (!date) {
    why = "--date is YYYY-MM or YYYY-MM-DD (a day with --kind day), or --from/--to, or --kind fiscal --year";
    return std::nullopt;
  }
  request.date = date->date;
  request.kind = date->period == Period::Day    ? WorkbookKind::Day
                 : date->period == Period::Year ? WorkbookKind::Year
                                                : WorkbookKind::Month;
  return request;
}

}  // namespace

int runExportXlsx(const ExportXlsxOptions& options) {
  CliEnvironment env(options.common);
  std::string why;
  std::optional<WorkbookRequest> request = workbookRequest(options, why);
  if (!request) return usageError("export-xlsx", why);
  std::optional<ChosenDevices> devices = chooseDevices(env, options.devices, "export-xlsx");
  if (!devices) return kUsageError;
  std::optional<OutputPlace> place =
      outputPlace(*devices, OutputChoice{"--out", options.out, "--out-dir", options.outDir}, "export-xlsx");
  if (!place) return kUsageError;
  request->energyFactors = RootSettings::load(env.location.root()).energyFactors();
  request->company = env.settings.corpName;
  const DateTime last = lastMonthOfWorkbook(*request);
  for (int32_t id : devices->ids) {
    const HistoryEnv historyEnv = env.historyEnv(devices->registry);
    // The last month in memory (its ratings, a day's readings); the others are read in turn.
    const DeviceHistory history = loadHistory(env, devices->registry, id, last, last);
    bool written = false;
    if (place->folder) {
      written = writeWorkbook(*place->folder / pathFromText(workbookFileName(id, *request)), history,
                              *request, historyEnv);
    } else if (isStandardStream(place->file)) {
      try {
        written = writeOutput(place->file, workbookBytes(history, *request, historyEnv), env.storage,
                              "export-xlsx");
      } catch (const WorkbookError& e) {
        env.reporter.error(std::string(kWorkbookFailure) + "\n" + e.what());
      }
    } else {
      written = writeWorkbook(pathFromText(place->file), history, *request, historyEnv);
    }
    if (!written) return 1;
  }
  return 0;
}

int runExportCsv(const ExportCsvOptions& options) {
  CliEnvironment env(options.common);
  if (options.kind == "fiscal") {
    const std::optional<int> year = fiscalYearArg(options.fiscalYear);
    if (!year || !options.date.empty() || options.view != "table")
      return usageError("export-csv", "--kind fiscal takes --year YYYY, without --date and --view");
    std::optional<ChosenDevices> devices = chooseDevices(env, options.devices, "export-csv");
    if (!devices) return kUsageError;
    std::optional<OutputPlace> place =
        outputPlace(*devices, OutputChoice{"--out", options.out, "--out-dir", options.outDir}, "export-csv");
    if (!place) return kUsageError;
    return exportFiscalCsv(env, *devices, *year, *place);
  }
  if (!options.fiscalYear.empty()) return usageError("export-csv", "--year goes with --kind fiscal");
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

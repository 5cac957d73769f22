/*
 * Gathers what the command-line tools share. It finds the program folder, looks it up once and
 * keeps it until another folder is chosen. It parses option text into device IDs, dates, periods
 * and device lists, each empty on bad text. Its helpers load the settings read-only, load the
 * device master and load a device's months, and say on stderr why a step failed. CliEnvironment
 * builds its settings, location and reporter before its storage context, which takes the reporter
 * and the settings' device defaults.
 */
#include "cli/cli_environment.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

#include "data/own_root.h"
#include "data/path_text.h"
#include "data/system.h"
#include "data/text.h"

namespace pelnor::cli {

namespace {

// Set by actForProgramIn; without it the search starts from the executable's folder.
std::optional<std::filesystem::path> actingFolder;
// Every command's help text names the own data root: it is looked up once, not per command.
std::optional<std::filesystem::path> foundProgramFolder;

}  // namespace

std::filesystem::path programFolder() {
  if (!foundProgramFolder) foundProgramFolder = findOwnDataRoot(actingFolder.value_or(executableFolder()));
  return *foundProgramFolder;
}

void actForProgramIn(const std::filesystem::path& folder) {
  actingFolder = folder;
  // Clearing the cached folder makes the next programFolder call search again from the new folder.
  foundProgramFolder.reset();
}

std::optional<int32_t> deviceIdArg(const std::string& text) {
  // Only digits pass this check, so "-5", " 7" and empty text are refused before any number is
  // read.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  return intPrefixIfFits(text);
}

std::optional<DateArg> dateArg(const std::string& text) {
  int year = 0, month = 0, day = 0;
  char tail = 0;
  // The count of fields read decides the kind. "2024-03" reads 2 (a month, taken from day 1) and
  // "2024-03-15" reads 3 (a day). A character after the day is read into tail and makes 4, which
  // is refused, as is text without a month.
  const int fields = std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &year, &month, &day, &tail);
  if (fields != 2 && fields != 3) return std::nullopt;
  DateArg arg{fields == 3 ? Period::Day : Period::Month,
              DateTime::fromFields(year, month, fields == 3 ? day : 1)};
  // A date that does not come out valid from its fields is refused.
  if (!arg.date.isValid()) return std::nullopt;
  return arg;
}

std::optional<DateArg> periodArg(const std::string& kind, const std::string& date) {
  std::optional<DateArg> arg = dateArg(date);
  // An empty kind keeps the date's own kind; a date that did not parse stays empty whatever the
  // kind.
  if (!arg || kind.empty()) return arg;
  if (kind == "day") return arg->period == Period::Day ? arg : std::nullopt;
  // Every kind but "day" and "year" takes the month: "2024-03-15" with "year" becomes Year at
  // 2024-03-01.
  return DateArg{kind == "year" ? Period::Year : Period::Month, arg->date.firstOfMonth()};
}

std::optional<Period> periodOfKind(const std::string& kind) {
  if (kind == "day") return Period::Day;
  if (kind == "month") return Period::Month;
  if (kind == "year") return Period::Year;
  return std::nullopt;
}

// The first month a period needs in memory: a year's twelve months are loaded together.
DateTime firstMonthOf(const DateArg& period) {
  // For a year, period.date is the last of its twelve months, so the count of twelve reaches back
  // to the first month to load.
  return period.period == Period::Year ? firstOfPastMonths(period.date, kMonthsPerYear) : period.date;
}

namespace {

// The months from the month of first to that of last, at least one.
int monthsFromTo(const DateTime& first, const DateTime& last) {
  // Steps by each month's length from the first of first's month until past last's month. January
  // to March 2024 steps through January, February (29 days) and March, giving 3. A last before
  // first gives 0, which is raised to 1.
  int months = 0;
  for (DateTime m = first.firstOfMonth(); !(last.firstOfMonth() < m);
       m = m.addDays(daysInMonth(m.year(), m.month())))
    ++months;
  return std::max(months, 1);
}

CAppSettings loadSettings(const std::optional<std::string>& iniPath) {
  CAppSettings settings;
  if (iniPath) {
    // An --ini file is opened as given; otherwise the settings named "Pelnor" are opened in
    // programFolder.
    settings.ini.OpenFile(pathFromText(*iniPath));
  } else {
    settings.Open(programFolder(), "Pelnor");
  }
  // Marked read-only before Load, matching settings that the commands read and never write.
  settings.ini.setReadOnly(true);
  // Load needs a location; this one is dropped, and the commands' root comes from rootArg instead.
  DataLocation ignored(settings.ini.ProgramDir());
  settings.Load(readInstallationId(), ignored);
  return settings;
}

std::filesystem::path rootArg(const std::optional<std::string>& text) {
  return text ? pathFromText(*text) : programFolder();
}

OpenRetry retryArg(const CommonOptions& options) {
  OpenRetry retry;
  // One --wait value sets the limit for both month files and master files; without it the
  // OpenRetry defaults stay.
  if (const std::optional<int> limit = options.waitMs())
    retry.monthFileLimitMs = retry.masterFileLimitMs = *limit;
  return retry;
}

}  // namespace

CliEnvironment::CliEnvironment(const CommonOptions& options, std::optional<bool> answer)
    : settings(loadSettings(options.ini)),
      location(rootArg(options.root)),
      reporter(answer),
      storage{reporter, settings.deviceDefaults(), retryArg(options), true} {}

int usageError(const char* command, const std::string& why) {
  std::cerr << "pelnor-cli " << command << ": " << why << "\nRun 'pelnor-cli " << command
            << " --help' for the options.\n";
  return kUsageError;
}

int unansweredError(const char* command) {
  std::cerr << "pelnor-cli " << command
            << ": a question could not be asked (standard input is not a terminal, carries the data or "
               "is at its end); answer it with --yes or --no\n";
  return kUsageError;
}

bool loadRegistryWith(CliEnvironment& env, DeviceRegistry& registry, int32_t device, const char* command) {
  if (!registry.load(env.location.root(), env.storage)) return false;
  // A negative position means the device is not in the master.
  if (registry.positionOf(device) >= 0) return true;
  std::cerr << "pelnor-cli " << command << ": device " << device << " is not registered\n";
  return false;
}

std::optional<LoadedDevice> loadDevice(CliEnvironment& env, int32_t device, const DateTime& first,
                                       const DateTime& last, const char* command) {
  LoadedDevice loaded{DeviceRegistry(env.storage.defaults), {}};
  if (!loadRegistryWith(env, loaded.registry, device, command)) return std::nullopt;
  loaded.history = loadHistory(env, loaded.registry, device, first, last);
  return loaded;
}

DeviceHistory loadHistory(const CliEnvironment& env, const DeviceRegistry& registry, int32_t device,
                          const DateTime& first, const DateTime& last) {
  DeviceHistory history;
  // loadPastMonths counts back from last, so the month count from first decides the earliest month
  // loaded.
  history.loadPastMonths(device, last, monthsFromTo(first, last), env.historyEnv(registry));
  return history;
}

std::string ChosenDevices::customerName(int32_t device) const {
  DeviceRecord record;
  // An ID not found in the registry gives an empty name.
  return registry.find(device, record) ? record.customerName.str() : std::string();
}

std::optional<std::vector<int32_t>> deviceListArg(const std::string& text) {
  std::vector<int32_t> ids;
  // "all", blanks around it allowed, gives an empty list; chooseDevices fills that with every
  // registered device.
  if (trimBlanks(text) == "all") return ids;
  // Each comma ends one piece, and start may reach the text's size, so "3," leaves an empty last
  // piece that is refused. "3, 1,3" gives {1, 3} after sorting and removing duplicates.
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    const std::optional<int32_t> id = deviceIdArg(std::string(trimBlanks(text.substr(start, comma - start))));
    if (!id) return std::nullopt;
    ids.push_back(*id);
    start = comma + 1;
  }
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

std::optional<ChosenDevices> chooseDevices(CliEnvironment& env, const DeviceChoice& choice, const char* command) {
  // With both options given, --devices is used.
  const bool batch = !choice.devices.empty();
  if (!batch && choice.device.empty()) {
    usageError(command, "--device ID or --devices all|ID,ID,... is needed");
    return std::nullopt;
  }
  std::optional<std::vector<int32_t>> ids;
  if (batch) {
    ids = deviceListArg(choice.devices);
  } else if (const std::optional<int32_t> id = deviceIdArg(choice.device)) {
    ids = std::vector<int32_t>{*id};
  }
  if (!ids) {
    usageError(command, batch ? "--devices is all or device IDs (digits only) separated by commas"
                              : "--device is a device ID (digits only)");
    return std::nullopt;
  }
  ChosenDevices chosen{DeviceRegistry(env.storage.defaults), std::move(*ids), batch};
  if (!chosen.registry.load(env.location.root(), env.storage)) return std::nullopt;
  // An empty list after a successful parse comes only from "all".
  if (batch && chosen.ids.empty()) {
    for (int i = 0; i < chosen.registry.count(); ++i) chosen.ids.push_back(chosen.registry.deviceAt(i).deviceId);
    if (chosen.ids.empty()) {
      std::cerr << "pelnor-cli " << command << ": no device is registered in " << pathText(env.location.root())
                << '\n';
      return std::nullopt;
    }
  }
  // Every unknown ID is gathered so one message names them all, e.g. "devices not registered: 4,
  // 9".
  std::string unknown;
  for (int32_t id : chosen.ids) {
    if (chosen.registry.positionOf(id) < 0) unknown += (unknown.empty() ? "" : ", ") + std::to_string(id);
  }
  if (!unknown.empty()) {
    std::cerr << "pelnor-cli " << command << ": "
              << (batch ? "devices not registered: " + unknown : "device " + unknown + " is not registered")
              << '\n';
    return std::nullopt;
  }
  return chosen;
}

std::optional<OutputPlace> outputPlace(const ChosenDevices& devices, const OutputChoice& choice,
                                       const char* command) {
  if (choice.folder.empty()) {
    // Without a folder, a batch is allowed only when the file holds many devices; a single device
    // then needs the file option.
    if (devices.batch && !choice.fileTakesMany) {
      usageError(command, std::string(choice.folderOption) + " DIR is needed with --devices");
      return std::nullopt;
    }
    if (choice.file.empty()) {
      usageError(command, std::string(choice.fileOption) + " FILE or " + choice.folderOption + " DIR is needed");
      return std::nullopt;
    }
    return OutputPlace{choice.file, std::nullopt};
  }
  const std::string& folder = choice.folder;
  const std::filesystem::path path = pathFromText(folder);
  std::error_code error;
  // The creation error does not decide: is_directory does, so an existing folder passes, and the
  // error only adds its text to the message.
  std::filesystem::create_directories(path, error);
  if (!std::filesystem::is_directory(path)) {
    std::cerr << "pelnor-cli " << command << ": cannot make the folder " << folder
              << (error ? ": " + error.message() : std::string()) << '\n';
    return std::nullopt;
  }
  return OutputPlace{{}, path};
}

}  // namespace pelnor::cli

// What the data commands share: the program's settings (read, never written), the data
// root and a reporter on stderr.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/stderr_reporter.h"
#include "data/app_settings.h"
#include "data/data_location.h"
#include "data/device_history.h"
#include "data/period.h"
#include "data/storage_context.h"
#include "data/year_summary.h"

namespace pelnor::cli {

// The program's own data root: the folder of the running executable, or the user's own
// folder when that one is installed (ownDataRoot). Not made here: a command that only
// reads creates nothing.
std::filesystem::path programFolder();
// The companion that paints takes the root of the pelnor-cli that runs it, as if it were
// that program: called once at its start, before any command.
void actForProgramIn(const std::filesystem::path& folder);

class CliEnvironment {
 public:
  explicit CliEnvironment(const CommonOptions& options, std::optional<bool> answer = std::nullopt);

  HistoryEnv historyEnv(const DeviceRegistry& registry) const {
    return HistoryEnv{registry, location, storage, settings.pulseConstant};
  }

  CAppSettings settings;
  DataLocation location;
  StderrReporter reporter;
  StorageContext storage;
};

// A device ID written with digits only; empty otherwise.
std::optional<int32_t> deviceIdArg(const std::string& text);
// A date written YYYY-MM (a month, from its first day) or YYYY-MM-DD (a day).
struct DateArg {
  Period period = Period::Day;
  DateTime date;
};
std::optional<DateArg> dateArg(const std::string& text);
// --date with --kind: empty kind is the date's own (a day or a month); "month" and "year"
// take the month of any date (a year is the twelve months that end with it); "day" needs
// a day. Empty when they do not go together.
std::optional<DateArg> periodArg(const std::string& kind, const std::string& date);
// --kind day|month|year; empty for any other text.
std::optional<Period> periodOfKind(const std::string& kind);
DateTime firstMonthOf(const DateArg& period);

// Says why the arguments are wrong and where the command's options are told; returns
// kUsageError.
int usageError(const char* command, const std::string& why);

// A question was not answered (see StderrReporter::unanswered): says which options answer
// it; returns kUsageError.
int unansweredError(const char* command);

// Loads the root's device master into registry: false, having said why, when it cannot be
// read or the device is not registered in it.
bool loadRegistryWith(CliEnvironment& env, DeviceRegistry& registry, int32_t device, const char* command);

// The registry of the root and the months from first to last of a registered device.
struct LoadedDevice {
  DeviceRegistry registry;
  DeviceHistory history;
};
// Empty (with a message) when the master cannot be read or the device is not registered.
std::optional<LoadedDevice> loadDevice(CliEnvironment& env, int32_t device, const DateTime& first,
                                       const DateTime& last, const char* command);
// The months from first to last of a device of the registry.
DeviceHistory loadHistory(const CliEnvironment& env, const DeviceRegistry& registry, int32_t device,
                          const DateTime& first, const DateTime& last);

// The devices --device or --devices chooses, in ID order, and the registry they are in.
struct ChosenDevices {
  DeviceRegistry registry;
  std::vector<int32_t> ids;
  bool batch = false;  // chosen with --devices
  std::string customerName(int32_t device) const;
};
// The IDs of --devices: empty for "all"; nothing when the text is neither "all" nor IDs
// separated by commas.
std::optional<std::vector<int32_t>> deviceListArg(const std::string& text);
// Empty, having said why, when neither option is given, the list is not one, a device is
// not registered (all such named: a usage error) or the master cannot be read.
std::optional<ChosenDevices> chooseDevices(CliEnvironment& env, const DeviceChoice& choice, const char* command);

// Where the output of a command that takes a file or a folder goes: the folder (made when
// missing) when one is given; empty with the usage error's message when the choice of
// devices and of outputs do not go together (a batch into one file only where the file
// takes many devices). The options name them.
struct OutputChoice {
  const char* fileOption;
  const std::string& file;
  const char* folderOption;
  const std::string& folder;
  bool fileTakesMany = false;
};
struct OutputPlace {
  std::string file;
  std::optional<std::filesystem::path> folder;
};
std::optional<OutputPlace> outputPlace(const ChosenDevices& devices, const OutputChoice& choice,
                                       const char* command);

}  // namespace pelnor::cli

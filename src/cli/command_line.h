// pelnor-cli's command line: every command with its options, parsed by one parser that
// pelnor-cli and its painting companion share, so both agree on what is valid.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/commands.h"

namespace CLI {
class App;
}

namespace pelnor::cli {

// "-" for a file means standard input or standard output.
inline constexpr const char* kStandardStream = "-";

// The options every command takes.
struct CommonOptions {
  std::optional<std::string> root;  // empty: the program's own data root
  std::optional<std::string> ini;   // empty: Pelnor.INI in the program's own data root
  // How long to wait for a file another program holds; empty: each file's own limit.
  std::optional<int> waitSeconds;
  std::optional<int> waitMs() const {
    return waitSeconds ? std::optional<int>(*waitSeconds * 1000) : std::nullopt;
  }
};
// The longest --wait whose milliseconds an int holds: more than three weeks.
inline constexpr int kMostWaitSeconds = 2000000;

// --yes / --no: how the command's questions are answered; empty: asked on the terminal.
struct AnswerOptions {
  bool yes = false;
  bool no = false;
  std::optional<bool> answer() const {
    if (yes) return true;
    if (no) return false;
    return std::nullopt;
  }
};

struct DumpOptions {
  CommonOptions common;
  std::string kind;  // empty: told by the file
  bool aggregate = false;
  std::string file;
  std::string out = kStandardStream;
};

struct RestoreOptions {
  CommonOptions common;
  std::string json;
  std::string file;
};

struct ShowOptions {
  CommonOptions common;
  std::string device;
  std::string month;
  std::optional<std::string> months;  // empty: the months the window loads
};

struct StatusOptions {
  CommonOptions common;
  std::optional<std::string> month;  // empty: the newest month any device has a file for
  std::optional<std::string> today;  // empty: the system's date
  std::string format = "text";
  bool flagged = false;
  std::optional<std::string> failOn;
  bool noCache = false;
};

struct CollectOptions {
  CommonOptions common;
  AnswerOptions answers;
  bool quiet = false;
  std::string file;                 // import
  std::optional<std::string> port;  // receive
};

struct DemoOptions {
  CommonOptions common;
  int devices = 12;  // the dozen customers
};

// --device ID, or --devices all|ID,ID,... for a batch.
struct DeviceChoice {
  std::string device;
  std::string devices;
};

struct ExportCsvOptions {
  CommonOptions common;
  DeviceChoice devices;
  std::string date;
  std::string kind;
  std::string fiscalYear;  // --kind fiscal
  bool withDays = false;
  std::string view = "table";  // or "analysis": the half hours' demand as days × 48
  std::string out;
  std::string outDir;  // a file per device, named as the window names its exports
};

struct ExportXlsxOptions {
  CommonOptions common;
  DeviceChoice devices;
  std::string date;
  std::string kind;
  std::string from, to;    // several months
  std::string fiscalYear;  // --kind fiscal
  std::string out;
  std::string outDir;
};

struct ExportRawOptions {
  CommonOptions common;
  std::string device;
  std::string month;
  std::string out;
};

struct CopyOptions {
  CommonOptions common;
  AnswerOptions answers;
  std::string device;
  std::string to;
};

struct AnalyzeOptions {
  CommonOptions common;
  std::string device;
  std::string date;
  std::string kind;  // empty: the date's own (a day is analysed as its month)
  int top = 10;
  std::string format = "text";
};

struct TargetOptions {
  CommonOptions common;
  std::string device;
  std::optional<std::string> set;  // the target in kW, as typed
  bool clear = false;
};

// tariff set: each device field as typed, changed only when given; the root's rates as
// MONTH=YEN or YEAR=YEN lists, an empty YEN removing the entry.
struct TariffSetOptions {
  CommonOptions common;
  std::optional<std::string> device;
  std::optional<std::string> contractKind, contractKw, basicRate, powerFactor, energyRate, summerRate;
  bool clear = false;
  std::vector<std::string> fuelAdjustments;
  std::vector<std::string> levies;
};

struct TariffShowOptions {
  CommonOptions common;
  std::optional<std::string> device;  // empty: only the root's rates
  std::string format = "text";
};

struct EnergyFactorsOptions {
  CommonOptions common;
  std::optional<std::string> heat;  // GJ per 1,000 kWh; empty: back to the default
  std::optional<std::string> co2;   // t-CO2 per kWh; empty: none
  std::string format = "text";
};

struct CostOptions {
  CommonOptions common;
  std::string device;
  std::string date;
  std::string kind = "month";
  std::string format = "text";
  std::optional<std::string> cap;  // a demand in kW, as typed
};

struct RenderOptions {
  CommonOptions common;
  DeviceChoice devices;
  std::string date;
  std::string kind;
  std::string view;
  std::string size = "1600x1000";
  std::string out;
  std::string outDir;  // a picture per device, named by its ID, customer and period
};

struct PrintOptions {
  CommonOptions common;
  DeviceChoice devices;
  std::string kind;
  std::string from;
  std::string to;
  bool report = false;
  std::string view = "graph";
  std::string pdf;     // one document, the devices in ID order
  std::string pdfDir;  // a document per device, named by its ID, customer and period
};

class CommandLine {
 public:
  CommandLine();
  ~CommandLine();
  CommandLine(const CommandLine&) = delete;
  CommandLine& operator=(const CommandLine&) = delete;

  // Parses the arguments after the program's name. Returns the exit code when the run
  // ends here: 0 after --help or --version, kUsageError after a wrong argument (named on
  // stderr). Otherwise command() names the chosen command ("tariff set" for one of a
  // command's own commands) and its options are filled.
  std::optional<int> parse(const Args& args);
  const std::string& command() const { return command_; }

  DumpOptions dump;
  RestoreOptions restore;
  ShowOptions show;
  StatusOptions status;
  CollectOptions import;
  CollectOptions receive;
  DemoOptions demo;
  ExportCsvOptions exportCsv;
  ExportXlsxOptions exportXlsx;
  ExportRawOptions exportRaw;
  CopyOptions copy;
  TargetOptions target;
  EnergyFactorsOptions energyFactors;
  AnalyzeOptions analyze;
  TariffSetOptions tariffSet;
  TariffShowOptions tariffShow;
  CostOptions cost;
  RenderOptions render;
  PrintOptions print;

 private:
  std::unique_ptr<CLI::App> app_;
  std::string command_;
};

}  // namespace pelnor::cli

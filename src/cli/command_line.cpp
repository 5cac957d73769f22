/*
 * Builds pelnor-cli's command line with CLI11: each add function registers one command and binds
 * its options to a field of an options struct that CommandLine holds, so parsing fills those
 * structs in place. The constructor registers every command once, and parse then checks the first
 * word, hands the words to CLI11 and records the chosen command path in command_. Several options
 * are added through callbacks that capture references to these fields, so the structs must outlive
 * the CLI::App that app_ owns. A caller constructs CommandLine, calls parse, and reads the chosen
 * command and its options struct only when parse returns no exit code.
 */
#include "cli/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <iostream>

#include "cli/cli_environment.h"
#include "data/demo_customers.h"
#include "data/path_text.h"

namespace pelnor::cli {

namespace {

// Used as the application name, in the version text and as the prefix of every parse error
// message.
constexpr const char* kProgram = "pelnor-cli";

// Kept as given, so that a command can tell an option left out from one given empty.
CLI::Option* addOptionalText(CLI::App& command, const std::string& name, std::optional<std::string>& target,
                             const std::string& description, const char* typeName) {
  // The callback runs only when the option appears, so the optional stays empty when it is left
  // out and holds "" when it is given empty; target is captured by reference and must outlive the
  // app.
  return command
      .add_option_function<std::string>(
          name, [&target](const std::string& value) { target = value; }, description)
      ->type_name(typeName);
}

// Where an installed program keeps each user's data, as the user would look for it.
// And what a port number names.
#ifdef _WIN32
constexpr const char* kUserDataText = "%LOCALAPPDATA%\\Pelnor";
// These texts only feed help descriptions; the Windows form names the port directly, while the
// other form lists the device paths a port number can stand for.
constexpr const char* kPortsText = "COMn is the Windows port COMn";
#else
constexpr const char* kUserDataText = "$XDG_DATA_HOME/Pelnor, by default ~/.local/share/Pelnor";
constexpr const char* kPortsText =
    "COMn is the device of [SerialPorts] COMn in the settings file (left empty: not set), else /dev/ttyS0-3, "
    "/dev/ttyUSB0-7, /dev/ttyACM0-7";
#endif

// Every command gets --root, --ini and --wait through this, so each CommonOptions is filled the
// same way.
void addCommon(CLI::App& command, CommonOptions& options) {
  // Worked out when the parser is built, so the help text shows the real folder of this
  // installation rather than a placeholder.
  const std::string ownRoot = pathText(programFolder());
  addOptionalText(command, "--root", options.root,
                  "the data root (default: the program's own data root: the folder of pelnor-cli when it "
                  "is not installed and can be written, else " +
                      std::string(kUserDataText) + "; here " + ownRoot + ")",
                  "DIR");
  addOptionalText(command, "--ini", options.ini,
                  "the settings file, read and never written (default: Pelnor.INI in the program's own "
                  "data root, here " +
                      pathText(programFolder() / "Pelnor.INI") + ")",
                  "FILE");
  // A callback leaves waitSeconds untouched unless --wait is given, so the per-file defaults
  // apply; a value outside 0..kMostWaitSeconds is rejected as a parse error.
  command
      .add_option_function<int>(
          "--wait", [&options](int seconds) { options.waitSeconds = seconds; },
          "how many seconds to wait for a file or lock that another program holds, 0 to fail at once "
          "(default: 60 for the device master, 180 for a device's months, 60 for the file of import)")
      ->check(CLI::Range(0, kMostWaitSeconds))
      ->type_name("SECONDS");
}

void addAnswers(CLI::App& command, AnswerOptions& options) {
  CLI::Option* yes = command.add_flag("--yes", options.yes, "answer every question Yes");
  CLI::Option* no = command.add_flag("--no", options.no, "answer every question No");
  // Giving both --yes and --no is a parse error rather than a silent choice.
  yes->excludes(no);
}

void addDevice(CLI::App& command, std::string& device) {
  // Required, so a command that uses this never runs with an empty device text.
  command.add_option("--device", device, "the device ID")->required()->type_name("ID");
}

// --device or --devices; the command says when neither is given.
void addDeviceChoice(CLI::App& command, DeviceChoice& choice) {
  // Neither option is required here; the commands check that one of them was given and report it
  // themselves.
  CLI::Option* one = command.add_option("--device", choice.device, "the device ID")->type_name("ID");
  CLI::Option* many = command
                          .add_option("--devices", choice.devices,
                                      "instead of --device: all registered devices, or device IDs separated "
                                      "by commas, taken in ID order")
                          ->type_name("all|ID,ID,...");
  // Giving both --device and --devices is a parse error.
  one->excludes(many);
}

void addDate(CLI::App& command, std::string& date) {
  command.add_option("--date", date, "a month (YYYY-MM) or a day (YYYY-MM-DD)")
      ->required()
      ->type_name("YYYY-MM[-DD]");
}

// Only day, month or year pass; an empty kind lets the command decide the period from the form of
// --date.
void addPeriodKind(CLI::App& command, std::string& kind) {
  command
      .add_option("--kind", kind,
                  "a day, a month, or the year of twelve months that ends with the month (default: told by --date)")
      ->check(CLI::IsMember({"day", "month", "year"}))
      ->type_name("day|month|year");
}

// The date of an export, which a fiscal year or a range of months does without.
void addExportDate(CLI::App& command, std::string& date) {
  // Not required, unlike addDate, because --kind fiscal and --from/--to run without a date;
  // workbookRequest and runExportCsv reject the wrong combinations.
  command.add_option("--date", date, "a month (YYYY-MM) or a day (YYYY-MM-DD); not with --kind fiscal")
      ->type_name("YYYY-MM[-DD]");
}

void addExportKind(CLI::App& command, std::string& kind, std::string& fiscalYear) {
  command
      .add_option("--kind", kind,
                  "a day, a month, the year of twelve months that ends with the month, or a fiscal year "
                  "(April to March: each month's energy in kWh, GJ and crude-oil kL, and CO2 when a factor "
                  "is entered) (default: told by --date)")
      ->check(CLI::IsMember({"day", "month", "year", "fiscal"}))
      ->type_name("day|month|year|fiscal");
  // CLI11 does not tie --year to --kind fiscal; runExportCsv and workbookRequest reject --year
  // given with any other kind.
  command.add_option("--year", fiscalYear, "with --kind fiscal: the fiscal year, from April of YYYY")
      ->type_name("YYYY");
}

void addOut(CLI::App& command, std::string& out, const char* what) {
  // Required, and "-" sends the output to standard output instead of a file.
  command.add_option("--out", out, std::string(what) + "; - is standard output")->required()->type_name("FILE");
}

// A file, or a folder that takes a file per device (made when missing); one of them.
void addOutOrFolder(CLI::App& command, const char* fileOption, std::string& file, const std::string& fileWhat,
                    const char* folderOption, std::string& folder, const std::string& folderWhat) {
  // Neither option is required; outputPlace decides which one is needed, for example the folder
  // when several devices are chosen.
  CLI::Option* one = command.add_option(fileOption, file, fileWhat + "; - is standard output")->type_name("FILE");
  CLI::Option* many = command.add_option(folderOption, folder, folderWhat)->type_name("DIR");
  // Giving both the file and the folder option is a parse error.
  one->excludes(many);
}

// The output of a command that prints tables.
void addTablesFormat(CLI::App& command, std::string& format) {
  // capture_default_str shows the field's starting value in the help as the default.
  command.add_option("--format", format, "aligned text (UTF-8), CSV (cp932, a table after another) or JSON")
      ->capture_default_str()
      ->check(CLI::IsMember({"text", "csv", "json"}))
      ->type_name("text|csv|json");
}

// Each command gets a footer pointing back to the top-level help; the returned reference belongs
// to app, which owns the subcommand.
CLI::App& addCommand(CLI::App& app, const char* name, const std::string& description) {
  CLI::App& command = *app.add_subcommand(name, description);
  command.footer(std::string("Run 'pelnor-cli --help' for the other commands."));
  return command;
}

void addDump(CLI::App& app, DumpOptions& o) {
  CLI::App& c =
      addCommand(app, "dump",
                 "print a device master file (MCDATA.MST), a month file (D*.dmd) or the root's own settings "
                 "(PELNOR_ROOT.INI) as JSON");
  addCommon(c, o.common);
  // A positional argument, so the file name comes without an option name.
  c.add_option("FILE", o.file, "the file to print")->required();
  c.add_option("--kind", o.kind, "the kind of the file (default: told by its signature or name)")
      ->check(CLI::IsMember({"master", "month", "settings"}))
      ->type_name("master|month|settings");
  c.add_flag("--aggregate", o.aggregate,
             "add the half-hour slots and statistics computed with the pulse constant (month files)");
  // The starting value of o.out is shown as the default in the help.
  c.add_option("--out", o.out, "where the JSON goes; - is standard output")
      ->capture_default_str()
      ->type_name("FILE");
}

void addRestore(CLI::App& app, RestoreOptions& o) {
  CLI::App& c =
      addCommand(app, "restore",
                 "write a device master file, a month file or the root's own settings from JSON as dump "
                 "prints it");
  addCommon(c, o.common);
  // The positional arguments are taken in the order added: the JSON source first, then the file to
  // write.
  c.add_option("JSON", o.json, "the JSON to read; - is standard input")->required();
  c.add_option("FILE", o.file, "the file to write")->required();
}

void addShow(CLI::App& app, ShowOptions& o) {
  CLI::App& c = addCommand(app, "show",
                           "load a month and the months before it as the past-data display does and print the "
                           "period, each month's statistics and the scales chosen for it");
  addCommon(c, o.common);
  addDevice(c, o.device);
  c.add_option("--month", o.month, "the last month to load")->required()->type_name("YYYY-MM");
  // Kept as text so that leaving it out is distinguishable; the range 1 to 99 is checked by the
  // command, not by CLI11.
  addOptionalText(c, "--months", o.months,
                  "how many months to load, 1 to 99 (default: the number the window loads, from the "
                  "settings file)",
                  "N");
}

void addStatus(CLI::App& app, StatusOptions& o) {
  CLI::App& c = addCommand(app, "status",
                           "list every registered device with its figures of a month and its marks (新記録 "
                           "new-record, 契約超過 over-contract, 未収集 not-collected, 破損 damaged), as the "
                           "window's device overview does");
  addCommon(c, o.common);
  // Left empty when absent, so the command picks the newest month any device has.
  addOptionalText(c, "--month", o.month, "the month (default: the newest month any device has a month file for)",
                  "YYYY-MM");
  c.add_option("--format", o.format, "aligned text (UTF-8), CSV (cp932, as the exports) or JSON")
      ->capture_default_str()
      ->check(CLI::IsMember({"text", "csv", "json"}))
      ->type_name("text|csv|json");
  c.add_flag("--flagged", o.flagged, "only the devices that carry a mark");
  addOptionalText(c, "--fail-on", o.failOn,
                  "exit 3 when a device carries one of these marks, separated by commas (new-record, "
                  "over-contract, not-collected, damaged, or their Japanese names)",
                  "MARKS");
  // A flag only; the status command decides what skipping the digests means.
  c.add_flag("--no-cache", o.noCache,
             "read every month file, neither using nor writing the digests kept in the user's cache folder");
  addOptionalText(c, "--today", o.today,
                  "the day that the not-collected limit ([Overview] NotCollectedDays, 35 days) counts back from "
                  "(default: today)",
                  "YYYY-MM-DD");
}

// Shared by import and receive: the common options, --yes/--no and --quiet, each bound to the
// CollectOptions passed in.
void addCollect(CLI::App& c, CollectOptions& o) {
  addCommon(c, o.common);
  addAnswers(c, o.answers);
  c.add_flag("--quiet", o.quiet, "print only problems and the result, not every step and received line");
}

void addImport(CLI::App& app, CollectOptions& o) {
  CLI::App& c = addCommand(app, "import",
                           "collect a device's readings from a text file of the same content as the serial "
                           "line; exits 1 when the reception ends with a problem");
  addCollect(c, o);
  // Required, and "-" reads standard input, in which case the questions must be answered through
  // --yes or --no.
  c.add_option("FILE", o.file, "the text to read; - is standard input (then answer with --yes or --no)")
      ->required();
}

void addReceive(CLI::App& app, CollectOptions& o) {
  CLI::App& c = addCommand(
      app, "receive",
      "collect from the serial port with the communication settings of the root's device master; " +
          std::string(kPortsText) +
          "; with [Maintenance] NoneRS=1 a simulated device sends two days of readings; exits 1 when the "
          "reception ends with a problem");
  addCollect(c, o);
  // Optional text, so an absent --port leaves the device master's port in use.
  addOptionalText(c, "--port", o.port, "the port number COMn to use (default: the device master's)", "N");
}

void addDemo(CLI::App& app, DemoOptions& o) {
  CLI::App& c = addCommand(app, "demo",
                           "write demonstration data into a root without devices: a dozen customers of varied "
                           "kinds, devices 100 to 111, with their readings up to yesterday (device 100 an office "
                           "building with the current month and the three before it)");
  addCommon(c, o.common);
  // Rejected outside 1..kMostDemoDevices at parse time; the starting value of o.devices is shown
  // as the default.
  c.add_option("--devices", o.devices,
               "how many customers: the dozen first, then the same kinds in turn at other sizes; IDs from 100 "
               "on, after 19999 from 0")
      ->check(CLI::Range(1, kMostDemoDevices))
      ->capture_default_str()
      ->type_name("N");
}

void addExportCsv(CLI::App& app, ExportCsvOptions& o) {
  CLI::App& c =
      addCommand(app, "export-csv",
                 "write a day's, a month's or a year's table, or a fiscal year's energy, as CSV (cp932)");
  addCommon(c, o.common);
  addDeviceChoice(c, o.devices);
  addExportDate(c, o.date);
  addExportKind(c, o.kind, o.fiscalYear);
  c.add_flag("--with-days", o.withDays, "for a month, add the table of each of its days");
  // Only table or analysis pass; with analysis, runExportCsv writes heat maps and --with-days has
  // no effect.
  c.add_option("--view", o.view,
               "the table's values, or the analysis' heat map: the demand [kW] of every half hour, a line "
               "per day of the month or year (a day: its month) and a column per half hour")
      ->capture_default_str()
      ->check(CLI::IsMember({"table", "analysis"}))
      ->type_name("table|analysis");
  addOutOrFolder(c, "--out", o.out, "the file to write", "--out-dir", o.outDir,
                 "instead of --out: the folder that takes a file per device, named as the window names "
                 "its CSV files (needed with --devices)");
}

void addExportXlsx(CLI::App& app, ExportXlsxOptions& o) {
  CLI::App& c =
      addCommand(app, "export-xlsx",
                 "write an Excel workbook of a day, a month, several months, a year or a fiscal year: "
                 "概要, then each month's table with its charts and its half hours under a colour "
                 "scale, 年別 for a year, and the energy of each fiscal year it covers");
  addCommon(c, o.common);
  addDeviceChoice(c, o.devices);
  addExportDate(c, o.date);
  addExportKind(c, o.kind, o.fiscalYear);
  CLI::Option* from =
      c.add_option("--from", o.from, "instead of --date: the first of several months")->type_name("YYYY-MM");
  CLI::Option* to = c.add_option("--to", o.to, "with --from: the last of the months")->type_name("YYYY-MM");
  // --from and --to must come together; CLI11 rejects either one alone before workbookRequest
  // checks their order.
  from->needs(to);
  to->needs(from);
  addOutOrFolder(c, "--out", o.out, "the workbook to write", "--out-dir", o.outDir,
                 "instead of --out: the folder that takes a workbook per device, named as the window names "
                 "its Excel files (needed with --devices)");
}

void addExportRaw(CLI::App& app, ExportRawOptions& o) {
  CLI::App& c = addCommand(app, "export-raw", "write a month's readings as the raw text the device sends");
  addCommon(c, o.common);
  addDevice(c, o.device);
  c.add_option("--month", o.month, "the month")->required()->type_name("YYYY-MM");
  addOut(c, o.out, "the file to write");
}

void addCopy(CLI::App& app, CopyOptions& o) {
  CLI::App& c = addCommand(app, "copy", "copy a device's master entry and months into another data root");
  addCommon(c, o.common);
  addAnswers(c, o.answers);
  addDevice(c, o.device);
  c.add_option("--to", o.to, "the data root to copy into")->required()->type_name("DIR");
}

void addEnergyFactors(CLI::App& app, EnergyFactorsOptions& o) {
  CLI::App& c = addCommand(app, "energy-factors",
                           "show or set the factors of the fiscal year's energy (export-csv and export-xlsx "
                           "--kind fiscal), kept in the data root's PELNOR_ROOT.INI");
  addCommon(c, o.common);
  addOptionalText(
      c, "--heat-factor", o.heat,
      "GJ per 1,000 kWh of electricity bought, a number above 0; an empty one (--heat-factor \"\") "
      "goes back to 8.64",
      "GJ");
  addOptionalText(c, "--co2-factor", o.co2,
                  "the emission factor in t-CO2 per kWh, a number above 0; an empty one removes it", "T");
  c.add_option("--format", o.format, "lines of text (UTF-8) or JSON")
      ->capture_default_str()
      ->check(CLI::IsMember({"text", "json"}))
      ->type_name("text|json");
}

void addAnalyze(CLI::App& app, AnalyzeOptions& o) {
  CLI::App& c =
      addCommand(app, "analyze",
                 "print the analysis of a device's month or year (a day: its month): the highest half "
                 "hours (上位ピーク), each day or month above the target demand and the contract with "
                 "its load factor (超過回数), and the same period a year earlier (前年比)");
  addCommon(c, o.common);
  addDevice(c, o.device);
  addDate(c, o.date);
  addPeriodKind(c, o.kind);
  // From 1 to 100 half hours; any other count is a parse error.
  c.add_option("--top", o.top, "how many of the highest half hours to list")
      ->capture_default_str()
      ->check(CLI::Range(1, 100))
      ->type_name("N");
  addTablesFormat(c, o.format);
}

void addTarget(CLI::App& app, TargetOptions& o) {
  CLI::App& c =
      addCommand(app, "target",
                 "show, set or clear a device's target demand (目標デマンド), kept in the data root's "
                 "PELNOR_ROOT.INI; shown as a number of kW, nothing when none is set");
  addCommon(c, o.common);
  addDevice(c, o.device);
  // The returned option lets --clear exclude --set, so a single run cannot both set and clear the
  // target.
  CLI::Option* set = addOptionalText(c, "--set", o.set, "the target demand in kW, a number above 0", "KW");
  c.add_flag("--clear", o.clear, "remove the device's target")->excludes(set);
}

void addTariffSet(CLI::App& tariff, TariffSetOptions& o) {
  CLI::App& c = addCommand(tariff, "set",
                           "change a device's tariff (only the fields given; a device without one starts as "
                           "actual, power factor 100, rates 0) and the root's fuel adjustments and levies");
  addCommon(c, o.common);
  // Optional, because fuel adjustments and levies belong to the root and can be changed without a
  // device.
  CLI::Option* device = addOptionalText(c, "--device", o.device, "the device whose tariff changes", "ID");
  const std::vector<CLI::Option*> fields{
      addOptionalText(c, "--contract-kind", o.contractKind,
                      "実量制 (actual: the highest demand of the month and the eleven before it) or 協議制 "
                      "(agreed: the contract demand of --contract-kw)",
                      "actual|agreed"),
      addOptionalText(c, "--contract-kw", o.contractKw, "the agreed contract demand in kW, a number above 0",
                      "KW"),
      addOptionalText(c, "--basic-rate", o.basicRate, "基本料金単価, yen per kW and month", "YEN"),
      addOptionalText(c, "--power-factor", o.powerFactor, "力率 in %, above 0 and at most 100", "PCT"),
      addOptionalText(c, "--energy-rate", o.energyRate, "電力量料金単価, yen per kWh", "YEN"),
      addOptionalText(c, "--summer-rate", o.summerRate,
                      "the energy rate of July to September, yen per kWh; an empty one "
                      "(--summer-rate \"\") removes it",
                      "YEN")};
  CLI::Option* clear = c.add_flag("--clear", o.clear, "remove the device's tariff");
  // --clear without --device is a parse error.
  clear->needs(device);
  // Each device field needs --device and cannot be combined with --clear; --fuel-adjustment and
  // --levy are added after this loop and are bound by neither rule.
  for (CLI::Option* field : fields) field->needs(device)->excludes(clear);
  c.add_option("--fuel-adjustment", o.fuelAdjustments,
               "燃料費調整単価 of months, yen per kWh, may be negative, separated by commas; an empty YEN "
               "(2026-09=) removes the month's")
      ->type_name("YYYY-MM=YEN,...");
  c.add_option("--levy", o.levies,
               "再エネ賦課金単価 of levy years (May to the next April), yen per kWh, separated by commas; an "
               "empty YEN (2026=) removes the year's")
      ->type_name("YYYY=YEN,...");
}

void addTariffShow(CLI::App& tariff, TariffShowOptions& o) {
  CLI::App& c =
      addCommand(tariff, "show", "print the root's fuel adjustments and levies, and a device's tariff");
  addCommon(c, o.common);
  addOptionalText(c, "--device", o.device, "the device whose tariff to print too", "ID");
  c.add_option("--format", o.format, "lines of text (UTF-8) or JSON")
      ->capture_default_str()
      ->check(CLI::IsMember({"text", "json"}))
      ->type_name("text|json");
}

void addTariff(CLI::App& app, TariffSetOptions& set, TariffShowOptions& show) {
  CLI::App& c =
      addCommand(app, "tariff",
                 "set or show the tariff a cost estimate takes, kept in the data root's "
                 "PELNOR_ROOT.INI: a device's contract and rates, the fuel adjustment of each month and "
                 "the levy of each year");
  // Exactly one of set or show must follow tariff; tariff alone is a parse error.
  c.require_subcommand(1);
  addTariffSet(c, set);
  addTariffShow(c, show);
}

void addCost(CLI::App& app, CostOptions& o) {
  CLI::App& c =
      addCommand(app, "cost",
                 "estimate a device's bill (料金試算) of a month or of the twelve months that end with "
                 "it from its tariff: contract demand, basic and energy charges, fuel adjustment "
                 "and levy; an estimate, a real bill may differ");
  addCommon(c, o.common);
  addDevice(c, o.device);
  c.add_option("--date", o.date, "the month")->required()->type_name("YYYY-MM");
  // Only month or year pass; the starting value of o.kind is shown as the default.
  c.add_option("--kind", o.kind, "the month, or the twelve months that end with it")
      ->capture_default_str()
      ->check(CLI::IsMember({"month", "year"}))
      ->type_name("month|year");
  addTablesFormat(c, o.format);
  // Optional text, so runCost can tell an absent cap from an invalid one and parse it with
  // parseDemandKw.
  addOptionalText(c, "--cap", o.cap,
                  "add the next twelve months' contract and basic charge if last year's peaks came again, "
                  "as they were and kept at most at this demand in kW, and the half hours above it",
                  "KW");
}

void addRender(CLI::App& app, RenderOptions& o) {
  CLI::App& c = addCommand(
      app, "render", "paint the sheet, graph, report or analysis of a day, a month or a year into a PNG");
  addCommon(c, o.common);
  addDeviceChoice(c, o.devices);
  addDate(c, o.date);
  addPeriodKind(c, o.kind);
  c.add_option("--view", o.view, "the view to paint")
      ->required()
      ->check(CLI::IsMember({"sheet", "graph", "report", "analysis"}))
      ->type_name("sheet|graph|report|analysis");
  // Kept as text in WxH form; the render command reads it.
  c.add_option("--size", o.size, "the picture's size in pixels")->capture_default_str()->type_name("WxH");
  addOutOrFolder(c, "--out", o.out, "the PNG file to write", "--out-dir", o.outDir,
                 "instead of --out: the folder that takes a PNG per device, named by device ID, customer "
                 "name and period (needed with --devices)");
}

void addPrint(CLI::App& app, PrintOptions& o) {
  CLI::App& c = addCommand(app, "print", "print the pages of days, months or years into a PDF (A4)");
  addCommon(c, o.common);
  addDeviceChoice(c, o.devices);
  c.add_option("--kind", o.kind, "a page per day, per month, or per year ending with each month")
      ->required()
      ->check(CLI::IsMember({"day", "month", "year"}))
      ->type_name("day|month|year");
  // Both ends are required and typed only as DATE, since day or month form depends on --kind.
  c.add_option("--from", o.from, "the first day or month")->required()->type_name("DATE");
  c.add_option("--to", o.to, "the last day or month")->required()->type_name("DATE");
  // A shortcut for --view report; how the two combine is decided by the print command.
  c.add_flag("--report", o.report,
             "monthly pages as the report (with --kind month); the same as --view report");
  c.add_option("--view", o.view,
               "what a page shows: the table above the graph, the report (with --kind month), or the "
               "analysis (a page per month or year; days print their months)")
      ->capture_default_str()
      ->check(CLI::IsMember({"graph", "report", "analysis"}))
      ->type_name("graph|report|analysis");
  // With --devices, a single --pdf holds every device's pages in ID order, while --pdf-dir gets
  // one file per device.
  addOutOrFolder(c, "--pdf", o.pdf, "the PDF file to write, with --devices every device's pages in ID order",
                 "--pdf-dir", o.pdfDir,
                 "instead of --pdf: the folder that takes a PDF per device, named by device ID, customer name "
                 "and period, as 00100_NAME_2024年04月.pdf");
}

// The chosen command and the command of its own chosen after it: "tariff set".
std::string chosenCommand(const CLI::App& app) {
  // Follows the first chosen subcommand at each level, so "tariff set" gives "tariff set", and
  // nothing chosen yet gives "".
  std::string name;
  for (const CLI::App* chosen = &app; !chosen->get_subcommands().empty();) {
    chosen = chosen->get_subcommands().front();
    name += (name.empty() ? "" : " ") + chosen->get_name();
  }
  return name;
}

}  // namespace

// The add functions bind options to this object's own option structs, which are already built when
// the body runs.
CommandLine::CommandLine() : app_(std::make_unique<CLI::App>("Pelnor's data without a window.", kProgram)) {
  CLI::App& app = *app_;
  // --version prints the program name and the version text compiled in.
  app.set_version_flag("--version", std::string(kProgram) + " " + PELNOR_VERSION_TEXT);
  // Exactly one command must be given; the program alone is a parse error.
  app.require_subcommand(1);
  app.footer("Run 'pelnor-cli COMMAND --help' for a command's options.");
  addDump(app, dump);
  addRestore(app, restore);
  addShow(app, show);
  addStatus(app, status);
  addImport(app, import);
  addReceive(app, receive);
  addDemo(app, demo);
  addExportCsv(app, exportCsv);
  addExportXlsx(app, exportXlsx);
  addExportRaw(app, exportRaw);
  addCopy(app, copy);
  addTarget(app, target);
  addAnalyze(app, analyze);
  addEnergyFactors(app, energyFactors);
  addTariff(app, tariffSet, tariffShow);
  addCost(app, cost);
  addRender(app, render);
  // The commands appear in the help in the order they are added here.
  addPrint(app, print);
}

// Defined here, where CLI::App is a complete type, so the unique_ptr can destroy it.
CommandLine::~CommandLine() = default;

std::optional<int> CommandLine::parse(const Args& args) {
  // A first word that is not an option and names no command gets its own message and kUsageError;
  // words starting with '-', such as --help, go straight to CLI11.
  if (!args.empty() && !args[0].empty() && args[0][0] != '-') {
    const auto known = app_->get_subcommands([&](CLI::App* c) { return c->get_name() == args[0]; });
    if (known.empty()) {
      std::cerr << kProgram << ": unknown command '" << args[0] << "'\nRun 'pelnor-cli --help' for the commands.\n";
      return kUsageError;
    }
  }
  std::vector<std::string> reversed(args.rbegin(), args.rend());  // the parser takes them last first
  try {
    // CLI11 fills the bound fields and runs the option callbacks as it parses.
    app_->parse(reversed);
  } catch (const CLI::Success& e) {  // --help, --version
    // --help and --version arrive as CLI::Success; exit prints their text and returns its exit
    // code, which parse hands back so the caller stops.
    return app_->exit(e);
  } catch (const CLI::ParseError& e) {
    // Names the command reached before the error, so a bad option of tariff set is reported as
    // "pelnor-cli tariff set: ..." with that command's help hint.
    const std::string chosen = chosenCommand(*app_);
    const std::string name = chosen.empty() ? std::string(kProgram) : kProgram + (" " + chosen);
    std::cerr << name << ": " << e.what() << "\nRun '" << name << " --help' for the options.\n";
    return kUsageError;
  }
  // No exit code means the caller should run the command recorded here, with the options already
  // filled in.
  command_ = chosenCommand(*app_);
  return std::nullopt;
}

}  // namespace pelnor::cli

// pelnor-cli: the data core without a window, for inspecting, repairing and collecting.
#include "cli/command_line.h"
#include "cli/commands.h"
#include "data/system.h"

int main(int argc, char** argv) {
  using namespace pelnor::cli;
  const Args args = pelnor::commandLineArguments(argc, argv);
  CommandLine line;
  // When parsing alone ends the run, its value is the exit code.
  if (std::optional<int> ended = line.parse(args)) return *ended;
  const std::string& command = line.command();
  // Each command listed here runs in this process with its own parsed options, and its result is
  // the exit code; any other command that parsed goes to the companion.
  if (command == "dump") return runDump(line.dump);
  if (command == "restore") return runRestore(line.restore);
  if (command == "show") return runShow(line.show);
  if (command == "status") return runStatus(line.status);
  if (command == "import") return runImport(line.import);
  if (command == "receive") return runReceive(line.receive);
  if (command == "demo") return runDemo(line.demo);
  if (command == "export-csv") return runExportCsv(line.exportCsv);
  if (command == "export-xlsx") return runExportXlsx(line.exportXlsx);
  if (command == "export-raw") return runExportRaw(line.exportRaw);
  if (command == "copy") return runCopy(line.copy);
  if (command == "energy-factors") return runEnergyFactors(line.energyFactors);
  if (command == "target") return runTarget(line.target);
  if (command == "analyze") return runAnalyze(line.analyze);
  // Subcommands come back as one string with a space, such as "tariff set".
  if (command == "tariff set") return runTariffSet(line.tariffSet);
  if (command == "tariff show") return runTariffShow(line.tariffShow);
  if (command == "cost") return runCost(line.cost);
  // Checked here already; the companion parses them again with the same parser.
  return runInCompanion(command, Args(args.begin() + 1, args.end()));
}

// The subcommands of pelnor-cli. Each takes its parsed options and returns the process
// exit code.
#pragma once

#include <string>
#include <vector>

namespace pelnor::cli {

using Args = std::vector<std::string>;

struct CommonOptions;
struct DumpOptions;
struct RestoreOptions;
struct ShowOptions;
struct StatusOptions;
struct CollectOptions;
struct DemoOptions;
struct ExportCsvOptions;
struct ExportXlsxOptions;
struct ExportRawOptions;
struct CopyOptions;
struct TargetOptions;
struct EnergyFactorsOptions;
struct AnalyzeOptions;
struct TariffSetOptions;
struct TariffShowOptions;
struct CostOptions;
struct RenderOptions;
struct PrintOptions;

int runDump(const DumpOptions& options);
int runRestore(const RestoreOptions& options);
int runShow(const ShowOptions& options);
int runStatus(const StatusOptions& options);
int runImport(const CollectOptions& options);
int runReceive(const CollectOptions& options);
int runDemo(const DemoOptions& options);
int runExportCsv(const ExportCsvOptions& options);
int runExportXlsx(const ExportXlsxOptions& options);
int runExportRaw(const ExportRawOptions& options);
int runCopy(const CopyOptions& options);
int runEnergyFactors(const EnergyFactorsOptions& options);
int runTarget(const TargetOptions& options);
int runAnalyze(const AnalyzeOptions& options);
int runTariffSet(const TariffSetOptions& options);
int runTariffShow(const TariffShowOptions& options);
int runCost(const CostOptions& options);

// render and print, which paint: pelnor-cli runs them in its companion program, which
// holds these two.
int runInCompanion(const std::string& command, const Args& args);
int runRender(const RenderOptions& options);
int runPrint(const PrintOptions& options);

// Exit code for wrong usage.
constexpr int kUsageError = 2;
// Exit code of status when a row carries a mark named by --fail-on.
constexpr int kMarksFound = 3;

}  // namespace pelnor::cli

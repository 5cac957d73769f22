// render and print: the views painted offscreen as the window paints them, into a PNG or
// into the pages of a PDF, for one device or a batch. The only commands that need Qt.
#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <iostream>
#include <memory>
#include <optional>

#include "cli/cli_environment.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/document_output.h"
#include "cli/gui_application.h"
#include "cli/output_target.h"
#include "data/device_file_name.h"
#include "data/path_text.h"
#include "data/text.h"
#include "views/batch_pages.h"
#include "views/render.h"

namespace pelnor::cli {

namespace {

// The picture is made in memory and saved as the text exports are, so a device, a FIFO or
// a link given as the output is written the same way.
bool saveOutput(const CliEnvironment& env, const char* command, const std::string& out,
                const QByteArray& bytes) {
  // The byte count is passed explicitly, so the PNG data keeps any zero bytes when it becomes a
  // std::string for writeOutput.
  return writeOutput(out, std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())), env.storage,
                     command);
}

std::string outputPath(const std::filesystem::path& folder, const std::string& name) {
  // The name goes through pathFromText and the joined path back through pathText, so the result is
  // in the same text form as the other output names.
  return pathText(folder / pathFromText(name));
}

// The pages of the devices into one PDF (A4, 300 dpi), written as they are painted.
bool printDocument(const CliEnvironment& env, const ChosenDevices& devices, const std::vector<int32_t>& ids,
                   const PrintRange& range, const std::string& target) {
  DocumentOutput output;
  // When the target cannot be opened, nothing is painted and the caller sees false.
  if (!output.open(target, env.storage, "print")) return false;
  // The writer sits in an optional so it can be destroyed at an exact point before commit, while
  // the output it writes into is still open.
  std::optional<QPdfWriter> writer(std::in_place, &output.device());
  // Portrait A4 with 10-point margins on every side, the QPageLayout default unit.
  writer->setPageLayout(
      QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10)));
  writer->setResolution(300);
  writer->setTitle("Pelnor");
  // Any outcome other than Complete counts as a failure: the function returns before commit.
  if (printDevicePages(*writer, ids, range, env.historyEnv(devices.registry), env.settings) !=
      BatchOutcome::Complete) {
    std::cerr << "pelnor-cli print: cannot make the pages\n";
    return false;
  }
  writer.reset();  // the document is complete only once its writer ends
  return output.commit("print");
}

}  // namespace

// The checks run in order (period, view, size, devices, output place), and only after all of them
// pass is the GUI application made, so a wrong argument never needs Qt.
int runRender(const RenderOptions& options) {
  CliEnvironment env(options.common);
  auto refuse = [](const std::string& why) { return usageError("render", why); };
  std::optional<DateArg> when = periodArg(options.kind, options.date);
  if (!when) return refuse("--date is YYYY-MM or YYYY-MM-DD (a day with --kind day)");
  const DateTime date = when->date;
  int width = 0, height = 0;
  char tail = 0;
  // Names match exactly and case-sensitively; an unknown name leaves view empty.
  const std::pair<const char*, ViewKind> views[] = {{"sheet", ViewKind::Sheet},
                                                    {"graph", ViewKind::Graph},
                                                    {"report", ViewKind::Report},
                                                    {"analysis", ViewKind::Analysis}};
  std::optional<ViewKind> view;
  for (const auto& [name, kind] : views) {
    if (options.view == name) view = kind;
  }
  if (!view) return refuse("--view is sheet, graph, report or analysis");
  // The trailing %c catches extra text: "1600x1000" gives 2 fields and passes, while "1600x1000px"
  // gives 3 and is refused. Each side must be between 1 and 20000.
  if (std::sscanf(options.size.c_str(), "%dx%d%c", &width, &height, &tail) != 2 || width < 1 || height < 1 ||
      width > 20000 || height > 20000) {
    return refuse("--size is WIDTHxHEIGHT");
  }
  std::optional<ChosenDevices> devices = chooseDevices(env, options.devices, "render");
  // chooseDevices returning nothing ends the run with the usage code.
  if (!devices) return kUsageError;
  std::optional<OutputPlace> place =
      outputPlace(*devices, OutputChoice{"--out", options.out, "--out-dir", options.outDir}, "render");
  if (!place) return kUsageError;

  // The application object must outlive every renderView call in the loop below.
  auto gui = makeGuiApplication();
  for (int32_t id : devices->ids) {
    // Each device's history is loaded from the period's first month up to the date.
    DeviceHistory history = loadHistory(env, devices->registry, id, firstMonthOf(*when), date);
    QImage image = renderView(history, env.historyEnv(devices->registry), env.settings, *view, when->period,
                              date, QSize(width, height));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // The image is encoded in memory first. A failure stops the batch with exit 1, and the
    // pictures of earlier devices stay written.
    if (!image.save(&buffer, "PNG")) {
      std::cerr << "pelnor-cli render: cannot make the picture\n";
      return 1;
    }
    // With --out-dir each device gets a name made from its ID, customer and period; otherwise the
    // single --out path is used.
    const std::string out =
        place->folder ? outputPath(*place->folder, deviceFileName(id, devices->customerName(id),
                                                                  periodFileText(when->period, date, date), "png"))
                      : place->file;
    if (!saveOutput(env, "render", out, png)) return 1;
  }
  return 0;
}

int runPrint(const PrintOptions& options) {
  CliEnvironment env(options.common);
  auto start = dateArg(options.from);
  auto end = dateArg(options.to);
  if (!start || !end) return usageError("print", "--from and --to are dates YYYY-MM-DD (or YYYY-MM)");
  // The command line lets only day, month and year through.
  Period period = periodOfKind(options.kind).value_or(Period::Month);
  // --report only goes with the graph or report view.
  if (options.report && options.view != "graph" && options.view != "report")
    return usageError("print", "--report and --view " + options.view + " ask for different pages");
  PrintedPages shown = PrintedPages::TableAndGraph;
  // Report pages apply only to months. For example, --report --kind year keeps the table-and-graph
  // pages.
  if ((options.report || options.view == "report") && period == Period::Month) shown = PrintedPages::Report;
  if (options.view == "analysis") {
    shown = PrintedPages::Analysis;
    if (period == Period::Day) period = Period::Month;  // a day is analysed as its month
  }
  const PrintRange range{period, start->date, end->date, shown};
  // A count of zero or less means the range runs backwards.
  if (pageCount(range) <= 0) return usageError("print", "--from must not be after --to");
  std::optional<ChosenDevices> devices = chooseDevices(env, options.devices, "print");
  if (!devices) return kUsageError;
  std::optional<OutputPlace> place =
      outputPlace(*devices, OutputChoice{"--pdf", options.pdf, "--pdf-dir", options.pdfDir, true}, "print");
  if (!place) return kUsageError;

  auto gui = makeGuiApplication();
  // The count is per-device pages times devices: for example, 3 pages for 4 devices reports 12.
  const int pages = pageCount(range) * static_cast<int>(devices->ids.size());
  // With --pdf-dir each device gets its own document. The first one that fails ends the run with
  // 1.
  if (place->folder) {
    const std::string periodText = periodFileText(period, range.start, range.end);
    for (int32_t id : devices->ids) {
      const std::string file =
          outputPath(*place->folder, deviceFileName(id, devices->customerName(id), periodText, "pdf"));
      if (!printDocument(env, *devices, {id}, range, file)) return 1;
    }
    std::cout << pages << " pages in " << devices->ids.size() << " files written to " << options.pdfDir << '\n';
    return 0;
  }
  // Without a folder, every chosen device goes into the one document, in the order of
  // devices->ids.
  if (!printDocument(env, *devices, devices->ids, range, place->file)) return 1;
  // On standard output the document stands alone.
  std::ostream& told = isStandardStream(place->file) ? std::cerr : std::cout;
  told << pages << " pages";
  // Only a batch choice adds the device count to the message.
  if (devices->batch) told << " of " << devices->ids.size() << " devices";
  told << " written to " << place->file << '\n';
  return 0;
}

}  // namespace pelnor::cli

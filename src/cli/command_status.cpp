// status: the device overview of a data root for a month, for people and for scripts.
#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "cli/cli_environment.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/json_codec.h"
#include "cli/output_target.h"
#include "cli/text_width.h"
#include "data/month_digest_cache.h"
#include "data/overview_table.h"
#include "data/root_settings.h"
#include "data/text.h"

namespace pelnor::cli {

namespace {

// Names the command in every usage error and in every writeOutput call.
constexpr const char* kCommand = "status";
// Output goes out in parts of about this many bytes rather than whole.
constexpr std::size_t kOutputPart = 64 * 1024;

// The marks named by --fail-on: "new-record,破損", ...; nothing for an unknown or empty name.
std::optional<OverviewMarks> marksArg(const std::string& text) {
  // Splits the text at commas, trims the blanks around each name and looks each one up; the first
  // unknown name fails the whole list. For "new-record, damaged" the first pass reads
  // "new-record", and the second pass, finding no comma, trims " damaged" and returns both marks.
  OverviewMarks marks;
  std::size_t from = 0;
  for (;;) {
    // find gives npos when no comma is left; clamping it to text.size() keeps the substring length
    // right and signals the last name.
    const std::size_t comma = std::min(text.find(',', from), text.size());
    const std::optional<OverviewMark> mark =
        overviewMarkFromName(std::string(trimBlanks(std::string_view(text).substr(from, comma - from))));
    if (!mark) return std::nullopt;
    marks.add(*mark);
    if (comma == text.size()) return marks;
    from = comma + 1;
  }
}

// True when the row and the set share at least one mark; with an empty --fail-on set this is never
// true, so the exit code stays 0.
bool carriesAny(const OverviewRow& row, const OverviewMarks& marks) {
  for (int i = 0; i < kOverviewMarkCount; ++i) {
    const auto mark = static_cast<OverviewMark>(i);
    if (row.marks.has(mark) && marks.has(mark)) return true;
  }
  return false;
}

// The text table's cells, made once and kept packed (each followed by a NUL) until the
// column widths are known: rows for thousands of devices add up, their cell texts less so.
class TextTable {
 public:
  // Each width starts at its heading's display width, so no column is narrower than its heading.
  TextTable() {
    for (std::size_t c = 0; c < widths_.size(); ++c)
      widths_[c] = displayWidth(overviewHeading(kOverviewColumns[c]));
  }
  // Each row adds exactly one NUL-terminated cell per column, in column order, which write relies
  // on to regroup the cells into rows.
  void add(const OverviewRow& row) {
    for (std::size_t c = 0; c < widths_.size(); ++c) {
      const std::string cell = overviewCellText(row, kOverviewColumns[c]);
      widths_[c] = std::max(widths_[c], displayWidth(cell));
      cells_ += cell;
      cells_ += '\0';
    }
  }
  // The month line, the headings and the rows, written out a part at a time.
  bool write(const DateTime& month, const std::function<bool(const std::string&)>& output) const {
    // The month line comes first, e.g. "2024年03月".
    std::string out = formatText("%04d年%02d月\n", month.year(), month.month());
    std::array<std::string_view, kOverviewColumnCount> line;
    for (std::size_t c = 0; c < line.size(); ++c) line[c] = overviewHeading(kOverviewColumns[c]);
    addLine(line, out);
    // Each outer pass reads the next row back: one cell per column, each ending at its NUL.
    for (std::size_t at = 0; at < cells_.size();) {
      for (std::string_view& cell : line) {
        const std::size_t end = cells_.find('\0', at);
        cell = std::string_view(cells_).substr(at, end - at);
        at = end + 1;
      }
      addLine(line, out);
      // A full part goes to output and is cleared; a false from output stops the writing and
      // returns false.
      if (out.size() >= kOutputPart) {
        if (!output(out)) return false;
        out.clear();
      }
    }
    // The rest goes out last; with no rows added, that is only the month line and the headings.
    return output(out);
  }

 private:
  // Pads by display width rather than by bytes, so wide characters line up; number columns are
  // right-aligned and the rest left-aligned, with two spaces between columns. At width 6 the
  // number "42" gets four leading blanks.
  void addLine(const std::array<std::string_view, kOverviewColumnCount>& line, std::string& out) const {
    const std::size_t start = out.size();
    for (std::size_t c = 0; c < widths_.size(); ++c) {
      // Never negative, since widths_ is the maximum over the heading and every cell measured in
      // add, and only those texts reach here.
      const std::size_t pad = widths_[c] - displayWidth(line[c]);
      if (c > 0) out += "  ";
      if (isNumberColumn(kOverviewColumns[c])) out.append(pad, ' ');
      out += line[c];
      if (!isNumberColumn(kOverviewColumns[c])) out.append(pad, ' ');
    }
    while (out.size() > start && out.back() == ' ') out.pop_back();
    out += '\n';
  }

  std::array<std::size_t, kOverviewColumnCount> widths_{};
  std::string cells_;
};

std::string dayText(const DateTime& date) {
  const CalendarFields f = date.fields();
  return formatText("%04d-%02d-%02d", f.year, f.month, f.day);
}
std::string minuteText(const DateTime& time) {
  const CalendarFields f = time.fields();
  return formatText("%04d-%02d-%02d %02d:%02d", f.year, f.month, f.day, f.hour, f.minute);
}

// Unknown values become JSON null, never 0.
Json orNull(bool known, double value) { return known ? float64ToJson(value) : Json(); }

// Marks are listed under their English names in a fixed order; each optional field is null when
// its value is absent.
Json rowToJson(const OverviewRow& row) {
  const MonthDigest& m = row.month;
  Json marks = Json::array();
  for (const char* name : {"new-record", "over-contract", "not-collected", "damaged"}) {
    if (row.marks.has(*overviewMarkFromName(name))) marks.push_back(name);
  }
  return Json{
      {"deviceId", row.deviceId},
      {"customerName", row.customerName.str()},
      {"newestReading", row.newestReading ? Json(minuteText(*row.newestReading)) : Json()},
      {"peakKw", orNull(m.hasDemand, m.peakKw)},
      {"peakTime", m.hasDemand ? Json(minuteText(m.peakTime)) : Json()},
      {"yearPeakKw", orNull(row.yearPeakKw.has_value(), row.yearPeakKw.value_or(0))},
      {"yearPeakMonth", row.yearPeakKw ? Json(dayText(row.yearPeakMonth).substr(0, 7)) : Json()},
      {"contractKw", orNull(row.contractKw > 0, row.contractKw)},
      {"contractPercent", orNull(row.contractPercent.has_value(), row.contractPercent.value_or(0))},
      {"contractFallsMonth",
       row.contractFallsMonth ? Json(dayText(*row.contractFallsMonth).substr(0, 7)) : Json()},
      {"contractFallsToKw", orNull(row.contractFallsToKw.has_value(), row.contractFallsToKw.value_or(0))},
      {"energyKwh", orNull(m.hasDemand, m.energyKwh)},
      {"missingHalfHours", m.newestReading ? Json(row.missingHalfHours) : Json()},
      {"damaged", row.marks.has(OverviewMark::Damaged)},
      {"marks", marks}};
}

// The whole document is built in memory and dumped with two-space indents; ensure_ascii is false,
// so Japanese names stay UTF-8, and invalid UTF-8 is replaced instead of throwing.
std::string jsonDocument(const std::vector<OverviewRow>& rows, const DateTime& month, const DateTime& today,
                         int staleDays) {
  Json devices = Json::array();
  for (const OverviewRow& row : rows) devices.push_back(rowToJson(row));
  const Json document{{"month", dayText(month).substr(0, 7)},
                      {"today", dayText(today)},
                      {"notCollectedDays", staleDays},
                      {"devices", devices}};
  return document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace

// Parses the optional month, today and --fail-on, then loads the registry, picks a digest source
// and streams the rows in the chosen format. It exits with 1 if output fails, with kMarksFound if
// any row carries a named mark, and with 0 otherwise.
int runStatus(const StatusOptions& options) {
  CliEnvironment env(options.common);
  std::optional<DateArg> month;
  if (options.month) {
    month = dateArg(*options.month);
    if (!month || month->period != Period::Month)
      return usageError(kCommand, "--month is a month written YYYY-MM");
  }
  DateTime today = DateTime::now().dateOnly();
  // --today replaces the clock's date wherever overview.today is used.
  if (options.today) {
    const std::optional<DateArg> day = dateArg(*options.today);
    if (!day || day->period != Period::Day)
      return usageError(kCommand, "--today is a day written YYYY-MM-DD");
    today = day->date;
  }
  OverviewMarks failOn;
  if (options.failOn) {
    const std::optional<OverviewMarks> marks = marksArg(*options.failOn);
    if (!marks)
      return usageError(kCommand,
                        "--fail-on names marks: new-record, over-contract, not-collected, damaged (or "
                        "新記録, 契約超過, 未収集, 破損), separated by commas, not '" +
                            *options.failOn + "'");
    failOn = *marks;
  }

  DeviceRegistry registry(env.storage.defaults);
  if (!registry.load(env.location.root(), env.storage)) return 1;
  std::unique_ptr<MonthDigestSource> digests;
  MonthDigestCache* cache = nullptr;
  // --no-cache reads the digests straight from the files; otherwise the cache serves them, and
  // cache keeps a pointer to it for the save after the rows, while digests owns it.
  if (options.noCache) {
    digests = std::make_unique<FileDigestSource>(env.location.root(), env.storage.defaults);
  } else {
    auto cached = std::make_unique<MonthDigestCache>(env.location.root(), env.storage.defaults);
    cache = cached.get();
    digests = std::move(cached);
  }
  // Without a month, the newest any device has; without any, this one.
  const DateTime chosen =
      month ? month->date : newestStoredMonth(registry.devices(), *digests).value_or(today.firstOfMonth());

  OverviewOptions overview;
  overview.month = chosen;
  overview.today = today;
  overview.staleDays = env.settings.notCollectedDays;
  overview.agreedContracts = RootSettings::load(env.location.root()).agreedContracts();
  // Text and CSV are made as the rows come, and no row is kept; JSON keeps the rows shown.
  bool failed = false;
  TextTable text;
  std::string csv;
  std::vector<OverviewRow> jsonRows;
  bool written = true;
  const auto output = [&](const std::string& bytes) {
    return writeOutput(kStandardStream, bytes, env.storage, kCommand);
  };
  if (options.format == "csv") csv = overviewCsvHeading();
  // The callback returns true on every path, skipped rows included.
  forEachOverviewRow(registry.devices(), overview, *digests, [&](const OverviewRow& row) {
    // Worked out before the --flagged filter, so a row left out of the output still sets the exit
    // code.
    failed = failed || carriesAny(row, failOn);
    if (options.flagged && !row.marks.any()) return true;
    if (options.format == "csv") {
      csv += overviewCsvLine(row);
      if (csv.size() >= kOutputPart) {
        // Once a write fails, the short-circuit skips later parts, but csv is still cleared each
        // time.
        written = written && output(csv);
        csv.clear();
      }
    } else if (options.format == "json") {
      jsonRows.push_back(row);
    } else {
      text.add(row);
    }
    return true;
  });
  if (cache) cache->save();  // a cache that cannot be written costs the next run time, nothing else

  if (options.format == "csv") {
    written = written && output(csv);
  } else if (options.format == "json") {
    // JSON is written in one piece; the text table writes its own parts through output.
    written = output(jsonDocument(jsonRows, chosen, today, overview.staleDays));
  } else {
    written = text.write(chosen, output);
  }
  if (!written) return 1;
  return failed ? kMarksFound : 0;
}

}  // namespace pelnor::cli

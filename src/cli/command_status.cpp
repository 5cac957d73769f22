// status: the device overview of a data root for a month, for people and for scripts.
#include <algorithm>
#include <memory>
#include <optional>

#include "cli/cli_environment.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/json_codec.h"
#include "cli/output_target.h"
#include "data/month_digest_cache.h"
#include "data/overview_table.h"
#include "data/text.h"

namespace pelnor::cli {

namespace {

constexpr const char* kCommand = "status";

// The marks named by --fail-on: "new-record,破損", ...; nothing for an unknown or empty name.
std::optional<OverviewMarks> marksArg(const std::string& text) {
  OverviewMarks marks;
  std::size_t from = 0;
  for (;;) {
    const std::size_t comma = std::min(text.find(',', from), text.size());
    const std::optional<OverviewMark> mark =
        overviewMarkFromName(std::string(trimBlanks(std::string_view(text).substr(from, comma - from))));
    if (!mark) return std::nullopt;
    marks.add(*mark);
    if (comma == text.size()) return marks;
    from = comma + 1;
  }
}

bool carriesAny(const OverviewRow& row, const OverviewMarks& marks) {
  for (int i = 0; i < kOverviewMarkCount; ++i) {
    const auto mark = static_cast<OverviewMark>(i);
    if (row.marks.has(mark) && marks.has(mark)) return true;
  }
  return false;
}

// Columns a terminal gives a character: two for the wide ones (kanji, kana, full-width
// forms), one for the rest (half-width katakana included).
std::size_t displayWidth(std::string_view utf8) {
  std::size_t width = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    const std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    uint32_t code = length == 1 ? c : c & (0xFF >> (length + 1));
    for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k)
      code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    const bool wide = (code >= 0x1100 && code <= 0x115F) || (code >= 0x2E80 && code <= 0xA4CF) ||
                      (code >= 0xAC00 && code <= 0xD7A3) || (code >= 0xF900 && code <= 0xFAFF) ||
                      (code >= 0xFE30 && code <= 0xFE4F) || (code >= 0xFF00 && code <= 0xFF60) ||
                      (code >= 0xFFE0 && code <= 0xFFE6) || code >= 0x20000;
    width += wide ? 2 : 1;
    i += length;
  }
  return width;
}

// The cells are made twice, once for the widths and once for the lines, rather than kept:
// twelve texts a device add up for thousands of devices.
std::string textTable(const std::vector<const OverviewRow*>& rows, const DateTime& month) {
  std::vector<std::size_t> widths(kOverviewColumnCount, 0);
  for (std::size_t c = 0; c < widths.size(); ++c) widths[c] = displayWidth(overviewHeading(kOverviewColumns[c]));
  for (const OverviewRow* row : rows) {
    for (std::size_t c = 0; c < widths.size(); ++c)
      widths[c] = std::max(widths[c], displayWidth(overviewCellText(*row, kOverviewColumns[c])));
  }
  std::string out = formatText("%04d年%02d月\n", month.year(), month.month());
  auto addLine = [&](auto cellText) {
    const std::size_t start = out.size();
    for (std::size_t c = 0; c < widths.size(); ++c) {
      const std::string cell = cellText(kOverviewColumns[c]);
      const std::string pad(widths[c] - displayWidth(cell), ' ');
      if (c > 0) out += "  ";
      out += isNumberColumn(kOverviewColumns[c]) ? pad + cell : cell + pad;
    }
    while (out.size() > start && out.back() == ' ') out.pop_back();
    out += '\n';
  };
  addLine([](OverviewColumn column) { return std::string(overviewHeading(column)); });
  for (const OverviewRow* row : rows) addLine([row](OverviewColumn column) { return overviewCellText(*row, column); });
  return out;
}

std::string dayText(const DateTime& date) {
  const CalendarFields f = date.fields();
  return formatText("%04d-%02d-%02d", f.year, f.month, f.day);
}
std::string minuteText(const DateTime& time) {
  const CalendarFields f = time.fields();
  return formatText("%04d-%02d-%02d %02d:%02d", f.year, f.month, f.day, f.hour, f.minute);
}

Json orNull(bool known, double value) { return known ? float64ToJson(value) : Json(); }

Json rowToJson(const OverviewRow& row) {
  const MonthDigest& m = row.month;
  Json marks = Json::array();
  for (const char* name : {"new-record", "over-contract", "not-collected", "damaged"}) {
    if (row.marks.has(*overviewMarkFromName(name))) marks.push_back(name);
  }
  return Json{{"deviceId", row.deviceId},
              {"customerName", row.customerName.str()},
              {"newestReading", row.newestReading ? Json(minuteText(*row.newestReading)) : Json()},
              {"peakKw", orNull(m.hasDemand, m.peakKw)},
              {"peakTime", m.hasDemand ? Json(minuteText(m.peakTime)) : Json()},
              {"yearPeakKw", orNull(row.yearPeakKw.has_value(), row.yearPeakKw.value_or(0))},
              {"yearPeakMonth", row.yearPeakKw ? Json(dayText(row.yearPeakMonth).substr(0, 7)) : Json()},
              {"contractKw", orNull(row.contractKw > 0, row.contractKw)},
              {"contractPercent", orNull(row.contractPercent.has_value(), row.contractPercent.value_or(0))},
              {"energyKwh", orNull(m.hasDemand, m.energyKwh)},
              {"missingHalfHours", m.newestReading ? Json(row.missingHalfHours) : Json()},
              {"damaged", row.marks.has(OverviewMark::Damaged)},
              {"marks", marks}};
}

std::string jsonDocument(const std::vector<const OverviewRow*>& rows, const DateTime& month, const DateTime& today,
                         int staleDays) {
  Json devices = Json::array();
  for (const OverviewRow* row : rows) devices.push_back(rowToJson(*row));
  const Json document{{"month", dayText(month).substr(0, 7)},
                      {"today", dayText(today)},
                      {"notCollectedDays", staleDays},
                      {"devices", devices}};
  return document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace

int runStatus(const StatusOptions& options) {
  CliEnvironment env(options.common);
  std::optional<DateArg> month;
  if (options.month) {
    month = dateArg(*options.month);
    if (!month || month->period != Period::Month) return usageError(kCommand, "--month is a month written YYYY-MM");
  }
  DateTime today = DateTime::now().dateOnly();
  if (options.today) {
    const std::optional<DateArg> day = dateArg(*options.today);
    if (!day || day->period != Period::Day) return usageError(kCommand, "--today is a day written YYYY-MM-DD");
    today = day->date;
  }
  OverviewMarks failOn;
  if (options.failOn) {
    const std::optional<OverviewMarks> marks = marksArg(*options.failOn);
    if (!marks)
      return usageError(kCommand, "--fail-on names marks: new-record, over-contract, not-collected, damaged (or "
                                  "新記録, 契約超過, 未収集, 破損), separated by commas, not '" +
                                      *options.failOn + "'");
    failOn = *marks;
  }

  DeviceRegistry registry(env.storage.defaults);
  if (!registry.load(env.location.root(), env.storage)) return 1;
  std::unique_ptr<MonthDigestSource> digests;
  MonthDigestCache* cache = nullptr;
  if (options.noCache) {
    digests = std::make_unique<FileDigestSource>(env.location.root(), env.storage.defaults);
  } else {
    auto cached = std::make_unique<MonthDigestCache>(env.location.root(), env.storage.defaults);
    cache = cached.get();
    digests = std::move(cached);
  }
  // Without a month, the newest any device has; without any, this one.
  const DateTime chosen = month ? month->date : newestStoredMonth(registry, *digests).value_or(today.firstOfMonth());

  OverviewOptions overview;
  overview.month = chosen;
  overview.today = today;
  overview.staleDays = env.settings.notCollectedDays;
  const std::vector<OverviewRow> rows = buildOverview(registry, overview, *digests);
  if (cache) cache->save();  // a cache that cannot be written costs the next run time, nothing else

  std::vector<const OverviewRow*> shown;
  bool failed = false;
  for (const OverviewRow& row : rows) {
    if (!options.flagged || row.marks.any()) shown.push_back(&row);
    failed = failed || carriesAny(row, failOn);
  }
  std::string out;
  if (options.format == "csv") {
    out = overviewCsvHeading();
    for (const OverviewRow* row : shown) out += overviewCsvLine(*row);
  } else if (options.format == "json") {
    out = jsonDocument(shown, chosen, today, overview.staleDays);
  } else {
    out = textTable(shown, chosen);
  }
  if (!writeOutput(kStandardStream, out, env.storage, kCommand)) return 1;
  return failed ? kMarksFound : 0;
}

}  // namespace pelnor::cli

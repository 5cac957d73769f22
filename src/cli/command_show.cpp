// show: loads past months of a device as the past-data display does and prints the
// loaded period with its statistics and the scales chosen for each month.
#include <cstdio>
#include <iostream>
#include <optional>

#include "cli/cli_environment.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/json_records.h"
#include "data/aggregation.h"
#include "data/device_history.h"
#include "data/display_state.h"
#include "data/text.h"

namespace pelnor::cli {

namespace {

// Reads the calendar fields and zero-pads them, so 5 March 2024 becomes "2024-03-05";
// writeMonthShown keeps the first seven characters, "2024-03", as the month key.
std::string dateText(const DateTime& date) {
  CalendarFields f = date.fields();
  return formatText("%04d-%02d-%02d", f.year, f.month, f.day);
}

// Inclusive bounds for the month count, whether it comes from --months or from the settings'
// monthsToLoad.
constexpr int kFewestMonths = 1;
constexpr int kMostMonths = 99;

// A number written with digits only, that fits in int32.
std::optional<int32_t> wholeNumber(const std::string& text) {
  // An empty text, or one longer than ten characters, is refused before the digit check, because
  // no int32 has more than ten digits; whether a ten-digit value fits is left to intPrefixIfFits.
  if (text.empty() || text.size() > 10) return std::nullopt;
  for (char c : text) {
    // A sign, a blank or any non-digit refuses the whole text, so "-3", "+3" and " 5" are never
    // read as numbers.
    if (c < '0' || c > '9') return std::nullopt;
  }
  return intPrefixIfFits(text);
}

// Printed at about this much, so that the text of a few months at most is held.
constexpr std::size_t kFlushBytes = 16 * 1024;

// at() throws std::out_of_range when the display's scale index lies outside its list, so a
// mismatched index stops the command instead of reading past the vector.
void writeScale(JsonWriter& json, const std::vector<ScaleEntry>& scales, int index) {
  const ScaleEntry& entry = scales.at(static_cast<std::size_t>(index));
  json.beginObject();
  json.key("index").value(index);
  json.key("step").value(entry.step);
  json.key("top").value(entry.top());
  json.endObject();
}

void writeMonthShown(JsonWriter& json, const MonthRecord& m, const DisplayState& display) {
  json.beginObject();
  json.key("month").value(dateText(m.month).substr(0, 7));
  // The four statistics are name/pointer pairs, so a single loop writes each one under its key in
  // this fixed order.
  const std::pair<const char*, const SlotStats*> stats[] = {{"pulseStats", &m.pulseStats},
                                                            {"demandStats", &m.demandStats},
                                                            {"energyStats", &m.energyStats},
                                                            {"temperatureStats", &m.temperatureStats}};
  for (const auto& [name, s] : stats) {
    json.key(name);
    writeSlotStats(json, *s);
  }
  json.key("highestDemandDay");
  writeDayNumberOrNull(json, highestDemandDay(m));
  json.key("lowestDemandDay");
  writeDayNumberOrNull(json, lowestDemandDay(m));
  // Both scales are read after setView has run for this month, so they are the ones the display
  // picks for it.
  json.key("demandScale");
  writeScale(json, display.demandScales, display.demandScale);
  json.key("energyScale");
  writeScale(json, display.energyScales, display.energyScale);
  json.endObject();
}

}  // namespace

// Checks the device, then the month, then the count, and each failure returns a usage error before
// storage is read; it then loads the registry and streams the JSON document month by month.
int runShow(const ShowOptions& options) {
  CliEnvironment env(options.common);
  const std::string& deviceText = options.device;
  const std::string& monthText = options.month;
  const std::optional<std::string>& monthsText = options.months;
  auto refuse = [](const std::string& why) { return usageError("show", why); };
  std::optional<int32_t> device = wholeNumber(deviceText);
  if (!device) return refuse("--device is a device ID (digits only), not '" + deviceText + "'");
  std::optional<int32_t> year, month;
  // Only the shape YYYY-MM is parsed; "2024-03" gives year 2024 and month 3, while "2024-3" or
  // "202403" leave both empty.
  if (monthText.size() == 7 && monthText[4] == '-') {
    year = wholeNumber(monthText.substr(0, 4));
    month = wholeNumber(monthText.substr(5, 2));
  }
  // A failed parse builds an invalid date, so the single isValid check refuses both a bad shape
  // and any fields that fromFields does not accept.
  DateTime chosen =
      year && month ? DateTime::fromFields(*year, *month, 1) : DateTime(DateTime::kInvalid, 0.0);
  if (!chosen.isValid()) return refuse("--month is a month written YYYY-MM, not '" + monthText + "'");
  // --months, when given, replaces the settings' monthsToLoad, and the range check below applies
  // to either source.
  std::optional<int32_t> count = monthsText ? wholeNumber(*monthsText) : env.settings.monthsToLoad;
  if (!count || *count < kFewestMonths || *count > kMostMonths) {
    return refuse("--months is a number from 1 to 99, not '" + monthsText.value_or(std::to_string(*count)) +
                  "'");
  }
  // firstOfPastMonths derives the start of the loaded period from the chosen month and the count;
  // that start is printed as "first".
  const DateTime first = firstOfPastMonths(chosen, *count);
  // Dates begin with the year 100.
  if (!first.isValid()) return refuse("the months to show begin before the year 100");

  DeviceRegistry registry(env.storage.defaults);
  if (!registry.load(env.location.root(), env.storage)) return 1;
  if (registry.positionOf(*device) < 0) {
    std::cerr << "pelnor-cli show: device " << *device << " is not registered in "
              << pathText(env.location.root() / kMasterFileName) << '\n';
    // An unregistered device exits with the usage code and its own message, while a master that
    // cannot be read exits with 1.
    return kUsageError;
  }
  DeviceRecord shownDevice;
  registry.find(*device, shownDevice);
  // The chosen month's last day, found through daysInMonth; for 2024-02 that is 2024-02-29.
  const DateTime last =
      DateTime::fromFields(chosen.year(), chosen.month(), daysInMonth(chosen.year(), chosen.month()));
  // The document is printed as it is made, a month at a time.
  std::string text;
  // json appends to text, so the pieces written out and cleared below join into one document on
  // stdout.
  JsonWriter json(text);
  json.beginObject();
  json.key("device");
  writeDevice(json, shownDevice);
  json.key("pulseConstant").value(env.settings.pulseConstant);
  json.key("first").value(dateText(first));
  json.key("last").value(dateText(last));
  json.key("months").beginArray();
  DeviceHistory history;
  DisplayState display;
  // The callback runs once for each visited month, and setView recomputes the display for that
  // month before its scales are written.
  history.visitPastMonths(*device, chosen, *count, env.historyEnv(registry), [&](const MonthRecord& m) {
    display.setView(history, Period::Month, 0, m.month, true, true);
    writeMonthShown(json, m, display);
    // When text reaches kFlushBytes it is written and cleared, so memory holds about one flush's
    // worth plus one month.
    if (text.size() >= kFlushBytes) {
      std::fwrite(text.data(), 1, text.size(), stdout);
      text.clear();
    }
  });
  json.endArray();
  json.endObject();
  // Closing brackets and the final newline go out in the last write.
  text += '\n';
  std::fwrite(text.data(), 1, text.size(), stdout);
  return 0;
}

}  // namespace pelnor::cli

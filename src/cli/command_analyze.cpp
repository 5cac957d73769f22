// analyze: a device's month or year as the analysis shows it, as aligned text, CSV or JSON.
#include <iostream>

#include "cli/cli_environment.h"
#include "cli/json_codec.h"
#include "cli/table_text.h"
#include "data/analysis_tables.h"
#include "data/root_settings.h"
#include "data/text.h"

namespace pelnor::cli {

namespace {

// Minute-precise text; callers cut it to 10 characters for a date ("2024-03-01") or to 7 for a
// month ("2024-03").
std::string minuteText(const DateTime& time) {
  const CalendarFields f = time.fields();
  return formatText("%04d-%02d-%02d %02d:%02d", f.year, f.month, f.day, f.hour, f.minute);
}

// A missing value becomes JSON null rather than 0.
Json optionalNumber(const std::optional<double>& value) { return value ? Json(*value) : Json(nullptr); }

Json figuresJson(const DemandFigures& f) {
  // Peak, peak time and average are null for a part without readings, so no default value is shown
  // as a measured one.
  return Json{{"start", minuteText(f.start).substr(0, 10)},
              {"readings", f.readings},
              {"peakKw", f.hasReadings() ? Json(f.peakKw) : Json(nullptr)},
              {"peakTime", f.hasReadings() ? Json(minuteText(f.peakTime)) : Json(nullptr)},
              {"energyKwh", f.energyKwh},
              {"averageKw", f.hasReadings() ? Json(f.averageKw) : Json(nullptr)},
              {"loadFactor", optionalNumber(f.loadFactor)},
              {"highestTemperature", optionalNumber(f.highestTemperature)},
              {"overTarget", f.overTarget},
              {"overContract", f.overContract},
              {"energyAboveTargetKwh", f.energyAboveTargetKwh}};
}

Json analysisJson(const DemandAnalysis& a) {
  Json peaks = Json::array();
  for (const HalfHourDemand& h : a.topPeaks) {
    peaks.push_back(Json{{"start", minuteText(h.start)},
                         {"weekday", weekdayText(h.start)},
                         {"demandKw", h.demandKw},
                         {"temperature", optionalNumber(h.temperature)}});
  }
  Json parts = Json::array();
  for (const DemandFigures& f : a.parts) parts.push_back(figuresJson(f));
  return Json{{"whole", figuresJson(a.whole)}, {"topPeaks", peaks}, {"parts", parts}};
}

std::string jsonText(const DeviceRecord& device, const PeriodAnalysis& a) {
  const Json json{{"device", device.deviceId},
                  {"customerName", device.customerName.str()},
                  {"kind", a.period == Period::Year ? "year" : "month"},
                  {"month", minuteText(a.month).substr(0, 7)},
                  {"targetKw", optionalNumber(a.limits.targetKw)},
                  {"contractKw", optionalNumber(a.limits.contractKw)},
                  {"current", analysisJson(a.current)},
                  {"yearBefore", analysisJson(a.yearBefore)}};
  // With the replace handler, invalid UTF-8, for example in a customer name, is replaced by U+FFFD
  // instead of making dump throw.
  return json.dump(2, ' ', false, Json::error_handler_t::replace) + '\n';
}

std::string headText(const DeviceRecord& device, const PeriodAnalysis& a) {
  const CalendarFields f = a.month.fields();
  const auto kw = [](const std::optional<double>& value) {
    // An unset limit prints as 未設定; a set one prints with one decimal, so 120 becomes "120.0".
    return value ? formatText("%.1f", *value) : std::string("未設定");
  };
  return formatText("機器ID %d  %s  %s %04d年%02d月\n目標デマンド[kW] %s  契約電力[kW] %s\n", device.deviceId,
                    device.customerName.str().c_str(), periodName(a.period), f.year, f.month,
                    kw(a.limits.targetKw).c_str(), kw(a.limits.contractKw).c_str());
}

}  // namespace

int runAnalyze(const AnalyzeOptions& options) {
  CliEnvironment env(options.common);
  const std::optional<int32_t> id = deviceIdArg(options.device);
  // The device is checked before the date, so a bad device is the error reported first.
  if (!id) return usageError("analyze", "--device takes a device ID written with digits");
  const std::optional<DateArg> period = periodArg(options.kind, options.date);
  if (!period)
    return usageError("analyze",
                      "--date is a month (YYYY-MM) or a day (YYYY-MM-DD), not '" + options.date + "'");
  DeviceRegistry registry(env.storage.defaults);
  DeviceRecord device;
  // Returns 1 with no further message, because loadRegistryWith has already said why.
  if (!loadRegistryWith(env, registry, *id, "analyze") || !registry.find(*id, device)) return 1;
  DeviceHistory history;
  history.resetForDevice(*id, registry);
  // The target comes from the root's settings per device and may be empty; it is then shown as
  // null or 未設定.
  const std::optional<double> targetKw = RootSettings::load(env.location.root()).targetKw(*id);
  const PeriodAnalysis analysis =
      analyzePeriod(history, period->period, period->date, targetKw, env.historyEnv(registry), options.top);
  // Any format other than "json" or "csv" prints the heading followed by aligned tables.
  if (options.format == "json") {
    std::cout << jsonText(device, analysis);
  } else if (options.format == "csv") {
    std::cout << csvText(analysisTables(analysis));
  } else {
    std::cout << headText(device, analysis) << alignedText(analysisTables(analysis));
  }
  std::cout.flush();
  // Exit code 1 when writing to standard output failed, for example into a closed pipe.
  return std::cout ? 0 : 1;
}

}  // namespace pelnor::cli

/*
 * Writes the master file, month files and settings file as JSON through a JsonWriter. Each writer
 * opens its object, writes its keys and values and closes it, with writeReport nested inside
 * writeDevice and writeDevice inside writeDay, so the writer's depth is back where it started on
 * return. Stored floats go through float64 so NaN and infinities become strings; slot values and
 * statistics are written only with aggregates, and monthFromJson does not read them back. Settings
 * bytes are split into lines and converted from cp932.
 */
#include "cli/json_records.h"

#include <utility>

#include "data/aggregation.h"
#include "data/text.h"

namespace pelnor::cli {

void writeReport(JsonWriter& json, const ReportInfo& r) {
  json.beginObject();
  json.key("entered").value(r.entered);
  json.key("year").value(r.year);
  json.key("month").value(r.month);
  json.key("day").value(r.day);
  json.key("office").value(r.office.str());
  json.key("contractNumber").value(r.contractNumber.str());
  json.key("customerName").value(r.customerName.str());
  json.key("businessType").value(r.businessType.str());
  json.key("totalTransformerKva").float64(r.totalTransformerKva);
  json.key("singlePhaseKva").float64(r.singlePhaseKva);
  json.key("threePhaseKva").float64(r.threePhaseKva);
  json.key("demandKw").float64(r.demandKw);
  json.key("spare").value(r.spare);
  json.key("notes").value(r.notes.str());
  json.endObject();
}

void writeDevice(JsonWriter& json, const DeviceRecord& d) {
  json.beginObject();
  json.key("deviceId").value(d.deviceId);
  json.key("customerName").value(d.customerName.str());
  json.key("multiplier").value(d.multiplier);
  json.key("primaryVoltage").value(d.primaryVoltage);
  json.key("secondaryVoltage").value(d.secondaryVoltage);
  json.key("primaryCurrent").value(d.primaryCurrent);
  json.key("secondaryCurrent").value(d.secondaryCurrent);
  json.key("pulseConstant").value(d.pulseConstant);
  // key sets the writer's after-key state, so the object writeReport opens follows the name on the
  // same line.
  json.key("report");
  writeReport(json, d.report);
  json.endObject();
}

void writeMaster(JsonWriter& json, const DeviceRegistry& registry, int32_t version) {
  json.beginObject();
  // kind is written first and checked first when read back; version is written but monthFromJson
  // and masterFromJson do not read it.
  json.key("kind").value("master");
  json.key("version").value(version);
  json.key("commSettings").beginArray();
  // The settings go out in their stored order, which masterFromJson reads back by index.
  for (int32_t setting : registry.commSettings.stored()) json.value(setting);
  json.endArray();
  json.key("report");
  writeReport(json, registry.report);
  json.key("devices").beginArray();
  for (int i = 0; i < registry.count(); ++i) writeDevice(json, registry.deviceAt(i));
  json.endArray();
  json.endObject();
}

namespace {

void writeSlotValue(JsonWriter& json, const SlotValue& v) {
  json.beginObject();
  // valid and pulses are plain values; the three measured quantities may be non-finite and go
  // through float64.
  json.key("valid").value(v.valid);
  json.key("pulses").value(v.pulses);
  json.key("demandKw").float64(v.demandKw);
  json.key("energyKwh").float64(v.energyKwh);
  json.key("temperature").float64(v.temperature);
  json.endObject();
}

void writeDay(JsonWriter& json, const DayRecord& day, bool withAggregates) {
  json.beginObject();
  json.key("header");
  writeDevice(json, day.header);
  json.key("readings").beginArray();
  for (const Reading& r : day.readings) {
    json.beginObject();
    json.key("hour").value(r.hour);
    json.key("minute").value(r.minute);
    json.key("pulseCount").value(r.pulseCount);
    json.key("temperature").float64(r.temperature);
    json.endObject();
  }
  json.endArray();
  if (withAggregates) {
    json.key("slots").beginArray();
    for (const SlotValue& slot : day.slots) writeSlotValue(json, slot);
    json.endArray();
    json.key("dayStats");
    // A day's statistics have the same shape as the month's four.
    writeSlotStats(json, day.dayStats);
  }
  json.endObject();
}

}  // namespace

void writeSlotStats(JsonWriter& json, const SlotStats& s) {
  json.beginObject();
  json.key("count").value(s.count);
  // Pairs of name and pointer let the four members share one loop without copying a SlotValue.
  for (const auto& [name, value] :
       {std::pair{"sum", &s.sum}, {"max", &s.max}, {"min", &s.min}, {"avg", &s.avg}}) {
    json.key(name);
    writeSlotValue(json, *value);
  }
  json.endObject();
}

void writeDayNumberOrNull(JsonWriter& json, int dayIndex) {
  // A negative index is written as null; the -1 of the header's rule is the case this covers.
  if (dayIndex < 0) return json.null();
  // Indices count from 0, so index 0 is written as day 1.
  json.value(dayIndex + 1);
}

void writeMonth(JsonWriter& json, const MonthRecord& month, int32_t version, bool withAggregates) {
  json.beginObject();
  json.key("kind").value("month");
  json.key("version").value(version);
  json.key("month").beginObject();
  json.key("status").value(month.month.status());
  json.key("value").float64(month.month.value());
  json.endObject();
  json.key("report");
  writeReport(json, month.report);
  json.key("days").beginArray();
  for (const DayRecord& day : month.days) writeDay(json, day, withAggregates);
  json.endArray();
  if (withAggregates) {
    for (const auto& [name, stats] : {std::pair{"pulseStats", &month.pulseStats},
                                      {"demandStats", &month.demandStats},
                                      {"energyStats", &month.energyStats},
                                      {"temperatureStats", &month.temperatureStats}}) {
      json.key(name);
      writeSlotStats(json, *stats);
    }
    json.key("highestDemandDay");
    writeDayNumberOrNull(json, highestDemandDay(month));
    json.key("lowestDemandDay");
    writeDayNumberOrNull(json, lowestDemandDay(month));
  }
  json.endObject();
}

void writeSettings(JsonWriter& json, const std::string& bytes) {
  json.beginObject();
  json.key("kind").value("settings");
  json.key("lines").beginArray();
  // Splits on LF only and drops a CR before it: "a\r\nb\r\n" gives "a" and "b" with no empty last
  // line, since the loop stops once start reaches the end; a last line without LF is still
  // written.
  for (std::size_t start = 0; start < bytes.size();) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string_view line(bytes.data() + start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Each line is converted from cp932 on its own.
    json.value(cp932ToUtf8(line));
    start = end + 1;
  }
  json.endArray();
  json.endObject();
}

}  // namespace pelnor::cli

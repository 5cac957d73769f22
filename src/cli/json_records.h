// The stored files and their computed values written as JSON, for dump and show: the
// fields in the order restore reads them back.
#pragma once

#include <string>

#include "cli/json_writer.h"
#include "data/device_registry.h"
#include "data/month_record.h"

namespace pelnor::cli {

void writeReport(JsonWriter& json, const ReportInfo& report);
void writeDevice(JsonWriter& json, const DeviceRecord& device);
void writeMaster(JsonWriter& json, const DeviceRegistry& registry, int32_t version);
// With aggregates, every day adds its 48 slots and its statistics and the month its four
// statistics and its highest- and lowest-demand days (computed beforehand).
void writeMonth(JsonWriter& json, const MonthRecord& month, int32_t version, bool withAggregates);
// The root's own settings file: its lines (without their line ends) as UTF-8 text.
void writeSettings(JsonWriter& json, const std::string& bytes);

void writeSlotStats(JsonWriter& json, const SlotStats& stats);
// A day index (0 = the 1st) as its day number, or null for -1.
void writeDayNumberOrNull(JsonWriter& json, int dayIndex);

}  // namespace pelnor::cli

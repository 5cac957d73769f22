// The device overview as a table: its columns, headings and cell texts, the same in the
// window, on paper, in its CSV and in pelnor-cli status.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "data/device_overview.h"

namespace pelnor {

enum class OverviewColumn {
  DeviceId,
  CustomerName,
  NewestReading,  // "2024/04/30 23:30"
  PeakKw,
  PeakTime,  // "04/05 13:30"
  YearPeakKw,
  YearPeakMonth,  // "2024/01"
  ContractKw,
  ContractPercent,
  EnergyKwh,
  MissingHalfHours,
  ContractFalls,  // "2027/08→190"
  Marks,
};
inline constexpr int kOverviewColumnCount = 13;
inline constexpr std::array<OverviewColumn, kOverviewColumnCount> kOverviewColumns{
    OverviewColumn::DeviceId,      OverviewColumn::CustomerName,     OverviewColumn::NewestReading,
    OverviewColumn::PeakKw,        OverviewColumn::PeakTime,         OverviewColumn::YearPeakKw,
    OverviewColumn::YearPeakMonth, OverviewColumn::ContractKw,       OverviewColumn::ContractPercent,
    OverviewColumn::EnergyKwh,     OverviewColumn::MissingHalfHours, OverviewColumn::ContractFalls,
    OverviewColumn::Marks};

// "機器ID", "お客さま名称", ... "注意".
const char* overviewHeading(OverviewColumn column);
// Numbers stand right-aligned.
bool isNumberColumn(OverviewColumn column);
// The cell's text (UTF-8); empty where the row has no such figure. kW and kWh as whole
// numbers as the other tables show them, the contract ratio to a tenth of a percent.
std::string overviewCellText(const OverviewRow& row, OverviewColumn column);

// The table as a CSV file's bytes, as the other tables are exported: cp932, CR LF, fields
// after ", ", a heading line first; the customer name with the very bytes the master holds.
std::string overviewCsvBytes(const std::vector<OverviewRow>& rows);
// Its lines, CR LF included.
std::string overviewCsvHeading();
std::string overviewCsvLine(const OverviewRow& row);

}  // namespace pelnor

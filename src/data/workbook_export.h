// The Excel export: a workbook of a device's day, month, months, year or fiscal year, with
// 概要 first, then the sheets of the period (workbook_sheets.h). Written whole into a
// temporary file, then saved in the target's place as every export is (export_file.h), so a
// failure never leaves half a workbook there.
#pragma once

#include <filesystem>
#include <string>

#include "data/device_history.h"
#include "data/fiscal_energy.h"

namespace pelnor {

enum class WorkbookKind {
  Day,     // the day's table
  Month,   // the month's table and half hours
  Months,  // each month from firstMonth to date, and each fiscal year they cover
  Year,    // 年別 and each of its twelve months (and its fiscal year when it is one)
  Fiscal,  // the fiscal year's energy and each of its months
};

struct WorkbookRequest {
  WorkbookKind kind = WorkbookKind::Month;
  DateTime date;        // the day, or the (last) month
  DateTime firstMonth;  // Months: the first month
  int fiscalYear = 0;   // Fiscal: April of this year to March of the next
  EnergyFactors energyFactors;
  std::string company;  // the document's company ("CorpName")
};

// The first and the last month the workbook covers.
DateTime firstMonthOfWorkbook(const WorkbookRequest& request);
DateTime lastMonthOfWorkbook(const WorkbookRequest& request);

// The first line of every message of a workbook that could not be made.
inline constexpr const char* kWorkbookFailure = "Excelファイルを作成出来ませんでした";

// The workbook's bytes. The history holds the device and the last month (its ratings and,
// for a day, its readings); the other months are read as visitMonths reads them. Throws
// WorkbookError saying what failed.
std::string workbookBytes(const DeviceHistory& history, const WorkbookRequest& request,
                          const HistoryEnv& env);

// Makes the workbook and saves it at path; failures are reported through the context and
// return false.
bool writeWorkbook(const std::filesystem::path& path, const DeviceHistory& history,
                   const WorkbookRequest& request, const HistoryEnv& env);

// "日別_%05d_%04d_%02d_%02d.xlsx", "月別_%05d_%04d_%02d.xlsx", "年別_%05d_%04d_%02d.xlsx",
// "月別_%05d_%04d_%02d-%04d_%02d.xlsx" (months), "年度集計_%05d_%04d.xlsx".
std::string workbookFileName(int32_t deviceId, const WorkbookRequest& request);

}  // namespace pelnor

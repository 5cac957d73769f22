// A libxlsxwriter workbook as the exports use it: written to a file in constant-memory
// mode (each sheet's rows in order), its cell formats made once, sheet names checked by
// Excel's rules, and every failure thrown as a WorkbookError saying what went wrong.
#pragma once

#include <xlsxwriter.h>

#include <array>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace pelnor {

class WorkbookError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The looks of the cells; numbers as the window's tables round them.
enum class CellLook {
  Title,        // a sheet's first line
  Heading,      // a column heading
  Text,         // a label or a text value
  MonthDay,     // a date as "MM/DD"
  YearMonth,    // a month as "yyyy/mm"
  Whole,        // "#,##0"
  OneDecimal,   // "#,##0.0"
  TwoDecimals,  // "#,##0.00"
  ThreeDecimals,
  Factor,      // a conversion factor as entered ("General")
  TotalLabel,  // 合計, 最大… in bold above a rule
  TotalWhole,  // their figures
  TotalTwoDecimals,
  TotalThreeDecimals,
};
inline constexpr std::size_t kCellLooks = 14;

class XlsxBook {
 public:
  // A new workbook at file; libxlsxwriter's own temporary files go to tempFolder.
  XlsxBook(const std::filesystem::path& file, const std::filesystem::path& tempFolder);
  ~XlsxBook();
  XlsxBook(const XlsxBook&) = delete;
  XlsxBook& operator=(const XlsxBook&) = delete;

  // A sheet named name (UTF-8); throws when Excel would refuse the name.
  lxw_worksheet* addSheet(const std::string& name);
  lxw_chart* addChart(uint8_t type);
  lxw_format* look(CellLook look) const { return looks_[static_cast<std::size_t>(look)]; }
  void setProperties(const std::string& title, const std::string& company);
  // Writes the file; throws when it could not be.
  void close();

 private:
  lxw_workbook* book_ = nullptr;
  std::string tempFolder_;  // kept alive: the library keeps the pointer
  std::array<lxw_format*, kCellLooks> looks_{};
};

// Throws a WorkbookError naming what when a libxlsxwriter call failed.
void checkXlsx(lxw_error error, const char* what);

// A header or footer text with its "&" doubled, as Excel's page codes need.
std::string pageCodeText(const std::string& text);

}  // namespace pelnor

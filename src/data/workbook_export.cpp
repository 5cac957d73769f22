/*
 * Builds an Excel workbook of one device for a day, a month, a run of months, a year or a fiscal
 * year, and saves it as an export. writeWorkbook asks workbookBytes for the bytes. workbookBytes
 * makes a TemporaryFile, lets an XlsxBook fill it through writeSheets, closes the book and reads
 * the file back; the TemporaryFile then removes the file. writeSheets puts 概要 first, then either
 * the single day sheet or the year, fiscal and month sheets between firstMonthOfWorkbook and
 * lastMonthOfWorkbook. Failures travel as exceptions up to writeWorkbook, which reports them
 * through the storage context and returns false.
 */
#include "data/workbook_export.h"

#include <fstream>
#include <iterator>
#include <random>

#include "data/cost_estimate.h"
#include "data/export_file.h"
#include "data/file_errors.h"
#include "data/path_text.h"
#include "data/text.h"
#include "data/text_export.h"
#include "data/workbook_sheets.h"
#include "data/year_summary.h"

namespace pelnor {

namespace {

// Module name and line given to reportCurrentException for exceptions that are neither
// WorkbookError nor CTryErr.
constexpr const char* kModule = ".\\D_XlsxOut";
constexpr int kModuleLine = 1;

// Counts months from year 0, so that stepping across a year end is plain integer arithmetic: March
// 2024 gives 2024*12 + 3 - 1 = 24290.
int monthIndex(const DateTime& month) { return month.year() * 12 + month.month() - 1; }
// Inverse of monthIndex, landing on the first day: 24290 / 12 = 2024 and 24290 % 12 + 1 = 3, so 1
// March 2024.
DateTime monthOfIndex(int index) { return DateTime::fromFields(index / 12, index % 12 + 1, 1); }

// The period as 概要 and the sheet titles write it; Months runs from firstMonth to date, and Year is
// left to yearPeriodText.
std::string periodText(const WorkbookRequest& r) {
  const CalendarFields f = r.date.fields();
  switch (r.kind) {
    case WorkbookKind::Day:
      return formatText("%d年%d月%d日", f.year, f.month, f.day);
    case WorkbookKind::Month:
      return formatText("%d年%d月", f.year, f.month);
    case WorkbookKind::Months:
      return formatText("%d年%d月〜%d年%d月", r.firstMonth.year(), r.firstMonth.month(), f.year, f.month);
    case WorkbookKind::Year:
      return yearPeriodText(r.date);
    case WorkbookKind::Fiscal:
      return formatText("%d年度（%d年4月〜%d年3月）", r.fiscalYear, r.fiscalYear, r.fiscalYear + 1);
  }
  return {};
}

// Month and Months share one report name; only the period text tells them apart.
const char* kindText(WorkbookKind kind) {
  switch (kind) {
    case WorkbookKind::Day:
      return "日別電力使用実績表";
    case WorkbookKind::Month:
    case WorkbookKind::Months:
      return "月別電力使用実績表";
    case WorkbookKind::Year:
      return "年別電力使用実績表";
    case WorkbookKind::Fiscal:
      return "エネルギー使用量 年度集計";
  }
  return "";
}

// The ratings stored with the last month's first day, as the CSV gives them; the master's
// when that month is not in memory.
const DeviceRecord& ratingsOfLastMonth(const DeviceHistory& history, const DateTime& lastMonth) {
  const int position = history.monthPosition(lastMonth);
  if (position < 0) return history.device;
  // A loaded month's ratings are taken from its first day's record.
  return history.ratingsOf(history.monthAt(position).days[0]);
}

std::vector<OverviewLine> overviewLines(const DeviceHistory& history, const WorkbookRequest& r,
                                        int32_t pulseConstant) {
  // Every rating line comes from the last month the workbook covers, so a change of ratings within
  // the period shows only its final state.
  const DeviceRecord& ratings = ratingsOfLastMonth(history, lastMonthOfWorkbook(r));
  // Lines made by `whole` go into the number column of 概要; the text lines leave value empty, so
  // writeOverviewSheet writes their text instead.
  auto whole = [](const char* label, double value) { return OverviewLine{label, {}, value}; };
  std::vector<OverviewLine> lines = {
      {"帳票", kindText(r.kind), std::nullopt},
      whole("機器ＩＤ", history.device.deviceId),
      {"需要家名", history.device.customerName.str(), std::nullopt},
      {"期間", periodText(r), std::nullopt},
      whole("VCT(一次電流[A])", VctTable::currentForMultiplier(ratings.multiplier)),
      whole("一次定格電圧[V]", ratings.primaryVoltage),
      whole("一次定格電流[A]", ratings.primaryCurrent),
      whole("二次定格電圧[V]", ratings.secondaryVoltage),
      whole("二次定格電流[A]", ratings.secondaryCurrent),
  };
  // Gives no value when the secondary rating is zero, so the line stays blank instead of dividing
  // by zero; 6600 V over 110 V gives 60.
  auto ratio = [](int32_t a, int32_t b) {
    return b != 0 ? std::optional<double>(a / double(b)) : std::nullopt;
  };
  lines.push_back({"電圧変成比", {}, ratio(ratings.primaryVoltage, ratings.secondaryVoltage)});
  lines.push_back({"電流変成比", {}, ratio(ratings.primaryCurrent, ratings.secondaryCurrent)});
  lines.push_back(whole("ﾊﾟﾙｽ定数[ﾊﾟﾙｽ/kWh]", pulseConstant));
  return lines;
}

// The fiscal years whose twelve months all lie from first to last.
std::vector<int> fiscalYearsWithin(const DateTime& first, const DateTime& last) {
  std::vector<int> years;
  // A fiscal year y runs from April of y to March of y + 1 and is kept only if both ends fall
  // inside the span. First April 2023 and last March 2025 give 2023 and 2024. A span with no full
  // April–March gives none.
  for (int y = first.year() - 1; y <= last.year(); ++y) {
    if (monthIndex(DateTime::fromFields(y, 4, 1)) >= monthIndex(first) &&
        monthIndex(DateTime::fromFields(y + 1, 3, 1)) <= monthIndex(last))
      years.push_back(y);
  }
  return years;
}

void writeSheets(XlsxBook& book, const DeviceHistory& history, const WorkbookRequest& r,
                 const HistoryEnv& env) {
  // One title serves both the document properties and the heading of 概要.
  const std::string title = std::string(kindText(r.kind)) + "（ " + periodText(r) + " ）";
  // The document title adds the device ID, zero-padded to five digits, and the customer name.
  book.setProperties(
      formatText("%s %05d %s", title.c_str(), history.device.deviceId, history.device.customerName.c_str()),
      r.company);
  writeOverviewSheet(book, title, overviewLines(history, r, env.pulseConstant));
  // A day workbook holds only 概要 and the day's sheet; the day indexes days from zero (day 15 →
  // days[14]) within its loaded month.
  if (r.kind == WorkbookKind::Day) {
    const int position = history.monthPosition(r.date);
    // The day's readings must already be in memory; they are not read here.
    if (position < 0) throw WorkbookError("日の月が読み込まれていません");
    writeDaySheet(book, history.monthAt(position).days[static_cast<std::size_t>(r.date.day() - 1)],
                  r.date.dateOnly());
    return;
  }
  const DateTime first = firstMonthOfWorkbook(r);
  const DateTime last = lastMonthOfWorkbook(r);
  // Sheet order: 年別 (Year only), then each whole fiscal year, then each month's two sheets from
  // first to last.
  if (r.kind == WorkbookKind::Year) {
    const PricedYear year = summarizePricedYear(history, last, env);
    // Without a cost estimate a null pointer is passed, and the year sheet leaves out its tariff
    // columns.
    writeYearSheet(book, year.year, year.cost ? &*year.cost : nullptr);
  }
  for (int fiscalYear : fiscalYearsWithin(first, last))
    writeFiscalSheet(book, fiscalYearEnergy(history, fiscalYear, r.energyFactors, env));
  // The count is inclusive: January to March gives 24290 - 24288 + 1 = 3 months.
  visitMonths(history, first, monthIndex(last) - monthIndex(first) + 1, env,
              [&](const MonthRecord& month) { writeMonthSheets(book, month); });
}

// A file of our own in the temporary folder, removed when done with.
struct TemporaryFile {
  std::filesystem::path path;
  // Only the path is chosen here; XlsxBook creates the file. The name is two random_device draws
  // written as hex.
  TemporaryFile() {
    std::error_code error;
    // The error_code overload does not throw; a missing folder becomes a WorkbookError naming the
    // variables to check.
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    if (error)
      throw WorkbookError("一時ファイルを置くフォルダがありません（TMPDIR または TEMP を確かめてください）");
    std::random_device random;
    path = folder / pathFromText(formatText("pelnor-%08x%08x.xlsx", random(), random()));
  }
  // Removal errors are ignored, so the destructor never throws during unwinding and a file never
  // created does no harm.
  ~TemporaryFile() {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
  }
};

}  // namespace

DateTime firstMonthOfWorkbook(const WorkbookRequest& r) {
  switch (r.kind) {
    case WorkbookKind::Months:
      return r.firstMonth.firstOfMonth();
    case WorkbookKind::Year:
      // Eleven months before date: March 2024 gives 24290 - 11 = 24279, which is April 2023.
      return monthOfIndex(monthIndex(r.date) - 11);
    case WorkbookKind::Fiscal:
      return DateTime::fromFields(r.fiscalYear, 4, 1);
    default:
      return r.date.firstOfMonth();
  }
}

DateTime lastMonthOfWorkbook(const WorkbookRequest& r) {
  // A fiscal year ends with March of the following calendar year; every other kind ends with
  // date's month.
  if (r.kind == WorkbookKind::Fiscal) return DateTime::fromFields(r.fiscalYear + 1, 3, 1);
  return r.date.firstOfMonth();
}

std::string workbookBytes(const DeviceHistory& history, const WorkbookRequest& request,
                          const HistoryEnv& env) {
  TemporaryFile file;
  {
    // The book lives in its own scope, so it is gone before the file is read; its temporary files
    // go beside the workbook.
    XlsxBook book(file.path, file.path.parent_path());
    writeSheets(book, history, request, env);
    // The workbook is written only by close; a failure here throws before any bytes are read.
    book.close();
  }
  std::ifstream in(file.path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A read that stopped for any reason other than reaching the end throws; reaching the end alone
  // is fine.
  if (!in.good() && !in.eof()) throw WorkbookError("一時ファイルを読めません");
  return bytes;
}

bool writeWorkbook(const std::filesystem::path& path, const DeviceHistory& history,
                   const WorkbookRequest& request, const HistoryEnv& env) {
  const StorageContext& context = env.storage;
  // WorkbookError is logged and shown as an error under kWorkbookFailure, CTryErr is logged and
  // shown as information, and anything else goes to reportCurrentException; all three return
  // false.
  try {
    saveExportFile(path, workbookBytes(history, request, env), context);
    return true;
  } catch (const WorkbookError& e) {
    const std::string text = std::string(kWorkbookFailure) + "\n" + e.what();
    if (context.log) context.log(text);
    context.reporter.error(text);
  } catch (const CTryErr& e) {
    if (context.log) context.log(e.text());
    context.reporter.info(e.text());
  } catch (...) {
    reportCurrentException(context.reporter, kModule, kModuleLine);
  }
  return false;
}

std::string workbookFileName(int32_t deviceId, const WorkbookRequest& r) {
  switch (r.kind) {
    case WorkbookKind::Months:
      // Device 12 from January to March 2024 gives "月別_00012_2024_01-2024_03.xlsx".
      return formatText("月別_%05d_%04d_%02d-%04d_%02d.xlsx", deviceId, r.firstMonth.year(),
                        r.firstMonth.month(), r.date.year(), r.date.month());
    case WorkbookKind::Fiscal:
      return formatText("年度集計_%05d_%04d.xlsx", deviceId, r.fiscalYear);
    default: {
      // A day, a month or a year is named as its CSV file, with the workbook's extension.
      const Period period = r.kind == WorkbookKind::Day    ? Period::Day
                            : r.kind == WorkbookKind::Year ? Period::Year
                                                           : Period::Month;
      const std::string csv = csvFileName(deviceId, period, r.date);
      // Replaces the last three characters of the CSV name and keeps its dot.
      return csv.substr(0, csv.size() - 3) + "xlsx";
    }
  }
}

}  // namespace pelnor

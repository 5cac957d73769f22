/*
 * Wraps a libxlsxwriter workbook. The constructor opens it in constant-memory mode with its
 * temporary files in a given folder and builds one format per CellLook up front. addSheet and
 * addChart hand out worksheets and charts, and checkXlsx turns any library error into a
 * WorkbookError with a readable reason. The file is written only by close; the destructor closes a
 * book left open without reporting errors.
 */
#include "data/xlsx_book.h"

#include "data/path_text.h"
#include "data/text.h"

namespace pelnor {

namespace {

// Every look starts from 10-point ＭＳ Ｐゴシック; each case then adds its own settings.
lxw_format* makeLook(lxw_workbook* book, CellLook look) {
  lxw_format* f = workbook_add_format(book);
  format_set_font_name(f, "ＭＳ Ｐゴシック");
  format_set_font_size(f, 10);
  switch (look) {
    case CellLook::Title:
      format_set_bold(f);
      format_set_font_size(f, 14);
      break;
    case CellLook::Heading:
      format_set_bold(f);
      format_set_align(f, LXW_ALIGN_CENTER);
      format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
      format_set_text_wrap(f);
      format_set_bg_color(f, 0xDDEBF7);
      format_set_border(f, LXW_BORDER_THIN);
      break;
    case CellLook::Text:
      break;
    case CellLook::MonthDay:
      format_set_num_format(f, "mm/dd");
      format_set_align(f, LXW_ALIGN_CENTER);
      break;
    case CellLook::YearMonth:
      format_set_num_format(f, "yyyy/mm");
      format_set_align(f, LXW_ALIGN_CENTER);
      break;
    case CellLook::Whole:
    case CellLook::TotalWhole:
      format_set_num_format(f, "#,##0");
      break;
    case CellLook::OneDecimal:
      format_set_num_format(f, "#,##0.0");
      break;
    case CellLook::TwoDecimals:
    case CellLook::TotalTwoDecimals:
      format_set_num_format(f, "#,##0.00");
      break;
    case CellLook::ThreeDecimals:
    case CellLook::TotalThreeDecimals:
      format_set_num_format(f, "#,##0.000");
      break;
    case CellLook::Factor:
      format_set_num_format(f, "General");
      break;
    case CellLook::TotalLabel:
      format_set_bold(f);
      format_set_align(f, LXW_ALIGN_CENTER);
      break;
  }
  // The four total looks also get a top border and a background, after their own settings.
  if (look == CellLook::TotalLabel || look == CellLook::TotalWhole || look == CellLook::TotalTwoDecimals ||
      look == CellLook::TotalThreeDecimals) {
    format_set_top(f, LXW_BORDER_THIN);
    format_set_bg_color(f, 0xF2F2F2);
  }
  return f;
}

}  // namespace

// Throws a message of the form "what: reason", taking lxw_strerror's text for errors not listed.
void checkXlsx(lxw_error error, const char* what) {
  if (error == LXW_NO_ERROR) return;
  // The failures a person can do something about, in words; the rest as the library says.
  const char* reason = nullptr;
  switch (error) {
    case LXW_ERROR_CREATING_XLSX_FILE:
      reason = "ファイルを作成出来ません";
      break;
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
      reason = "一時ファイルを読み書き出来ません（ディスクの空き容量を確認してください）";
      break;
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
      reason = "書き込みに失敗しました（ディスクの空き容量を確認してください）";
      break;
    case LXW_ERROR_SHEETNAME_LENGTH_EXCEEDED:
      reason = "31文字を超えています";
      break;
    case LXW_ERROR_INVALID_SHEETNAME_CHARACTER:
      reason = "[ ] : * ? / \\ は使えません";
      break;
    case LXW_ERROR_SHEETNAME_START_END_APOSTROPHE:
      reason = "先頭と末尾に ' は使えません";
      break;
    case LXW_ERROR_SHEETNAME_ALREADY_USED:
      reason = "同じ名前のシートがあります";
      break;
    default:
      break;
  }
  throw WorkbookError(formatText("%s: %s", what, reason ? reason : lxw_strerror(error)));
}

XlsxBook::XlsxBook(const std::filesystem::path& file, const std::filesystem::path& tempFolder)
    : tempFolder_(pathText(tempFolder)) {
  lxw_workbook_options options{};
  // tmpdir points into the member tempFolder_, not into a local string.
  options.constant_memory = LXW_TRUE;
  options.tmpdir = tempFolder_.data();
  const std::string name = pathText(file);
  book_ = workbook_new_opt(name.c_str(), &options);
  if (!book_) throw WorkbookError("ワークブックを作成出来ません");
  // looks_ is indexed by each CellLook's numeric value, from 0 to kCellLooks - 1.
  for (std::size_t i = 0; i < kCellLooks; ++i) looks_[i] = makeLook(book_, static_cast<CellLook>(i));
}

XlsxBook::~XlsxBook() {
  // A workbook given up halfway is closed (its file is the caller's to remove).
  if (book_) workbook_close(book_);
}

lxw_worksheet* XlsxBook::addSheet(const std::string& name) {
  // The name is checked first, so a bad name gets a specific reason instead of a bare failure to
  // add.
  checkXlsx(workbook_validate_sheet_name(book_, name.c_str()),
            formatText("シート名「%s」は使えません", name.c_str()).c_str());
  lxw_worksheet* sheet = workbook_add_worksheet(book_, name.c_str());
  if (!sheet) throw WorkbookError(formatText("シート「%s」を追加出来ません", name.c_str()));
  return sheet;
}

lxw_chart* XlsxBook::addChart(uint8_t type) {
  lxw_chart* chart = workbook_add_chart(book_, type);
  if (!chart) throw WorkbookError("グラフを追加出来ません");
  return chart;
}

void XlsxBook::setProperties(const std::string& title, const std::string& company) {
  lxw_doc_properties properties{};
  // The properties struct takes char pointers; both strings stay alive for the whole call.
  properties.title = const_cast<char*>(title.c_str());
  properties.company = const_cast<char*>(company.c_str());
  checkXlsx(workbook_set_properties(book_, &properties), "文書のプロパティ");
}

void XlsxBook::close() {
  // book_ is cleared before closing, so the destructor cannot close the book a second time even
  // when checkXlsx throws.
  lxw_workbook* book = book_;
  book_ = nullptr;
  checkXlsx(workbook_close(book), "ワークブックを書き込めません");
}

// In Excel page headers and footers '&' begins a code, so each one is doubled: "A&B" becomes
// "A&&B".
std::string pageCodeText(const std::string& text) {
  std::string out;
  for (char c : text) {
    out += c;
    if (c == '&') out += '&';
  }
  return out;
}

}  // namespace pelnor

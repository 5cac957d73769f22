// The Excel export's own rules (what is in a workbook is checked with a real reader in
// tests/cli/workbook_test.sh): names Excel refuses for a sheet are refused in words, the
// file names, and a workbook that cannot be written leaves nothing in the target's place.
#include "data/workbook_export.h"

#include <gtest/gtest.h>

#include <fstream>

#include "data/xlsx_book.h"
#include "support/overview_root.h"

namespace pelnor {
namespace {

using namespace test;

TEST(XlsxBook, SheetNamesExcelRefusesAreRefusedInWords) {
  TempDir dir;
  XlsxBook book(dir.path() / "a.xlsx", dir.path());
  book.addSheet("2024年04月");
  const struct {
    const char* name;
    const char* reason;
  } cases[] = {
      {"2024年04月", "同じ名前のシートがあります"},
      {"a/b", "は使えません"},
      {"[x]", "は使えません"},
      {"'quoted'", "' は使えません"},
      {"あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみ", "31文字を超えています"},
  };
  for (const auto& c : cases) {
    try {
      book.addSheet(c.name);
      ADD_FAILURE() << c.name << " was taken";
    } catch (const WorkbookError& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.name), std::string::npos) << e.what();
    }
  }
  book.close();
}

TEST(WorkbookExport, FileNames) {
  WorkbookRequest r;
  r.date = DateTime::fromFields(2024, 5, 7);
  const struct {
    WorkbookKind kind;
    const char* name;
  } cases[] = {{WorkbookKind::Day, "日別_00012_2024_05_07.xlsx"},
               {WorkbookKind::Month, "月別_00012_2024_05.xlsx"},
               {WorkbookKind::Months, "月別_00012_2023_11-2024_05.xlsx"},
               {WorkbookKind::Year, "年別_00012_2024_05.xlsx"},
               {WorkbookKind::Fiscal, "年度集計_00012_2023.xlsx"}};
  r.firstMonth = DateTime::fromFields(2023, 11, 1);
  r.fiscalYear = 2023;
  for (const auto& c : cases) {
    r.kind = c.kind;
    EXPECT_EQ(workbookFileName(12, r), c.name);
  }
  r.kind = WorkbookKind::Year;
  EXPECT_EQ(firstMonthOfWorkbook(r), DateTime::fromFields(2023, 6, 1));
  r.kind = WorkbookKind::Fiscal;
  EXPECT_EQ(firstMonthOfWorkbook(r), DateTime::fromFields(2023, 4, 1));
  EXPECT_EQ(lastMonthOfWorkbook(r), DateTime::fromFields(2024, 3, 1));
}

class WorkbookWriteTest : public ::testing::Test, public OverviewRoot {
 protected:
  WorkbookWriteTest() {
    registerDevice(12, "山田");
    store(12, monthWith(2024, 4, {{1, 10, 0, 20000}}));
    history.resetForDevice(12, registry);
    request.date = DateTime::fromFields(2024, 4, 1);
  }
  bool write(const std::filesystem::path& path) {
    return writeWorkbook(path, history, request, HistoryEnv{registry, location, storage, 50000});
  }
  DeviceHistory history;
  WorkbookRequest request;
  TempDir out;
};

TEST_F(WorkbookWriteTest, AWorkbookIsAZipFile) {
  const std::filesystem::path file = out.path() / "月別.xlsx";
  ASSERT_TRUE(write(file)) << ::testing::PrintToString(reporter.texts());
  std::ifstream in(file, std::ios::binary);
  char magic[2] = {};
  in.read(magic, 2);
  EXPECT_EQ(std::string(magic, 2), "PK");
}

TEST_F(WorkbookWriteTest, AnUnwritableTargetIsReportedAndLeavesNothing) {
  // A folder in the target's place: the saved file cannot take it over.
  const std::filesystem::path file = out.path() / "taken.xlsx";
  std::filesystem::create_directory(file);
  EXPECT_FALSE(write(file));
  EXPECT_FALSE(reporter.texts().empty());
  EXPECT_TRUE(std::filesystem::is_directory(file));
  // A target in a folder that does not exist.
  EXPECT_FALSE(write(out.path() / "missing" / "a.xlsx"));
  EXPECT_FALSE(std::filesystem::exists(out.path() / "missing"));
  for (const auto& entry : std::filesystem::directory_iterator(out.path()))
    EXPECT_EQ(entry.path().filename(), "taken.xlsx") << "left behind: " << entry.path();
}

}  // namespace
}  // namespace pelnor

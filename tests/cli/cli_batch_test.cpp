// Month-end in one step: print, render and export-csv of many devices at once, into one
// PDF in ID order or a file per device.
#include <gtest/gtest.h>

#include <set>

#include "data/text.h"
#include "support/cli_runner.h"
#include "support/customers_root.h"
#include "support/pdf_text.h"

namespace pelnor {
namespace {

using namespace test;
namespace fs = std::filesystem;

// Collects the bare names of the folder's direct entries and does not descend into subfolders. The
// result is a set, so comparisons ignore the order in which the directory lists its entries.
std::set<std::string> fileNames(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// Each test gets a fresh temporary folder that holds an empty Pelnor.INI and the customer root
// written by writeCustomersRoot. cli runs pelnor-cli against that folder.
class CliBatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    writeFile(dir / "Pelnor.INI", "");
    // ASSERT stops SetUp here if the customer root cannot be written, so no test runs without its
    // devices.
    ASSERT_TRUE(writeCustomersRoot(dir.path()));
  }
  // Month reports from `from` up to April 2024. The caller appends --pdf or --pdf-dir. With from
  // 2024-03 each device gives two pages (March and April); with 2024-04 it gives one.
  std::vector<std::string> printArgs(const std::string& devices, const std::string& from) const {
    return {"print", "--devices", devices, "--kind", "month", "--from", from, "--to", "2024-04", "--report"};
  }

  TempDir dir;
  // Members are built in declaration order, so dir exists before cli takes its path.
  CliRunner cli{dir.path()};
};

TEST_F(CliBatchTest, OneDocumentHoldsEachDevicesPagesInIdOrder) {
  // The list is out of order, has a space and repeats 100. The output must still cover only three
  // devices, sorted 100, 200, 300, with the duplicate merged.
  std::vector<std::string> args = printArgs("300, 100,200,100", "2024-03");
  const fs::path pdf = dir / "month-end.pdf";
  args.insert(args.end(), {"--pdf", pdf.string()});
  ASSERT_EQ(cli.run(args), 0) << cli.output();
  // 3 devices times 2 months (March and April) gives 6 pages.
  EXPECT_NE(cli.output().find("6 pages of 3 devices written"), std::string::npos) << cli.output();
  EXPECT_EQ(pdfPages(pdf), 6);
  const std::vector<std::string> pages = pdfPageTexts(pdf);
  ASSERT_EQ(pages.size(), 6u);
  // Pages are grouped by device in ID order, with each device's March page before its April page.
  const char* expected[] = {"甲工業", "甲工業", "乙/商店", "乙/商店", "丙学校", "丙学校"};
  for (std::size_t page = 0; page < pages.size(); ++page) {
    SCOPED_TRACE(page + 1);
    EXPECT_NE(pages[page].find(expected[page]), std::string::npos) << pages[page];
    // An even page index is a March page and an odd one an April page: pages 0, 2 and 4 are March,
    // and pages 1, 3 and 5 are April.
    EXPECT_NE(pages[page].find(page % 2 == 0 ? "3 月の測定期間" : "4 月の測定期間"), std::string::npos);
  }
  // The named PDF is in the folder, and no "month-end.pdf.<suffix>" file is left beside it.
  EXPECT_EQ(fileNames(dir.path()).count("month-end.pdf"), 1u);
  for (const std::string& name : fileNames(dir.path()))
    EXPECT_EQ(name.find("month-end.pdf."), std::string::npos) << "a temporary left: " << name;
}

TEST_F(CliBatchTest, AFolderTakesAFileNamedByDeviceCustomerAndMonth) {
  // "all" selects every registered device. Since only April is asked for, each per-device file has
  // one page.
  std::vector<std::string> args = printArgs("all", "2024-04");
  args.insert(args.end(), {"--pdf-dir", (dir / "reports").string()});
  ASSERT_EQ(cli.run(args), 0) << cli.output();
  // A name is the five-digit zero-padded ID, the customer and the year and month. The slash in the
  // customer 乙/商店 appears as an underscore.
  const std::set<std::string> expected = {"00100_甲工業_2024年04月.pdf", "00200_乙_商店_2024年04月.pdf",
                                          "00300_丙学校_2024年04月.pdf"};
  EXPECT_EQ(fileNames(dir / "reports"), expected);
  for (const std::string& name : expected) EXPECT_EQ(pdfPages(dir / "reports" / name), 1) << name;
  EXPECT_NE(pdfPageTexts(dir / "reports" / "00300_丙学校_2024年04月.pdf").at(0).find("丙学校"),
            std::string::npos);

  // render takes --date instead of --from/--to. Only the two listed devices are drawn, and the
  // files come out in ID order regardless of the order given.
  ASSERT_EQ(cli.run({"render", "--devices", "200,100", "--date", "2024-04", "--view", "report", "--size",
                     "320x400", "--out-dir", (dir / "pictures").string()}),
            0)
      << cli.output();
  EXPECT_EQ(fileNames(dir / "pictures"),
            (std::set<std::string>{"00100_甲工業_2024年04月.png", "00200_乙_商店_2024年04月.png"}));
  // Bytes 1 to 3 of a PNG signature are the letters "PNG"; byte 0 is not ASCII, so it is skipped.
  EXPECT_EQ(readFile(dir / "pictures" / "00100_甲工業_2024年04月.png").substr(1, 3), "PNG");

  // The CSV files are named as the window names them, each with its own device.
  ASSERT_EQ(cli.run({"export-csv", "--devices", "all", "--date", "2024-04", "--out-dir", (dir / "csv").string()}),
            0)
      << cli.output();
  // CSV names carry the ID and month but no customer name.
  EXPECT_EQ(fileNames(dir / "csv"), (std::set<std::string>{"月別_00100_2024_04.CSV", "月別_00200_2024_04.CSV",
                                                           "月別_00300_2024_04.CSV"}));
  for (const Customer& customer : kCustomers) {
    // %05d pads the ID, so 100 gives 00100, matching the names checked above.
    const std::string csv = readFile(dir / "csv" / formatText("月別_%05d_2024_04.CSV", customer.id));
    // The file is cp932, so the expected text is converted before searching. The trailing \r
    // checks that the ID ends the line.
    EXPECT_NE(csv.find(utf8ToCp932(formatText("機器ＩＤ, %d\r", customer.id))), std::string::npos);
  }
}

TEST_F(CliBatchTest, AnalysisPagesAreOnePerMonthEvenForDays) {
  const fs::path pdf = dir / "analysis.pdf";
  // Four days, from 30 March to 2 April, in the analysis view.
  ASSERT_EQ(cli.run({"print", "--device", "100", "--kind", "day", "--from", "2024-03-30", "--to",
                     "2024-04-02", "--view", "analysis", "--pdf", pdf.string()}),
            0)
      << cli.output();
  const std::vector<std::string> pages = pdfPageTexts(pdf);
  // The analysis view makes one page per calendar month touched, not per day: 30–31 March gives
  // one page and 1–2 April another.
  ASSERT_EQ(pages.size(), 2u) << "four days of two months";
  EXPECT_NE(pages[0].find("2024年3月分"), std::string::npos) << pages[0];
  EXPECT_NE(pages[1].find("2024年4月分"), std::string::npos) << pages[1];
  // The April page also carries the top-peaks section and the customer name.
  EXPECT_NE(pages[1].find("上位ピーク"), std::string::npos) << pages[1];
  EXPECT_NE(pages[1].find("甲工業"), std::string::npos) << pages[1];
}

TEST_F(CliBatchTest, WrongChoicesAreUsageErrorsThatNameThemAndWriteNothing) {
  const fs::path out = dir / "out";
  // Each case pairs arguments with the text that its message must contain.
  const struct {
    std::vector<std::string> args;
    const char* named;
  } cases[] = {
      {{"print", "--devices", "100,7,200,99", "--kind", "month", "--from", "2024-04", "--to", "2024-04",
        "--pdf", out.string()},
       "devices not registered: 7, 99"},
      {{"print", "--devices", "100,,200", "--kind", "month", "--from", "2024-04", "--to", "2024-04", "--pdf",
        out.string()},
       "--devices is all or device IDs"},
      {{"print", "--devices", "al", "--kind", "month", "--from", "2024-04", "--to", "2024-04", "--pdf-dir",
        out.string()},
       "--devices is all or device IDs"},
      {{"print", "--device", "100", "--devices", "all", "--kind", "month", "--from", "2024-04", "--to",
        "2024-04", "--pdf", out.string()},
       "--devices"},
      {{"print", "--devices", "all", "--kind", "month", "--from", "2024-04", "--to", "2024-04", "--pdf",
        out.string(), "--pdf-dir", out.string()},
       "--pdf-dir"},
      {{"print", "--kind", "month", "--from", "2024-04", "--to", "2024-04", "--pdf", out.string()},
       "--device ID or --devices"},
      {{"export-csv", "--devices", "all", "--date", "2024-04", "--out", out.string()},
       "--out-dir DIR is needed with --devices"},
      {{"render", "--devices", "all", "--date", "2024-04", "--view", "graph", "--out", out.string()},
       "--out-dir DIR is needed with --devices"},
      {{"render", "--devices", "5", "--date", "2024-04", "--view", "graph", "--out-dir", out.string()},
       "devices not registered: 5"},
      {{"export-csv", "--device", "100", "--date", "2024-04"}, "--out FILE or --out-dir DIR is needed"},
      {{"print", "--devices", "all", "--kind", "month", "--from", "2024-04", "--to", "2024-04"},
       "--pdf FILE or --pdf-dir DIR is needed"},
      {{"print", "--device", "100", "--kind", "month", "--from", "2024-04", "--to", "2024-04", "--report",
        "--view", "analysis", "--pdf", out.string()},
       "--report and --view analysis ask for different pages"},
  };
  // Every case must exit with 2 and name its problem. out must still not exist, whether it was
  // given as --pdf or as --pdf-dir. The first case shows that registered IDs mixed with
  // unregistered ones still write nothing.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.named);
    EXPECT_EQ(cli.run(c.args), 2) << cli.output();
    EXPECT_NE(cli.output().find(c.named), std::string::npos) << cli.output();
    EXPECT_FALSE(fs::exists(out));
  }
}

}  // namespace
}  // namespace pelnor

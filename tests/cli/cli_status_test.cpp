// pelnor-cli status: the overview's rows as text, CSV or JSON, and its exit codes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "data/text.h"
#include "support/cli_runner.h"
#include "support/overview_root.h"

namespace pelnor {
namespace {

using namespace test;
using Json = nlohmann::ordered_json;

// Fixture on a root where device 12 has a new record over its contract, device 13 has only
// February data, and device 14 has no mark.
class CliStatusTest : public ::testing::Test, public OverviewRoot {
 protected:
  // XDG_CACHE_HOME points at the fixture's cache folder, so the digests a run keeps land where the
  // tests look for them.
  CliStatusTest() {
    ::setenv("XDG_CACHE_HOME", cacheDir.path().c_str(), 1);
    registerDevice(12, "山田工業");
    store(12, monthWith(2024, 3, {{5, 10, 0, 2000}}));
    store(12, monthWith(2024, 4, {{5, 10, 0, 3000}, {19, 8, 30, 100}}));  // a record, over its contract
    registerDevice(13, "ｶﾌｪ, 駅前", 50);                                 // quoted in CSV
    store(13, monthWith(2024, 2, {{1, 0, 0, 100}}));                       // stale since February
    registerDevice(14, "佐藤");
    store(14, monthWith(2024, 4, {{18, 23, 30, 500}}));
    // Device 12's report gets a contract demand of 5 kW, so its April peak of 7.2 kW is over
    // contract: 7.2 / 5 × 100 = 144.0, which is the CSV's ratio.
    DeviceRecord twelve;
    registry.find(12, twelve);
    twelve.report.entered = 1;
    twelve.report.demandKw = 5;
    registry.put(twelve);
    // Saved because the CLI reads the registry from the root, not from this object.
    EXPECT_TRUE(registry.save(dir.path(), storage));
    dateBack();
  }
  ~CliStatusTest() override { ::unsetenv("XDG_CACHE_HOME"); }

  // Pins the date to 2024-04-20 so the month shown and the stale mark do not depend on the clock.
  int status(std::vector<std::string> args) {
    args.insert(args.begin(), {"status", "--today", "2024-04-20"});
    return cli.run(args);
  }

  CliRunner cli{dir.path()};
};

TEST_F(CliStatusTest, TextWithTheNewestMonthAndAlignedColumns) {
  ASSERT_EQ(status({}), 0) << cli.output();
  const std::string out = cli.output();
  EXPECT_EQ(out.substr(0, out.find('\n')), "2024年04月");
  EXPECT_NE(out.find("機器ID  お客さま名称"), std::string::npos) << out;
  // The names are padded to the widest one (ｶﾌｪ are half-width: one column each).
  EXPECT_NE(out.find("\n    12  山田工業      2024/04/19 08:30"), std::string::npos) << out;
  // The header お客さま名称 is 12 columns wide, plus a two-space gap: 山田工業 is 8 columns plus 6 spaces,
  // and ｶﾌｪ, 駅前 is 3 + 2 + 4 = 9 plus 5, so each reaches 14.
  EXPECT_NE(out.find("\n    13  ｶﾌｪ, 駅前     2024/02/01 00:00"), std::string::npos) << out;
  EXPECT_NE(out.find("新記録・契約超過\n"), std::string::npos) << out;
  EXPECT_NE(out.find("未収集\n"), std::string::npos) << out;
  // The second run takes the kept digests and says the same.
  ASSERT_EQ(status({}), 0);
  EXPECT_EQ(cli.output(), out);
  EXPECT_FALSE(std::filesystem::is_empty(cacheDir / "Pelnor"));
}

TEST_F(CliStatusTest, FlaggedAndFailOn) {
  struct Case {
    std::vector<std::string> args;
    int exit;
    std::vector<int> devices;  // listed, in order
  } cases[] = {
      {{"--flagged"}, 0, {12, 13}},
      {{"--fail-on", "over-contract"}, 3, {12, 13, 14}},
      {{"--fail-on", "未収集,damaged", "--flagged"}, 3, {12, 13}},
      {{"--fail-on", "damaged"}, 0, {12, 13, 14}},
      {{"--month", "2024-03", "--fail-on", "new-record"}, 0, {12, 13, 14}},
  };
  // JSON lets the listed IDs be read back. Device 14 has no mark, so --flagged drops it. A mark a
  // listed device has exits 3, and one no device has, such as new-record in March, exits 0.
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--format", "json"});
    SCOPED_TRACE(args.front());
    EXPECT_EQ(status(args), c.exit) << cli.output();
    const Json json = Json::parse(cli.output());
    std::vector<int> listed;
    for (const Json& row : json["devices"]) listed.push_back(row["deviceId"].get<int>());
    EXPECT_EQ(listed, c.devices);
  }
}

TEST_F(CliStatusTest, WrongUsageExitsTwo) {
  // Each is a usage error, exit 2: an unknown mark, an empty item after a comma, an empty list,
  // month 13, a full date for --month, a month for --today, and an unknown format.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--fail-on", "late"}, {"--fail-on", "new-record,"}, {"--fail-on", ""}, {"--month", "2024-13"},
           {"--month", "2024-04-01"}, {"--today", "2024-04"}, {"--format", "xml"}}) {
    SCOPED_TRACE(args[1]);
    EXPECT_EQ(status(args), 2) << cli.output();
  }
}

TEST_F(CliStatusTest, CsvAsTheExportsAndJsonForScripts) {
  // CSV comes out in CP932 with CRLF line ends and ", " between fields, so the expected text is
  // converted before searching.
  ASSERT_EQ(status({"--format", "csv", "--no-cache"}), 0);
  const std::string csv = cli.output();
  EXPECT_EQ(
      csv.substr(0, csv.find("\r\n")),
      utf8ToCp932("機器ID, お客さま名称, 最終データ, 当月最大[kW], 発生日時, 過去12ヶ月最大[kW], 発生月, "
                  "契約電力[kW], 契約比[%], 使用電力量[kWH], 欠測, 契約電力が下がる月, 注意"));
  EXPECT_NE(csv.find(utf8ToCp932(
                "\r\n12, 山田工業, 2024/04/19 08:30, 7, 04/05 10:00, 7, 2024/04, 5, 144.0, 4, 880, "
                "2025/04, 新記録・契約超過\r\n")),
            std::string::npos)
      << cp932ToUtf8(csv);
  // The comma in device 13's name makes it quoted, and its April fields are empty.
  EXPECT_NE(csv.find(utf8ToCp932(
                "\r\n13, \"ｶﾌｪ, 駅前\", 2024/02/01 00:00, , , 0, 2024/02, 50, , , , , 未収集\r\n")),
            std::string::npos)
      << cp932ToUtf8(csv);
  EXPECT_TRUE(!std::filesystem::exists(cacheDir / "Pelnor") || std::filesystem::is_empty(cacheDir / "Pelnor"))
      << "--no-cache keeps nothing";

  ASSERT_EQ(status({"--format", "json", "--month", "2024-04"}), 0);
  const Json json = Json::parse(cli.output());
  EXPECT_EQ(json["month"], "2024-04");
  EXPECT_EQ(json["notCollectedDays"], 35);
  const Json& first = json["devices"][0];
  EXPECT_EQ(first["customerName"], "山田工業");
  EXPECT_DOUBLE_EQ(first["peakKw"].get<double>(), 7.2);
  EXPECT_EQ(first["peakTime"], "2024-04-05 10:00");
  EXPECT_EQ(first["marks"], Json({"new-record", "over-contract"}));
  // Where the CSV has an empty field, JSON has null, and the CSV's 7 is 7.2 here.
  EXPECT_TRUE(json["devices"][1]["peakKw"].is_null());
}

}  // namespace
}  // namespace pelnor

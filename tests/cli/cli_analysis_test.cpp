// pelnor-cli target and analyze: a device's target demand set, shown and cleared in the
// root's own settings file, entries that are no demand and unregistered devices refused;
// the analysis of a month against that target as text, CSV and JSON.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "data/root_settings.h"
#include "data/text.h"
#include "support/cli_runner.h"
#include "support/data_root_test.h"

namespace pelnor {
namespace {

using namespace test;

class CliTargetTest : public ::testing::Test, public DataRoot {
 protected:
  // The registry is saved to the test's directory first, because the CLI reads it there.
  CliTargetTest() { EXPECT_TRUE(registry.save(dir.path(), storage)); }

  int target(std::vector<std::string> args) {
    // Every call goes to device 12, with the caller's options after the device.
    args.insert(args.begin(), {"target", "--device", "12"});
    return cli.run(args);
  }

  CliRunner cli{dir.path()};
};

TEST_F(CliTargetTest, SetShownAndCleared) {
  ASSERT_EQ(target({}), 0);
  EXPECT_EQ(cli.output(), "");  // none set
  // The grouping comma is accepted, so "1,250.5" stores 1250.5.
  ASSERT_EQ(target({"--set", "1,250.5"}), 0) << cli.output();
  ASSERT_EQ(target({}), 0);
  EXPECT_EQ(cli.output(), "1250.5\n");
  // The value is read back from the root's settings file, not just from the output.
  EXPECT_EQ(RootSettings::load(dir.path()).targetKw(12), 1250.5);
  ASSERT_EQ(target({"--clear"}), 0);
  ASSERT_EQ(target({}), 0);
  EXPECT_EQ(cli.output(), "");
}

TEST_F(CliTargetTest, Refused) {
  struct Case {
    std::vector<std::string> args;
    int exit;
    const char* says;
  };
  // Bad options exit with 2; an unregistered device exits with 1.
  for (const Case& c :
       {Case{{"--set", "abc"}, 2, "--set takes a demand in kW above 0"}, Case{{"--set", "0"}, 2, "not '0'"},
        Case{{"--set", "5", "--clear"}, 2, "--set excludes --clear"}}) {
    EXPECT_EQ(target(c.args), c.exit) << c.args[0];
    EXPECT_NE(cli.output().find(c.says), std::string::npos) << cli.output();
  }
  EXPECT_EQ(cli.run({"target", "--device", "555", "--set", "5"}), 1);
  EXPECT_NE(cli.output().find("device 555 is not registered"), std::string::npos) << cli.output();
  EXPECT_FALSE(std::filesystem::exists(rootSettingsFile(dir.path())));  // nothing written
}

TEST_F(CliTargetTest, TheSettingsFileDumpedAndRestoredByteForByte) {
  ASSERT_EQ(target({"--set", "150"}), 0);
  const std::filesystem::path file = rootSettingsFile(dir.path());
  // Hand-written lines and another section are added in cp932 with CRLF endings, so the round trip
  // has to keep bytes the CLI did not write.
  writeFile(file, readFile(file) + utf8ToCp932("; 手書きの行\r\n[Utility]\r\nRate=12.3\r\n"));
  const std::string stored = readFile(file);
  ASSERT_EQ(cli.run({"dump", file.string(), "--out", (dir / "settings.json").string()}), 0) << cli.output();
  EXPECT_EQ(readFile(dir / "settings.json"),
            "{\n  \"kind\": \"settings\",\n  \"lines\": [\n    \"[00012]\",\n    \"TargetKw=150\",\n"
            "    \"; 手書きの行\",\n    \"[Utility]\",\n    \"Rate=12.3\"\n  ]\n}\n");
  std::filesystem::remove(file);
  ASSERT_EQ(cli.run({"restore", (dir / "settings.json").string(), file.string()}), 0) << cli.output();
  // Restoring the dump reproduces the file byte for byte.
  EXPECT_EQ(readFile(file), stored);
  // A character cp932 lacks is refused, and nothing is written.
  writeFile(dir / "bad.json", R"({"kind": "settings", "lines": ["Müller"]})");
  EXPECT_EQ(cli.run({"restore", (dir / "bad.json").string(), file.string()}), 1);
  EXPECT_NE(cli.output().find("cp932 cannot hold: ü"), std::string::npos) << cli.output();
  EXPECT_EQ(readFile(file), stored);
}

TEST_F(CliTargetTest, AnalyzeAMonthAgainstTheTarget) {
  MonthRecord april = MonthRecord::makeNew(DateTime::fromFields(2024, 4, 1), defaults);
  for (DayRecord& day : april.days) day.header.multiplier = 60;
  // Multiplier 60 turns 10000 pulses of half an hour into 0.2 kWh × 60 = 12 kWh, which is 24 kW.
  addReading(april.days[4], Reading{13, 0, 10000, 21.5});  // 24 kW at 50,000 pulses a kWh
  addReading(april.days[4], Reading{13, 30, 5000, 22.0});  // 12 kW
  store(april);
  ASSERT_EQ(target({"--set", "20"}), 0);
  const std::vector<std::string> analyze{"analyze", "--device", "12", "--date", "2024-04"};

  ASSERT_EQ(cli.run(analyze), 0) << cli.output();
  const std::string text = cli.output();
  EXPECT_EQ(text.substr(0, text.find('\n')), "機器ID 12  山田  月別 2024年04月");
  EXPECT_NE(text.find("   1  2024/04/05  金    13:00～13:30          24.0     21.5"), std::string::npos)
      << text;
  EXPECT_NE(text.find("\n04/05(金)             1"), std::string::npos) << text;

  std::vector<std::string> json = analyze;
  json.insert(json.end(), {"--format", "json", "--top", "1"});
  ASSERT_EQ(cli.run(json), 0) << cli.output();
  const nlohmann::json parsed = nlohmann::json::parse(cli.output());
  EXPECT_EQ(parsed["targetKw"], 20.0);
  EXPECT_EQ(parsed["current"]["topPeaks"].size(), 1u);
  // Only the 13:00 reading (24 kW) exceeds the 20 kW target.
  EXPECT_EQ(parsed["current"]["whole"]["overTarget"], 1);
  // The excess is 4 kW for half an hour: 4 × 0.5 = 2 kWh.
  EXPECT_NEAR(parsed["current"]["whole"]["energyAboveTargetKwh"].get<double>(), 2.0, 1e-9);
  // No April 2023 was stored, so last year's peak is null.
  EXPECT_TRUE(parsed["yearBefore"]["whole"]["peakKw"].is_null());

  std::vector<std::string> csv = analyze;
  csv.insert(csv.end(), {"--format", "csv"});
  ASSERT_EQ(cli.run(csv), 0) << cli.output();
  // The CSV is cp932 with CRLF endings. The final 120.0 is 24 kW against the 20 kW target.
  EXPECT_NE(cli.output().find(utf8ToCp932("1,2024/04/05,金,13:00～13:30,24.0,21.5,,120.0\r\n")),
            std::string::npos);

  // The heat map's values as CSV.
  ASSERT_EQ(
      cli.run({"export-csv", "--device", "12", "--date", "2024-04", "--view", "analysis", "--out", "-"}), 0);
  const std::string heatMap = cli.output();
  EXPECT_EQ(heatMap.substr(0, heatMap.find('\n') + 1),
            utf8ToCp932("日付") +
                ",00:00,00:30,01:00,01:30,02:00,02:30,03:00,03:30,04:00,04:30,05:00,05:30,06:00,"
                "06:30,07:00,07:30,08:00,08:30,09:00,09:30,10:00,10:30,11:00,11:30,12:00,12:30,13:00,13:30,"
                "14:00,14:30,"
                "15:00,15:30,16:00,16:30,17:00,17:30,18:00,18:30,19:00,19:30,20:00,20:30,21:00,21:30,22:00,"
                "22:30,23:00,"
                "23:30\r\n");
  // The date and the 26 empty slots from 00:00 to 12:30 give 27 commas before the 13:00 value. The
  // 20 commas after 13:30 are the empty slots from 14:00 to 23:30.
  EXPECT_NE(
      heatMap.find("\r\n2024/04/05" + std::string(27, ',') + "24.0,12.0" + std::string(20, ',') + "\r\n"),
      std::string::npos);

  // A date that is not YYYY-MM is refused with 2, and an unregistered device with 1.
  EXPECT_EQ(cli.run({"analyze", "--device", "12", "--date", "April"}), 2);
  EXPECT_EQ(cli.run({"analyze", "--device", "555", "--date", "2024-04"}), 1);
}

}  // namespace
}  // namespace pelnor

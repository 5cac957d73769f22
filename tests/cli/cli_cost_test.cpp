// pelnor-cli cost: a month's and a year's estimate of a device with two months of readings,
// worked out by hand, as text, CSV (cp932) and JSON; months without readings left empty; the
// cap's section with its saving; a device without a tariff refused.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "data/text.h"
#include "support/cli_runner.h"
#include "support/overview_root.h"

namespace pelnor {
namespace {

using namespace test;

// The text with each run of spaces as one, so that a row reads as its cells.
std::string singleSpaced(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != ' ' || out.empty() || out.back() != ' ') out += c;
  return out;
}

// Device 12 read in January 2024 (one half hour of 48 kW: 24 kWh) and April 2024 (24 kW and
// 12 kW: 18 kWh). 実量制 at 1000 円/kW and 100 % (x 0.85), 10 円/kWh, a fuel adjustment of
// -1.5 円/kWh in April and a levy of 2 円/kWh for May 2023 to April 2024.
class CliCostTest : public ::testing::Test, public OverviewRoot {
 protected:
  CliCostTest() {
    registerDevice(12, "山田");
    EXPECT_TRUE(registry.save(dir.path(), storage));
    store(12, monthWith(2024, 1, {{9, 10, 0, 20000}}));
    store(12, monthWith(2024, 4, {{5, 13, 0, 10000}, {5, 13, 30, 5000}}));
  }

  void enterTariff() {
    ASSERT_EQ(cli.run({"tariff", "set", "--device", "12", "--basic-rate", "1000", "--energy-rate", "10",
                       "--fuel-adjustment", "2024-04=-1.5", "--levy", "2023=2"}),
              0)
        << cli.output();
  }

  int cost(std::vector<std::string> args) {
    args.insert(args.begin(), {"cost", "--device", "12"});
    return cli.run(args);
  }

  std::string notice() const { return "料金試算（概算）: 実際の請求額とは異なる場合があります"; }

  CliRunner cli{dir.path()};
};

TEST_F(CliCostTest, AMonthAsText) {
  enterTariff();
  ASSERT_EQ(cost({"--date", "2024-04"}), 0) << cli.output();
  const std::string text = cli.output();
  EXPECT_EQ(text.substr(0, text.find('\n')), notice());
  EXPECT_NE(text.find("機器ID 12  山田  月別 2024年4月\n契約種別 実量制\n"), std::string::npos) << text;
  // Contract 48 kW (January's peak), basic 1000 x 48 x 0.85, energy 18 x 10, adjustment 18 x
  // -1.5, levy 18 x 2.
  EXPECT_NE(singleSpaced(text).find("\n2024年4月 24.0 48 2024年1月 2024年12月 18.0 40800 180 -27 36 40989\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\n契約電力の決定\n2024年1月の48kWは2024年12月まで\n"), std::string::npos) << text;
}

TEST_F(CliCostTest, AYearAsCsvWithEmptyMonthsAndTheSum) {
  enterTariff();
  ASSERT_EQ(cost({"--date", "2024-04", "--kind", "year", "--format", "csv"}), 0) << cli.output();
  const std::string csv = cli.output();
  EXPECT_EQ(csv.substr(0, csv.find("\r\n")), utf8ToCp932(notice()));
  for (const char* line : {
           "\r\n2023年5月,,,,,,,,,,\r\n",  // no readings, no peak yet to set a contract
           "\r\n2024年1月,48.0,48,2024年1月,2024年12月,24.0,40800,240,0,48,41088\r\n",
           "\r\n2024年2月,,48,2024年1月,2024年12月,,,,,,\r\n",  // pays the contract, no bill without energy
           "\r\n2024年4月,24.0,48,2024年1月,2024年12月,18.0,40800,180,-27,36,40989\r\n",
           "\r\n合計,,,,,42.0,81600,420,-27,84,82077\r\n",
       }) {
    EXPECT_NE(csv.find(utf8ToCp932(line)), std::string::npos) << line;
  }

  ASSERT_EQ(cost({"--date", "2024-04", "--kind", "year"}), 0) << cli.output();
  EXPECT_NE(cli.output().find("12か月のうち2か月を試算"), std::string::npos) << cli.output();
}

TEST_F(CliCostTest, AYearAsJson) {
  enterTariff();
  ASSERT_EQ(cost({"--date", "2024-04", "--kind", "year", "--format", "json"}), 0) << cli.output();
  const nlohmann::json json = nlohmann::json::parse(cli.output());
  EXPECT_EQ(json["estimate"], true);
  EXPECT_EQ(json["kind"], "year");
  EXPECT_EQ(json["tariff"]["contractKind"], "actual");
  ASSERT_EQ(json["months"].size(), 12u);
  const nlohmann::json& may = json["months"][0];
  EXPECT_EQ(may["month"], "2023-05");
  for (const char* key : {"peakKw", "contractKw", "setBy", "energyKwh", "totalYen", "fuelAdjustmentRateYen"})
    EXPECT_TRUE(may[key].is_null()) << key;
  EXPECT_EQ(may["levyRateYen"], 2.0);
  const nlohmann::json& april = json["months"][11];
  EXPECT_EQ(april["setBy"], "2024-01");
  EXPECT_EQ(april["countsUntil"], "2024-12");
  EXPECT_EQ(april["fuelAdjustmentYen"], -27);
  EXPECT_EQ(april["totalYen"], 40989);
  EXPECT_EQ(json["total"]["billedMonths"], 2);
  EXPECT_EQ(json["total"]["totalYen"], 82077);
  EXPECT_TRUE(json["cap"].is_null());
}

TEST_F(CliCostTest, TheCapSectionWithItsSaving) {
  enterTariff();
  // Capped at 30 kW, January 2025 to April 2025 would pay 30 kW instead of 48: 4 x 15300 yen.
  // Over the last twelve months one half hour (48 kW) was above it, by 9 kWh.
  ASSERT_EQ(cost({"--date", "2024-04", "--cap", "30", "--format", "json"}), 0) << cli.output();
  const nlohmann::json cap = nlohmann::json::parse(cli.output())["cap"];
  EXPECT_EQ(cap["capKw"], 30.0);
  EXPECT_EQ(cap["savingYen"], 61200);
  EXPECT_EQ(cap["halfHoursAbove"], 1);
  EXPECT_DOUBLE_EQ(cap["energyAboveKwh"].get<double>(), 9.0);
  ASSERT_EQ(cap["months"].size(), 12u);
  EXPECT_EQ(cap["months"][0]["month"], "2024-05");
  EXPECT_EQ(cap["months"][8]["cappedContractKw"], 30.0);

  ASSERT_EQ(cost({"--date", "2024-04", "--cap", "30", "--format", "csv"}), 0) << cli.output();
  EXPECT_NE(cli.output().find(utf8ToCp932("\r\n2025年1月,48,40800,30,25500\r\n")), std::string::npos);
  EXPECT_NE(cli.output().find("\r\n30,61200,1,9.0\r\n"), std::string::npos);
  ASSERT_EQ(cost({"--date", "2024-04", "--cap", "30"}), 0) << cli.output();
  EXPECT_NE(cli.output().find("\nもしも: 昨年と同じピークが続いたら（上限 30kW）\n"), std::string::npos)
      << cli.output();
}

TEST_F(CliCostTest, Refused) {
  EXPECT_EQ(cost({"--date", "2024-04"}), 1);
  EXPECT_NE(cli.output().find("no tariff is entered for device 12; enter it with pelnor-cli tariff set"),
            std::string::npos)
      << cli.output();
  enterTariff();
  struct Case {
    std::vector<std::string> args;
    int exit;
    const char* says;
  };
  for (const Case& c : {
           Case{{"--date", "2024-13"}, 2, "--date is a month (YYYY-MM), not '2024-13'"},
           Case{{"--date", "2024-04", "--cap", "lots"}, 2, "--cap takes a demand in kW above 0"},
           Case{{"--date", "2024-04", "--kind", "day"}, 2, "--kind"},
       }) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    EXPECT_EQ(cost(c.args), c.exit);
    EXPECT_NE(cli.output().find(c.says), std::string::npos) << cli.output();
  }
  EXPECT_EQ(cli.run({"cost", "--device", "555", "--date", "2024-04"}), 1);
  EXPECT_NE(cli.output().find("device 555 is not registered"), std::string::npos) << cli.output();
}

}  // namespace
}  // namespace pelnor

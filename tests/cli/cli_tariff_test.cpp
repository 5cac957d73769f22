// pelnor-cli tariff set and show: a device's tariff and the root's rates entered, shown as
// text and JSON, changed field by field and entry by entry, and every wrong entry refused
// with its option named before anything is written.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "data/root_settings.h"
#include "support/cli_runner.h"
#include "support/data_root_test.h"

namespace pelnor {
namespace {

using namespace test;

// Fixture on a root whose registry is saved before each test, so device 12 is registered and
// device 555 is not.
class CliTariffTest : public ::testing::Test, public DataRoot {
 protected:
  CliTariffTest() { EXPECT_TRUE(registry.save(dir.path(), storage)); }

  // Runs tariff with the action first, ahead of the options the test gives.
  int tariff(const char* action, std::vector<std::string> args) {
    args.insert(args.begin(), {"tariff", action});
    return cli.run(args);
  }
  // Reads the settings back from disk on every call, so each check sees what the last run wrote;
  // it is empty when device 12 has no tariff.
  std::optional<DeviceTariff> stored() const { return RootSettings::load(dir.path()).tariff(12); }

  CliRunner cli{dir.path()};
};

TEST_F(CliTariffTest, SetAndShownAsTextAndJson) {
  // The basic rate 1,650 is read as 1650, the fuel adjustment takes month=yen pairs separated by
  // commas with negative prices allowed, and the levy is keyed by levy year.
  ASSERT_EQ(
      tariff("set", {"--device", "12", "--contract-kind", "agreed", "--contract-kw", "215", "--basic-rate",
                     "1,650", "--power-factor", "95", "--energy-rate", "20.5", "--summer-rate", "22",
                     "--fuel-adjustment", "2026-09=-0.78,2026-10=1.2", "--levy", "2026=3.98"}),
      0)
      << cli.output();

  ASSERT_EQ(tariff("show", {"--device", "12"}), 0) << cli.output();
  // Text output names the contract kind in Japanese, drops the thousands separator, and lists each
  // fuel adjustment month and levy year on its own indented line; levy year 2026 runs from May
  // 2026 to April 2027.
  EXPECT_EQ(cli.output(),
            "機器ID 12\n"
            "契約種別 協議制\n"
            "協議の契約電力[kW] 215\n"
            "基本料金単価[円/kW・月] 1650\n"
            "力率[%] 95\n"
            "電力量料金単価[円/kWh] 20.5\n"
            "夏季電力量料金単価[円/kWh] (7～9月) 22\n"
            "燃料費調整単価[円/kWh]\n"
            "  2026年9月 -0.78\n"
            "  2026年10月 1.2\n"
            "再エネ賦課金単価[円/kWh]\n"
            "  2026年度 (2026年5月～2027年4月) 3.98\n");

  ASSERT_EQ(tariff("show", {"--device", "12", "--format", "json"}), 0) << cli.output();
  const nlohmann::json json = nlohmann::json::parse(cli.output());
  EXPECT_EQ(json["device"], 12);
  EXPECT_EQ(json["tariff"]["contractKind"], "agreed");
  EXPECT_EQ(json["tariff"]["contractKw"], 215.0);
  EXPECT_EQ(json["tariff"]["basicRateYen"], 1650.0);
  EXPECT_EQ(json["tariff"]["powerFactorPercent"], 95.0);
  EXPECT_EQ(json["tariff"]["summerRateYen"], 22.0);
  EXPECT_EQ(json["fuelAdjustments"], nlohmann::json::parse(R"([{"month": "2026-09", "yen": -0.78},
                                                               {"month": "2026-10", "yen": 1.2}])"));
  EXPECT_EQ(json["levies"], nlohmann::json::parse(R"([{"levyYear": 2026, "from": "2026-05", "to": "2027-04",
                                                       "yen": 3.98}])"));

  // Without --device only the root's rates.
  ASSERT_EQ(tariff("show", {"--format", "json"}), 0) << cli.output();
  // Without a device the JSON has no tariff key, but the root's levy entered above is still there.
  const nlohmann::json rates = nlohmann::json::parse(cli.output());
  EXPECT_FALSE(rates.contains("tariff"));
  EXPECT_EQ(rates["levies"].size(), 1u);
  ASSERT_EQ(tariff("show", {}), 0);
  // The text then begins with the fuel adjustment heading, with no device lines before it.
  EXPECT_EQ(cli.output().rfind("燃料費調整単価[円/kWh]\n", 0), 0u) << cli.output();
}

TEST_F(CliTariffTest, OnlyTheFieldsAndEntriesGivenChange) {
  // A first set on a device without a tariff creates one, leaving the fields not given at their
  // defaults.
  ASSERT_EQ(tariff("set", {"--device", "12", "--basic-rate", "1000", "--energy-rate", "10", "--summer-rate",
                           "12", "--fuel-adjustment", "2026-09=1,2026-10=2"}),
            0)
      << cli.output();
  ASSERT_TRUE(stored());
  EXPECT_EQ(stored()->powerFactorPercent, 100) << "a new tariff starts at 100 %";

  // An empty value removes what it names: the summer rate from the tariff, or the September fuel
  // adjustment from the root's rates. The fields not given keep what the first set stored.
  ASSERT_EQ(tariff("set", {"--device", "12", "--power-factor", "90", "--summer-rate", "", "--fuel-adjustment",
                           "2026-09="}),
            0)
      << cli.output();
  EXPECT_EQ(stored()->powerFactorPercent, 90);
  EXPECT_EQ(stored()->basicRateYen, 1000);
  EXPECT_EQ(stored()->energyRateYen, 10);
  // The kind was never given, so it stays Actual.
  EXPECT_EQ(stored()->kind, ContractKind::Actual);
  EXPECT_FALSE(stored()->summerRateYen) << "an empty --summer-rate removes it";
  const UtilityRates rates = RootSettings::load(dir.path()).utilityRates();
  EXPECT_EQ(rates.fuelAdjustmentYen, (std::map<YearMonth, double>{{YearMonth{2026, 10}, 2.0}}));

  // 協議制 takes a contract demand stored before.
  ASSERT_EQ(tariff("set", {"--device", "12", "--contract-kw", "200"}), 0) << cli.output();
  // Switching to 協議制 succeeds without --contract-kw here because the 200 kW set while the kind was
  // 実量制 was kept.
  ASSERT_EQ(tariff("set", {"--device", "12", "--contract-kind", "agreed"}), 0) << cli.output();
  EXPECT_EQ(stored()->kind, ContractKind::Agreed);
  EXPECT_EQ(stored()->agreedKw, 200.0);

  // --clear removes device 12's tariff only.
  ASSERT_EQ(tariff("set", {"--device", "12", "--clear"}), 0) << cli.output();
  EXPECT_FALSE(stored());
  ASSERT_EQ(tariff("show", {"--device", "12"}), 0);
  EXPECT_NE(cli.output().find("料金は未入力です"), std::string::npos) << cli.output();
  EXPECT_EQ(RootSettings::load(dir.path()).utilityRates().fuelAdjustmentYen.size(), 1u)
      << "the root's rates stay";
}

TEST_F(CliTariffTest, WrongEntriesAreRefusedAndNothingIsWritten) {
  struct Case {
    std::vector<std::string> args;
    int exit;
    const char* says;
  };
  // forDevice puts --device 12 in front, for the cases that need a device.
  const std::vector<std::string> device{"--device", "12"};
  const auto forDevice = [&device](std::vector<std::string> args) {
    args.insert(args.begin(), device.begin(), device.end());
    return args;
  };
  for (const Case& c : {
           // Bad values are usage errors, exit 2, and each message names the option and echoes the
           // entry. In --fuel-adjustment, 1,650 splits at the comma, leaving 650 as an entry with
           // no month.
           Case{forDevice({"--basic-rate", "abc"}), 2,
                "--basic-rate takes a price in yen of 0 or more, such as 1650 or 1,650.5, not 'abc'"},
           Case{forDevice({"--energy-rate=-3"}), 2, "--energy-rate takes a price in yen of 0 or more"},
           Case{forDevice({"--summer-rate", "1.2.3"}), 2, "--summer-rate takes a price in yen"},
           Case{forDevice({"--power-factor", "120"}), 2,
                "--power-factor takes a percentage above 0 and at most 100, such as 100 or 95.5, not '120'"},
           Case{forDevice({"--contract-kind", "fixed"}), 2,
                "--contract-kind takes actual (実量制) or agreed (協議制), not 'fixed'"},
           Case{forDevice({"--contract-kw", "0"}), 2, "--contract-kw takes a demand in kW above 0"},
           Case{forDevice({"--contract-kind", "agreed"}), 2,
                "needs the contract demand: give --contract-kw KW"},
           Case{{"--fuel-adjustment", "2026-13=1"}, 2, "--fuel-adjustment: 2026-13 is not a month (YYYY-MM)"},
           Case{{"--fuel-adjustment", "2026-09=1,2026-10=x"},
                2,
                "--fuel-adjustment for 2026-10 takes a price in yen, such as 3.2 or -0.78, not 'x'"},
           Case{{"--fuel-adjustment", "2026-09=1,650"},
                2,
                "--fuel-adjustment takes YYYY-MM=YEN separated by commas, not '650'"},
           Case{{"--levy", "2026=-1"},
                2,
                "--levy for 2026 takes a price in yen of 0 or more, such as 3.98, not '-1'"},
           Case{{"--levy", "26=1"}, 2, "--levy: 26 is not a levy year"},
           // A right entry beside a wrong one is not written either.
           Case{forDevice({"--basic-rate", "1000", "--levy", "2026=3", "--power-factor", "x"}), 2,
                "--power-factor takes"},
           Case{{"--basic-rate", "1000"}, 2, "--basic-rate requires --device"},
           Case{forDevice({"--clear", "--basic-rate", "1000"}), 2, "excludes"},
           Case{forDevice({}), 2, "nothing to set"},
           Case{{"--device", "x", "--basic-rate", "1"}, 2, "--device takes a device ID written with digits"},
           Case{{"--device", "555", "--basic-rate", "1"}, 1, "device 555 is not registered"},
       }) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    // Only the unregistered device exits 1; every other case is refused as usage with exit 2.
    EXPECT_EQ(tariff("set", c.args), c.exit);
    EXPECT_NE(cli.output().find(c.says), std::string::npos) << cli.output();
  }
  // No case, not even one that also held right entries, created the root settings file.
  EXPECT_FALSE(std::filesystem::exists(rootSettingsFile(dir.path())));
  // Showing an unregistered device fails with exit 1, as setting does.
  EXPECT_EQ(tariff("show", {"--device", "555"}), 1);
}

}  // namespace
}  // namespace pelnor

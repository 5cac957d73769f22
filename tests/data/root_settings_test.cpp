// Pelnor's own settings of a data root: a target as a person types it, the keys of other
// programs and versions kept, each change made to the file as it is at that moment, and
// never written through a link.
#include "data/root_settings.h"

#include <gtest/gtest.h>

#include "support/data_root_test.h"

namespace pelnor {
namespace {

using test::DataRootTest;
using test::readFile;
using test::writeFile;

// Accepted are plain decimals, surrounding spaces and comma thousands separators. Empty, zero,
// negatives, units, exponents, inf and nan are refused. 99999999.5 passes while 100000000 does
// not, so the upper bound lies between the two.
TEST(ParseDemandKw, AsAPersonTypesIt) {
  struct Case {
    const char* text;
    std::optional<double> kw;
  };
  for (const Case& c : {Case{"120", 120.0}, Case{" 85.5 ", 85.5}, Case{"1,250", 1250.0}, Case{"0.1", 0.1},
                        Case{"99999999.5", 99999999.5}, Case{"", std::nullopt}, Case{"0", std::nullopt},
                        Case{"-5", std::nullopt}, Case{"abc", std::nullopt}, Case{"12kW", std::nullopt},
                        Case{"1e3", std::nullopt}, Case{"inf", std::nullopt}, Case{"nan", std::nullopt},
                        Case{"100000000", std::nullopt}}) {
    EXPECT_EQ(parseDemandKw(c.text), c.kw) << '"' << c.text << '"';
  }
  // demandKwText writes a form that parseDemandKw reads back to the same double, 1234.56789
  // included; a whole number is written with no decimal point.
  for (double kw : {120.0, 85.5, 0.1, 1234.56789}) EXPECT_EQ(parseDemandKw(demandKwText(kw)), kw);
  EXPECT_EQ(demandKwText(120), "120");
}

TEST(RootSettings, KeepsWhatItDoesNotKnow) {
  // The file keeps CRLF line ends, a comment line, an unknown key inside a device section and a
  // whole unknown section. A device's section is its id in five digits, so 12 is [00012].
  const std::string stored =
      "; written by hand\r\n[00012]\r\nTargetKw=150\r\nColour=blue\r\n[Utility]\r\nRate=12.3\r\n";
  RootSettings settings = RootSettings::ofBytes(stored);
  EXPECT_EQ(settings.targetKw(12), 150.0);
  EXPECT_EQ(settings.targetKw(13), std::nullopt);
  // Device 12's TargetKw line is rewritten in place, while device 13, which has no section yet,
  // gets a new one appended at the end.
  settings.setTargetKw(12, 160.5);
  settings.setTargetKw(13, 90);
  EXPECT_EQ(settings.bytes(),
            "; written by hand\r\n[00012]\r\nTargetKw=160.5\r\nColour=blue\r\n[Utility]\r\nRate=12.3\r\n"
            "[00013]\r\nTargetKw=90\r\n");
  // Clearing a target removes only its TargetKw line; the section and its Colour key stay.
  settings.setTargetKw(12, std::nullopt);
  EXPECT_EQ(settings.targetKw(12), std::nullopt);
  EXPECT_EQ(
      settings.bytes(),
      "; written by hand\r\n[00012]\r\nColour=blue\r\n[Utility]\r\nRate=12.3\r\n[00013]\r\nTargetKw=90\r\n");
  // Text where a number should be is no target.
  EXPECT_EQ(RootSettings::ofBytes("[00012]\r\nTargetKw=高い\r\n").targetKw(12), std::nullopt);
}

TEST(RootSettings, ATariffAndTheUtilitysRatesKeptAsTyped) {
  RootSettings settings = RootSettings::ofBytes("[00012]\r\nTargetKw=150\r\n");
  EXPECT_EQ(settings.tariff(12), std::nullopt);
  const DeviceTariff agreed{ContractKind::Agreed, 215, 1650.5, 92, 17.23, std::nullopt};
  settings.setTariff(12, agreed);
  // Fuel adjustments and levies go to a [Tariff] section as Fuel.YYYY-MM and Levy.YYYY keys, and
  // negative fuel values are kept.
  settings.setFuelAdjustment(YearMonth{2026, 9}, -1.2);
  settings.setFuelAdjustment(YearMonth{2026, 10}, 0.5);
  settings.setLevy(2026, 3.98);
  EXPECT_EQ(settings.bytes(),
            "[00012]\r\nTargetKw=150\r\nContractKind=agreed\r\nContractKw=215\r\nBasicRate=1650.5\r\n"
            "PowerFactor=92\r\nEnergyRate=17.23\r\n[Tariff]\r\nFuel.2026-09=-1.2\r\nFuel.2026-10=0.5\r\n"
            "Levy.2026=3.98\r\n");
  const std::optional<DeviceTariff> read = settings.tariff(12);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->kind, ContractKind::Agreed);
  EXPECT_EQ(read->agreedKw, 215.0);
  EXPECT_EQ(read->basicRateYen, 1650.5);
  EXPECT_EQ(read->powerFactorPercent, 92.0);
  // An absent summer rate writes no key and reads back as nullopt.
  EXPECT_EQ(read->summerRateYen, std::nullopt);
  const UtilityRates rates = settings.utilityRates();
  EXPECT_EQ(rates.fuelAdjustmentYen.size(), 2u);
  EXPECT_EQ(rates.fuelAdjustmentYen.at(YearMonth{2026, 9}), -1.2);
  EXPECT_EQ(rates.levyYen.at(2026), 3.98);

  // Removing leaves the target and the other device's keys alone.
  settings.setTariff(12, std::nullopt);
  settings.setFuelAdjustment(YearMonth{2026, 9}, std::nullopt);
  EXPECT_EQ(settings.tariff(12), std::nullopt);
  EXPECT_EQ(settings.targetKw(12), 150.0);
  EXPECT_EQ(settings.utilityRates().fuelAdjustmentYen.size(), 1u);

  // Keys the file holds in forms that cannot be read are passed over.
  const UtilityRates odd =
      RootSettings::ofBytes(
          "[tariff]\r\nFuel.2026-13=1\r\nfuel.2026-01=abc\r\nLevy.2026=-1\r\nFUEL.2026-02=2\r\n")
          .utilityRates();
  // Only FUEL.2026-02 is read. Section and key names match whatever their case, month 13 and a
  // text value are passed over, and a negative levy is refused, though a negative fuel adjustment
  // is accepted above.
  EXPECT_EQ(odd.fuelAdjustmentYen.size(), 1u);
  EXPECT_EQ(odd.fuelAdjustmentYen.count(YearMonth{2026, 2}), 1u);
  EXPECT_TRUE(odd.levyYen.empty());
}

class RootSettingsFileTest : public DataRootTest {
 protected:
  // updateRootSettings loads the file as it is now, applies the change and writes the result back;
  // it returns false when the change is not written.
  bool setTarget(int32_t id, std::optional<double> kw) {
    return updateRootSettings(
        dir.path(), [&](RootSettings& s) { s.setTargetKw(id, kw); }, storage);
  }
  std::filesystem::path file() const { return rootSettingsFile(dir.path()); }
};

TEST_F(RootSettingsFileTest, EachChangeToTheFileAsItIsNow) {
  // A missing file loads as empty settings, not as a failure.
  EXPECT_EQ(RootSettings::load(dir.path()).targetKw(12), std::nullopt);  // no file yet
  ASSERT_TRUE(setTarget(12, 150));
  EXPECT_EQ(readFile(file()), "[00012]\r\nTargetKw=150\r\n");
  // Another program adds a key meanwhile: the next change keeps it.
  writeFile(file(), readFile(file()) + "[Utility]\r\nRate=12.3\r\n");
  ASSERT_TRUE(setTarget(13, 80));
  EXPECT_EQ(readFile(file()),
            "[00012]\r\nTargetKw=150\r\n[Utility]\r\nRate=12.3\r\n[00013]\r\nTargetKw=80\r\n");
  EXPECT_EQ(RootSettings::load(dir.path()).targetKw(13), 80.0);
  // A successful change reports nothing.
  EXPECT_TRUE(reporter.messages().empty());
}

#ifndef _WIN32
TEST_F(RootSettingsFileTest, ALinkIsNeitherReadNorWrittenThrough) {
  const std::filesystem::path elsewhere = dir / "elsewhere.ini";
  writeFile(elsewhere, "[00012]\r\nTargetKw=999\r\n");
  // The settings file's own name is made a link to a file that holds a target of 999.
  std::filesystem::create_symlink(elsewhere, file());
  // Loading does not follow the link, so the 999 target is not seen.
  EXPECT_EQ(RootSettings::load(dir.path()).targetKw(12), std::nullopt);
  // The update refuses, leaves both the linked file and the link as they were, and reports exactly
  // one message.
  EXPECT_FALSE(setTarget(12, 150));
  EXPECT_EQ(readFile(elsewhere), "[00012]\r\nTargetKw=999\r\n");
  EXPECT_TRUE(std::filesystem::is_symlink(file()));
  ASSERT_EQ(reporter.messages().size(), 1u);
}
#endif

}  // namespace
}  // namespace pelnor

// The fiscal year's energy: April to March read from the month files, a month without
// readings missing (never 0) and left out of the totals, the conversion to GJ, crude-oil kL
// and CO2, the factors kept in the root's own settings, and the CSV file.
#include "data/fiscal_energy.h"

#include <gtest/gtest.h>

#include "data/root_settings.h"
#include "data/text.h"
#include "support/overview_root.h"

namespace pelnor {
namespace {

using namespace test;

// Device 12: April 2024 with one half hour of 20000 pulses (24 kWh) and March 2025 with two
// of 10000 (24 kWh); the ten months between hold nothing.
class FiscalEnergyTest : public ::testing::Test, public OverviewRoot {
 protected:
  FiscalEnergyTest() {
    registerDevice(12, "山田");
    EXPECT_TRUE(registry.save(dir.path(), storage));
    store(12, monthWith(2024, 4, {{1, 10, 0, 20000}}));
    store(12, monthWith(2025, 3, {{31, 9, 0, 10000}, {31, 9, 30, 10000}}));
    store(12, monthWith(2025, 4, {{1, 9, 0, 10000}}));  // the next fiscal year's
    history.resetForDevice(12, registry);
  }

  FiscalYearEnergy energyOf(int fiscalYear, const EnergyFactors& factors) const {
    return fiscalYearEnergy(history, fiscalYear, factors, HistoryEnv{registry, location, storage, 50000});
  }

  DeviceHistory history;
};

TEST_F(FiscalEnergyTest, AprilToMarchWithMissingMonths) {
  const FiscalYearEnergy energy = energyOf(2024, EnergyFactors{});
  EXPECT_EQ(energy.months.front().month, (YearMonth{2024, 4}));
  EXPECT_EQ(energy.months.back().month, (YearMonth{2025, 3}));
  ASSERT_TRUE(energy.months[0].figures);
  EXPECT_DOUBLE_EQ(energy.months[0].figures->kwh, 24);
  EXPECT_DOUBLE_EQ(energy.months[0].figures->gj, 24 * 8.64 / 1000);
  EXPECT_DOUBLE_EQ(energy.months[0].figures->crudeOilKl, 24 * 8.64 / 1000 * 0.0258);
  EXPECT_FALSE(energy.months[0].figures->co2Tonnes);
  for (int i = 1; i < 11; ++i) EXPECT_FALSE(energy.months[static_cast<std::size_t>(i)].figures) << i;
  EXPECT_EQ(energy.missingMonths, 10);
  EXPECT_DOUBLE_EQ(energy.total.kwh, 48);  // the next April stays out
}

TEST_F(FiscalEnergyTest, TheCsvFile) {
  EnergyFactors factors;
  factors.co2TonnesPerKwh = 0.000441;
  const std::string text = cp932ToUtf8(fiscalCsvBytes(history.device, energyOf(2024, factors)));
  const std::string expected =
      "エネルギー使用量 年度集計（ 2024年度 ）\r\n機器ＩＤ, 12\r\n需要家名, 山田\r\n"
      "熱量換算係数[GJ/千kWh], 8.64\r\n原油換算係数[kL/GJ], 0.0258\r\nCO2排出係数[t-CO2/kWh], 0.000441\r\n"
      "年月, 使用電力量[kWh], 熱量[GJ], 原油換算[kL], CO2排出量[t-CO2]\r\n"
      "2024/04, 24, 0.21, 0.005, 0.011\r\n"
      "2024/05, 欠測, , , \r\n";
  EXPECT_EQ(text.substr(0, expected.size()), expected);
  EXPECT_NE(text.find("2025/03, 24, 0.21, 0.005, 0.011\r\n合計, 48, 0.41, 0.011, 0.021\r\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("欠測月, 10（合計は読み取りのある月のみ）\r\n"), std::string::npos) << text;
  EXPECT_EQ(fiscalCsvFileName(12, 2024), "年度集計_00012_2024.CSV");
}

TEST(EnergyFactors, KeptInTheRootsOwnSettings) {
  RootSettings settings = RootSettings::ofBytes("");
  EXPECT_DOUBLE_EQ(settings.energyFactors().gjPerThousandKwh, 8.64);
  EXPECT_FALSE(settings.energyFactors().co2TonnesPerKwh);
  settings.setHeatFactor(9.76);
  settings.setCo2Factor(0.000441);
  const RootSettings read = RootSettings::ofBytes(settings.bytes());
  EXPECT_DOUBLE_EQ(read.energyFactors().gjPerThousandKwh, 9.76);
  EXPECT_DOUBLE_EQ(*read.energyFactors().co2TonnesPerKwh, 0.000441);
  // What cannot be a factor is taken as not entered.
  for (const char* bad : {"abc", "-1", "0"}) {
    const RootSettings odd = RootSettings::ofBytes(std::string("[Energy]\r\nGjPerThousandKwh=") + bad +
                                                   "\r\nCo2TonnesPerKwh=" + bad + "\r\n");
    EXPECT_DOUBLE_EQ(odd.energyFactors().gjPerThousandKwh, 8.64) << bad;
    EXPECT_FALSE(odd.energyFactors().co2TonnesPerKwh) << bad;
  }
}

}  // namespace
}  // namespace pelnor

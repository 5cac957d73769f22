// The energy of a fiscal year (April to March) as a yearly energy report asks for it: each
// month's kWh, the heat in GJ, crude-oil equivalent in kL and, when an emission factor is
// entered, CO2 in t. A month without readings stays missing, never 0.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "data/device_history.h"
#include "data/device_record.h"
#include "data/tariff.h"

namespace pelnor {

// The factors of the conversion; the root's own settings may change the first two.
struct EnergyFactors {
  // GJ per 1,000 kWh of electricity bought from the grid (the figure in force since fiscal 2023).
  double gjPerThousandKwh = 8.64;
  std::optional<double> co2TonnesPerKwh;  // t-CO2 per kWh, when entered
};
inline constexpr double kCrudeOilKlPerGj = 0.0258;

struct EnergyFigures {
  double kwh = 0;
  double gj = 0;
  double crudeOilKl = 0;
  std::optional<double> co2Tonnes;
};
EnergyFigures energyFigures(double kwh, const EnergyFactors& factors);

struct FiscalMonth {
  YearMonth month;
  std::optional<EnergyFigures> figures;  // nothing: no reading that month
};

struct FiscalYearEnergy {
  int fiscalYear = 0;  // April of this year to March of the next
  EnergyFactors factors;
  std::array<FiscalMonth, 12> months{};
  EnergyFigures total;  // over the months with readings
  int missingMonths = 0;
};

// The first and the last month of a fiscal year.
YearMonth fiscalYearStart(int fiscalYear);
YearMonth fiscalYearEnd(int fiscalYear);

// The twelve months read as visitMonths reads them.
FiscalYearEnergy fiscalYearEnergy(const DeviceHistory& history, int fiscalYear, const EnergyFactors& factors,
                                  const HistoryEnv& env);

// The CSV file: "エネルギー使用量 年度集計（ 2025年度 ）", the device lines and factors, then a
// line per month and 合計. cp932 with CR LF, the customer name with its stored bytes, as the
// other CSV files are written.
std::string fiscalCsvBytes(const DeviceRecord& device, const FiscalYearEnergy& energy);
// "年度集計_%05d_%04d.CSV".
std::string fiscalCsvFileName(int32_t deviceId, int fiscalYear);

}  // namespace pelnor

/*
 * Turns a device's monthly kWh into a fiscal-year energy report running from April to March.
 * fiscalYearEnergy walks the twelve months from April through visitMonths and converts each month
 * that has demand with energyFigures. It adds up the kWh and counts the months without demand as
 * missing. fiscalCsvBytes lays the result out as cp932 CSV: a header, the factors, a row per month
 * and a total row. fiscalCsvFileName names that file.
 */
#include "data/fiscal_energy.h"

#include "data/root_settings.h"
#include "data/text.h"
#include "data/text_export.h"
#include "data/year_summary.h"

namespace pelnor {

EnergyFigures energyFigures(double kwh, const EnergyFactors& factors) {
  EnergyFigures figures;
  figures.kwh = kwh;
  // Example: 12,000 kWh at the default 8.64 gives 12 × 8.64 = 103.68 GJ, and then 103.68 × 0.0258
  // = 2.674944 kL.
  figures.gj = kwh / 1000.0 * factors.gjPerThousandKwh;
  figures.crudeOilKl = figures.gj * kCrudeOilKlPerGj;
  // Without an entered factor, co2Tonnes stays empty rather than 0, so the CSV leaves that column
  // blank.
  if (factors.co2TonnesPerKwh) figures.co2Tonnes = kwh * *factors.co2TonnesPerKwh;
  return figures;
}

YearMonth fiscalYearStart(int fiscalYear) { return YearMonth{fiscalYear, 4}; }
// Fiscal 2025, for example, ends in March 2026.
YearMonth fiscalYearEnd(int fiscalYear) { return YearMonth{fiscalYear + 1, 3}; }

FiscalYearEnergy fiscalYearEnergy(const DeviceHistory& history, int fiscalYear, const EnergyFactors& factors,
                                  const HistoryEnv& env) {
  FiscalYearEnergy energy;
  energy.fiscalYear = fiscalYear;
  energy.factors = factors;
  double totalKwh = 0;
  int i = 0;
  const YearMonth start = fiscalYearStart(fiscalYear);
  visitMonths(history, DateTime::fromFields(start.year, start.month, 1), 12, env,
              [&](const MonthRecord& month) {
                // i counts the callbacks, so each row takes its month from start plus i rather
                // than from the record, and every row is labelled, even a missing one.
                FiscalMonth& row = energy.months[static_cast<std::size_t>(i)];
                row.month = start.plus(i);
                ++i;
                const MonthSummary summary = summarizeMonth(month);
                if (!summary.hasDemand) {
                  // A missing month keeps no figures and adds nothing to the total.
                  ++energy.missingMonths;
                  return;
                }
                row.figures = energyFigures(summary.energyKwh, factors);
                totalKwh += summary.energyKwh;
              });
  // The total is converted once from the summed kWh instead of summing each month's converted
  // figures.
  energy.total = energyFigures(totalKwh, factors);
  return energy;
}

namespace {

// Figures as the CSV gives them: kWh whole, GJ to two places, kL and t to three.
std::string figureFields(const EnergyFigures& f) {
  std::string out = formatText(", %.0lf, %.2lf, %.3lf", f.kwh, f.gj, f.crudeOilKl);
  // An empty CO2 field still writes its separator, so every row has the same number of columns.
  out += f.co2Tonnes ? formatText(", %.3lf", *f.co2Tonnes) : std::string(", ");
  return out;
}

}  // namespace

std::string fiscalCsvBytes(const DeviceRecord& device, const FiscalYearEnergy& energy) {
  const std::string before = formatText("エネルギー使用量 年度集計（ %d年度 ）\n機器ＩＤ, %ld\n需要家名, ",
                                        energy.fiscalYear, static_cast<long>(device.deviceId));
  std::string after = "\n";
  after += formatText("熱量換算係数[GJ/千kWh], %s\n", demandKwText(energy.factors.gjPerThousandKwh).c_str());
  after += formatText("原油換算係数[kL/GJ], %s\n", demandKwText(kCrudeOilKlPerGj).c_str());
  after += "CO2排出係数[t-CO2/kWh], ";
  if (energy.factors.co2TonnesPerKwh) after += formatText("%.10g", *energy.factors.co2TonnesPerKwh);
  after += "\n年月, 使用電力量[kWh], 熱量[GJ], 原油換算[kL], CO2排出量[t-CO2]\n";
  for (const FiscalMonth& m : energy.months) {
    after += formatText("%04d/%02d", m.month.year, m.month.month);
    after += m.figures ? figureFields(*m.figures) : std::string(", 欠測, , , ");
    after += "\n";
  }
  after += "合計" + figureFields(energy.total) + "\n";
  if (energy.missingMonths > 0)
    after += formatText("欠測月, %d（合計は読み取りのある月のみ）\n", energy.missingMonths);
  // The customer name is quoted by csvField from its stored cp932 bytes and placed between the two
  // converted parts, so it does not pass through cp932Lines.
  return cp932Lines(before) + csvField(device.customerName.cp932()) + cp932Lines(after);
}

std::string fiscalCsvFileName(int32_t deviceId, int fiscalYear) {
  // Example: device 12 and fiscal 2025 give "年度集計_00012_2025.CSV".
  return formatText("年度集計_%05d_%04d.CSV", deviceId, fiscalYear);
}

}  // namespace pelnor

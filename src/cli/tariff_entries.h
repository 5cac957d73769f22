// What "tariff set" was given, checked: the device's fields that change and the root's fuel
// adjustments and levies. A wrong entry is refused with a message that names its option and
// the text typed, so that nothing is written unless every entry is right.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "cli/command_line.h"
#include "data/root_settings.h"
#include "data/tariff.h"

namespace pelnor::cli {

// The fields given; the others stay as stored.
struct TariffFields {
  std::optional<ContractKind> kind;
  std::optional<double> contractKw;
  std::optional<double> basicRateYen;
  std::optional<double> powerFactorPercent;
  std::optional<double> energyRateYen;
  std::optional<double> summerRateYen;
  bool summerRateRemoved = false;  // --summer-rate given empty

  bool any() const;
};

// Per month or levy year the rate to keep; nothing removes the entry.
struct RateEntries {
  std::map<YearMonth, std::optional<double>> fuelAdjustmentYen;
  std::map<int, std::optional<double>> levyYen;

  bool any() const { return !fuelAdjustmentYen.empty() || !levyYen.empty(); }
};

// Each returns the message of the first wrong entry, empty when all are right.
std::string readTariffFields(const TariffSetOptions& options, TariffFields& fields);
std::string readRateEntries(const TariffSetOptions& options, RateEntries& entries);

// The stored tariff (or a new one's defaults) with the given fields.
DeviceTariff withFields(const std::optional<DeviceTariff>& stored, const TariffFields& fields);
// Why a tariff cannot be kept, empty when it can: 協議制 needs its contract demand.
std::string tariffProblem(const DeviceTariff& tariff);

void applyRateEntries(RootSettings& settings, const RateEntries& entries);

}  // namespace pelnor::cli

/*
 * Reads and writes the root's INI document through RootSettings. Each getter looks a key up in the
 * device's section (named by deviceFolderName), in "[Tariff]" or in "[Energy]", and parses it; a
 * value that does not parse counts as absent. Each setter either writes a number or removes the
 * key. updateRootSettings is the saving path: it takes the master file's lock, reads the settings
 * file afresh, applies the change to that copy, and writes only when the bytes differ. So a change
 * another program saved since this one loaded is kept.
 */
#include "data/root_settings.h"

#include <cctype>
#include <charconv>

#include "data/data_locks.h"
#include "data/device_registry.h"
#include "data/file_errors.h"
#include "data/file_system.h"
#include "data/identity_lookahead.h"
#include "data/owned_file.h"
#include "data/tariff_text.h"
#include "data/text.h"

namespace pelnor {

namespace {

// Given to reportCurrentException with every failure reported here; kOpenFailure is the message
// handed to saveFileContents.
constexpr const char* kModule = ".\\PelnorDoc";
constexpr int kModuleLine = 132;
constexpr const char* kOpenFailure = "ファイルを開くことが出来ません";

constexpr const char* kTargetKey = "TargetKw";
// An exclusive bound: parseDemandKw refuses 1e8 itself.
constexpr double kMostKw = 1e8;

constexpr const char* kContractKindKey = "ContractKind";
constexpr const char* kContractKwKey = "ContractKw";
constexpr const char* kBasicRateKey = "BasicRate";
constexpr const char* kPowerFactorKey = "PowerFactor";
constexpr const char* kEnergyRateKey = "EnergyRate";
constexpr const char* kSummerRateKey = "SummerRate";
constexpr const char* kTariffSection = "Tariff";
constexpr const char* kFuelPrefix = "Fuel.";
constexpr const char* kLevyPrefix = "Levy.";
constexpr const char* kEnergySection = "Energy";
constexpr const char* kHeatFactorKey = "GjPerThousandKwh";
constexpr const char* kCo2FactorKey = "Co2TonnesPerKwh";

// Nothing for a missing key, else whatever parse makes of the text, so parse must return an
// optional for the nullopt branch to convert.
template <typename Parse>
auto parsedValue(const IniDocument& document, const std::string& section, const char* key, Parse parse)
    -> decltype(parse(std::string_view())) {
  const std::optional<std::string> text = document.value(section, key);
  return text ? parse(*text) : std::nullopt;
}

// Tariff figures refuse a negative price. utilityRates instead parses with PriceSign::Any and
// checks the sign per key.
std::optional<double> price(std::string_view text) { return parsePrice(text, PriceSign::NotNegative); }

// What follows prefix in a key, its letters compared without case as the file's keys are.
std::optional<std::string_view> afterPrefix(std::string_view key, std::string_view prefix) {
  // A key shorter than the prefix cannot start with it. For example, afterPrefix("fuel.2026-09",
  // "Fuel.") gives "2026-09".
  if (key.size() < prefix.size()) return std::nullopt;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(key[i])) !=
        std::tolower(static_cast<unsigned char>(prefix[i])))
      return std::nullopt;
  }
  return key.substr(prefix.size());
}

void writeOrRemove(IniDocument& document, const std::string& section, const std::string& key,
                   std::optional<double> value) {
  // An empty value deletes the key rather than writing empty text, so a later read finds nothing
  // there.
  if (value)
    document.write(section, key, numberText(*value));
  else
    document.remove(section, key);
}

}  // namespace

std::filesystem::path rootSettingsFile(const std::filesystem::path& root) {
  return root / kRootSettingsFileName;
}

RootSettings RootSettings::load(const std::filesystem::path& root) {
  // When readOwnedFile gives nothing, the empty bytes make an empty document, and every getter
  // then returns its default.
  return ofBytes(readOwnedFile(rootSettingsFile(root)).value_or(std::string()));
}

RootSettings RootSettings::ofBytes(const std::string& bytes) {
  return RootSettings(IniDocument::ofBytes(bytes));
}

std::optional<double> RootSettings::targetKw(int32_t deviceId) const {
  const std::optional<std::string> text = document_.value(deviceFolderName(deviceId), kTargetKey);
  // Read through parseDemandKw, so "0", a negative number or 1e8 reads as no target.
  return text ? parseDemandKw(*text) : std::nullopt;
}

void RootSettings::setTargetKw(int32_t deviceId, std::optional<double> kw) {
  if (kw)
    document_.write(deviceFolderName(deviceId), kTargetKey, demandKwText(*kw));
  else
    document_.remove(deviceFolderName(deviceId), kTargetKey);
}

std::optional<DeviceTariff> RootSettings::tariff(int32_t deviceId) const {
  const std::string section = deviceFolderName(deviceId);
  const std::optional<ContractKind> kind =
      parsedValue(document_, section, kContractKindKey, parseContractKind);
  // The contract kind marks a tariff as entered. Without a readable kind, the section's other
  // tariff keys are ignored.
  if (!kind) return std::nullopt;
  DeviceTariff tariff;
  tariff.kind = *kind;
  tariff.agreedKw = parsedValue(document_, section, kContractKwKey, parseDemandKw);
  // Defaults for unreadable or missing figures: basic and energy rate 0, power factor 100. The
  // agreed kW and summer rate stay empty.
  tariff.basicRateYen = parsedValue(document_, section, kBasicRateKey, price).value_or(0);
  tariff.powerFactorPercent =
      parsedValue(document_, section, kPowerFactorKey, parsePowerFactor).value_or(100);
  tariff.energyRateYen = parsedValue(document_, section, kEnergyRateKey, price).value_or(0);
  tariff.summerRateYen = parsedValue(document_, section, kSummerRateKey, price);
  return tariff;
}

void RootSettings::setTariff(int32_t deviceId, const std::optional<DeviceTariff>& tariff) {
  const std::string section = deviceFolderName(deviceId);
  if (!tariff) {
    // Removes only the six tariff keys; TargetKw and unknown keys in the section stay.
    for (const char* key :
         {kContractKindKey, kContractKwKey, kBasicRateKey, kPowerFactorKey, kEnergyRateKey, kSummerRateKey})
      document_.remove(section, key);
    return;
  }
  document_.write(section, kContractKindKey, contractKindText(tariff->kind));
  writeOrRemove(document_, section, kContractKwKey, tariff->agreedKw);
  writeOrRemove(document_, section, kBasicRateKey, tariff->basicRateYen);
  writeOrRemove(document_, section, kPowerFactorKey, tariff->powerFactorPercent);
  writeOrRemove(document_, section, kEnergyRateKey, tariff->energyRateYen);
  writeOrRemove(document_, section, kSummerRateKey, tariff->summerRateYen);
}

std::set<int32_t> RootSettings::agreedContracts() const {
  std::set<int32_t> agreed;
  // Sections whose name is not wholly a number, such as "Tariff", are skipped, as are kinds other
  // than Agreed. "00012" reads as 12.
  for (const auto& [section, value] : document_.valuesOfKey(kContractKindKey)) {
    int32_t id = 0;
    const auto [end, error] = std::from_chars(section.data(), section.data() + section.size(), id);
    if (error == std::errc() && end == section.data() + section.size() &&
        parseContractKind(value) == ContractKind::Agreed)
      agreed.insert(id);
  }
  return agreed;
}

UtilityRates RootSettings::utilityRates() const {
  UtilityRates rates;
  // Only keys starting "Fuel." or "Levy." (any case) with a readable price count. A fuel
  // adjustment may be negative; a levy must be 0 or more. A key whose month or year does not parse
  // is skipped but stays in the file.
  for (const std::string& key : document_.keys(kTariffSection)) {
    const std::optional<std::string> text = document_.value(kTariffSection, key);
    const std::optional<double> yen = text ? parsePrice(*text, PriceSign::Any) : std::nullopt;
    if (!yen) continue;
    if (auto month = afterPrefix(key, kFuelPrefix)) {
      if (auto parsed = parseYearMonth(*month)) rates.fuelAdjustmentYen[*parsed] = *yen;
    } else if (auto year = afterPrefix(key, kLevyPrefix); year && *yen >= 0) {
      if (auto parsed = parseLevyYear(*year)) rates.levyYen[*parsed] = *yen;
    }
  }
  return rates;
}

void RootSettings::setFuelAdjustment(const YearMonth& month, std::optional<double> yen) {
  writeOrRemove(document_, kTariffSection, kFuelPrefix + yearMonthText(month), yen);
}

void RootSettings::setLevy(int levyYear, std::optional<double> yen) {
  // The year is padded to four digits: 2026 gives "Levy.2026".
  writeOrRemove(document_, kTariffSection, kLevyPrefix + formatText("%04d", levyYear), yen);
}

EnergyFactors RootSettings::energyFactors() const {
  EnergyFactors factors;
  // A factor of 0 or less counts as absent, so the heat factor keeps EnergyFactors' default and
  // the CO2 factor stays empty.
  auto positive = [](std::string_view text) -> std::optional<double> {
    const std::optional<double> value = parseDecimal(text);
    return value && *value > 0 ? value : std::nullopt;
  };
  if (auto heat = parsedValue(document_, kEnergySection, kHeatFactorKey, positive))
    factors.gjPerThousandKwh = *heat;
  factors.co2TonnesPerKwh = parsedValue(document_, kEnergySection, kCo2FactorKey, positive);
  return factors;
}

void RootSettings::setHeatFactor(std::optional<double> gjPerThousandKwh) {
  writeOrRemove(document_, kEnergySection, kHeatFactorKey, gjPerThousandKwh);
}

void RootSettings::setCo2Factor(std::optional<double> tonnesPerKwh) {
  writeOrRemove(document_, kEnergySection, kCo2FactorKey, tonnesPerKwh);
}

bool updateRootSettings(const std::filesystem::path& root, const std::function<void(RootSettings&)>& change,
                        const StorageContext& context) {
  FileLock lock;
  // Holding the master's lock from here to the write serialises this read-change-write with other
  // savers of the master.
  if (!lockMasterFile(lock, root / kMasterFileName, context)) return false;
  const std::filesystem::path path = rootSettingsFile(root);
  std::string before;
  try {
    // Any exception while checking or reading the file is reported and ends the update before
    // change runs, so nothing is written.
    refuseForeignFile(path);
    before = readOwnedFile(path).value_or(std::string());
  } catch (...) {
    reportCurrentException(context.reporter, kModule, kModuleLine);
    return false;
  }
  RootSettings settings = RootSettings::ofBytes(before);
  change(settings);
  const std::string after = settings.bytes();
  // Unchanged bytes skip the write and still count as success. A change that sets values already
  // held leaves the file untouched.
  return after == before || writeRootSettingsFile(path, after, context);
}

bool writeRootSettingsFile(const std::filesystem::path& file, const std::string& bytes,
                           const StorageContext& context) {
  try {
    // An empty descriptor: no already-open file is handed to saveFileContents.
    UniqueFd none;
    saveFileContents(file, none, bytes, context.syncToDisk, kOpenFailure);
    return true;
  } catch (...) {
    reportCurrentException(context.reporter, kModule, kModuleLine);
    return false;
  }
}

std::optional<double> parseDemandKw(std::string_view text) {
  const std::optional<double> kw = parseDecimal(text);
  // For example, "85.5" gives 85.5, while "0", "-3" and "100000000" give nothing.
  if (!kw || *kw <= 0 || *kw >= kMostKw) return std::nullopt;
  return kw;
}

std::string demandKwText(double kw) { return numberText(kw); }

}  // namespace pelnor

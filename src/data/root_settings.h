// Pelnor's own settings of a data root, in "PELNOR_ROOT.INI" beside the device master: what
// the stored files of the original never held. A section per device, named by its ID as
// its folder is ("[00012]"), holds its target demand ("TargetKw") and its tariff; the section
// "[Tariff]" holds the rates every customer of the utility pays alike ("Fuel.2026-09",
// "Levy.2026"); "[Energy]" the factors of the yearly energy summary. A cp932 INI file; keys
// and sections this program does not know are kept. Changed as the master is saved: under
// the master's lock, read again there, changed and written whole beside and renamed over,
// so that two programs changing different keys lose neither change.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "data/fiscal_energy.h"
#include "data/ini_document.h"
#include "data/storage_context.h"
#include "data/tariff.h"

namespace pelnor {

inline constexpr const char* kRootSettingsFileName = "PELNOR_ROOT.INI";

class RootSettings {
 public:
  // The settings the root's file holds now; a missing or unreadable file holds none.
  static RootSettings load(const std::filesystem::path& root);
  static RootSettings ofBytes(const std::string& bytes);

  // Nothing when none is set (or the file holds no number above 0 there).
  std::optional<double> targetKw(int32_t deviceId) const;
  // Nothing removes it.
  void setTargetKw(int32_t deviceId, std::optional<double> kw);

  // Nothing when no tariff is entered for the device; a figure the file holds in a form
  // that cannot be read is taken as not entered.
  std::optional<DeviceTariff> tariff(int32_t deviceId) const;
  // Nothing removes it.
  void setTariff(int32_t deviceId, const std::optional<DeviceTariff>& tariff);

  // The devices whose tariff is 協議制, read in one pass.
  std::set<int32_t> agreedContracts() const;

  UtilityRates utilityRates() const;
  // Nothing removes the month's or the levy year's rate.
  void setFuelAdjustment(const YearMonth& month, std::optional<double> yen);
  void setLevy(int levyYear, std::optional<double> yen);

  // The factors of the fiscal year's energy summary, section "[Energy]": "GjPerThousandKwh"
  // (the default where none above 0 is held) and "Co2TonnesPerKwh" (none unless entered).
  EnergyFactors energyFactors() const;
  // Nothing removes the entry (the heat factor then goes back to its default).
  void setHeatFactor(std::optional<double> gjPerThousandKwh);
  void setCo2Factor(std::optional<double> tonnesPerKwh);

  std::string bytes() const { return document_.bytes(); }

 private:
  explicit RootSettings(IniDocument document) : document_(std::move(document)) {}
  IniDocument document_;
};

std::filesystem::path rootSettingsFile(const std::filesystem::path& root);

// Changes the root's settings as its file holds them now, under the master's lock, and
// writes them when change made a difference. False, reported, when the lock or the file
// could not be had or written.
bool updateRootSettings(const std::filesystem::path& root, const std::function<void(RootSettings&)>& change,
                        const StorageContext& context);

// Writes bytes as the settings file, whole, beside it and renamed over it; the caller holds
// the master's lock. False, reported, when it could not be.
bool writeRootSettingsFile(const std::filesystem::path& file, const std::string& bytes,
                           const StorageContext& context);

// A demand in kW as a person types it ("120", "85.5", " 1,250 "): a number above 0 and
// below 100,000,000; nothing for anything else.
std::optional<double> parseDemandKw(std::string_view text);
// The shortest text that reads back as the same number ("85.5", "120").
std::string demandKwText(double kw);

}  // namespace pelnor

#include "data/root_settings.h"

#include <charconv>
#include <cmath>

#include "data/data_locks.h"
#include "data/device_registry.h"
#include "data/file_errors.h"
#include "data/file_system.h"
#include "data/identity_lookahead.h"
#include "data/owned_file.h"
#include "data/text.h"

namespace pelnor {

namespace {

constexpr const char* kModule = ".\\PelnorDoc";
constexpr int kModuleLine = 132;
constexpr const char* kOpenFailure = "ファイルを開くことが出来ません";

constexpr const char* kTargetKey = "TargetKw";
constexpr double kMostKw = 1e8;

}  // namespace

std::filesystem::path rootSettingsFile(const std::filesystem::path& root) {
  return root / kRootSettingsFileName;
}

RootSettings RootSettings::load(const std::filesystem::path& root) {
  return ofBytes(readOwnedFile(rootSettingsFile(root)).value_or(std::string()));
}

RootSettings RootSettings::ofBytes(const std::string& bytes) {
  return RootSettings(IniDocument::ofBytes(bytes));
}

std::optional<double> RootSettings::targetKw(int32_t deviceId) const {
  const std::optional<std::string> text = document_.value(deviceFolderName(deviceId), kTargetKey);
  return text ? parseDemandKw(*text) : std::nullopt;
}

void RootSettings::setTargetKw(int32_t deviceId, std::optional<double> kw) {
  if (kw)
    document_.write(deviceFolderName(deviceId), kTargetKey, demandKwText(*kw));
  else
    document_.remove(deviceFolderName(deviceId), kTargetKey);
}

bool updateRootSettings(const std::filesystem::path& root, const std::function<void(RootSettings&)>& change,
                        const StorageContext& context) {
  FileLock lock;
  if (!lockMasterFile(lock, root / kMasterFileName, context)) return false;
  const std::filesystem::path path = rootSettingsFile(root);
  std::string before;
  try {
    refuseForeignFile(path);
    before = readOwnedFile(path).value_or(std::string());
  } catch (...) {
    reportCurrentException(context.reporter, kModule, kModuleLine);
    return false;
  }
  RootSettings settings = RootSettings::ofBytes(before);
  change(settings);
  const std::string after = settings.bytes();
  return after == before || writeRootSettingsFile(path, after, context);
}

bool writeRootSettingsFile(const std::filesystem::path& file, const std::string& bytes,
                           const StorageContext& context) {
  try {
    UniqueFd none;
    saveFileContents(file, none, bytes, context.syncToDisk, kOpenFailure);
    return true;
  } catch (...) {
    reportCurrentException(context.reporter, kModule, kModuleLine);
    return false;
  }
}

std::optional<double> parseDemandKw(std::string_view text) {
  std::string digits;
  for (char c : trimBlanks(text)) {
    if (c != ',') digits += c;
  }
  double kw = 0;
  const char* end = digits.data() + digits.size();
  const auto [stop, error] = std::from_chars(digits.data(), end, kw, std::chars_format::fixed);
  if (digits.empty() || error != std::errc() || stop != end || !std::isfinite(kw) || kw <= 0 || kw >= kMostKw)
    return std::nullopt;
  return kw;
}

std::string demandKwText(double kw) {
  char text[32];
  const auto [end, error] = std::to_chars(text, text + sizeof text, kw);
  return error == std::errc() ? std::string(text, end) : std::string();
}

}  // namespace pelnor

/*
 * Works out where the data root is: the program's own root, or another folder the user typed. It
 * then builds the master file, the DATA folder, each device's folder and each month's file beneath
 * whichever root is chosen. setOtherPath sets the mode from the typed text. choose and
 * fallBackToOwnWithoutMaster go back to the own root when the other root has no master file. The
 * folder helpers return either success or a message for the user. warn beeps and then shows the
 * error through the reporter.
 */
#include "data/data_location.h"

#include "data/app_settings.h"
#include "data/device_registry.h"
#include "data/error_reasons.h"
#include "data/text.h"

namespace pelnor {

namespace {

// Two paths are the same folder when the file system finds them equivalent, or, when it cannot
// tell, when their tidied text matches.
bool sameFolder(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code ec;
  if (std::filesystem::equivalent(a, b, ec)) return true;
  return tidyPath(a) == tidyPath(b);
}

}  // namespace

void DataLocation::setOtherPath(const std::string& text) {
  otherPath_ = std::string(trimBlanks(text));
  // Other mode needs non-empty text that does not name the own root, so typing the own root's path
  // keeps the mode Own.
  mode_ = !otherPath_.empty() && !sameFolder(pathFromText(otherPath_), ownRoot_) ? kOther : kOwn;
}

std::string DataLocation::label() const {
  return isOwn() ? "自分 （このソフトが管理している場所）" : otherPath_;
}

std::filesystem::path DataLocation::masterFile() const { return root() / kMasterFileName; }
std::filesystem::path DataLocation::dataFolder() const { return root() / "DATA"; }

std::filesystem::path DataLocation::deviceFolder(int32_t deviceId) const {
  // The folder name is the ID padded to five digits, e.g. device 100 gives DATA/00100.
  return dataFolder() / formatText("%05d", deviceId);
}

std::filesystem::path DataLocation::monthFile(int32_t deviceId, const DateTime& date) const {
  CalendarFields f = date.fields();  // -1 for an invalid date
  // Month 3 of year YYYY gives DYYYY03.dmd; an invalid date's -1 fields print as D-001-1.dmd.
  return deviceFolder(deviceId) / formatText("D%04d%02d.dmd", f.year, f.month);
}

void DataLocation::fallBackToOwnWithoutMaster() {
  std::error_code ec;
  // This only ever moves to Own; a failed check counts as a missing master file.
  if (!std::filesystem::is_regular_file(masterFile(), ec)) mode_ = kOwn;
}

bool DataLocation::choose(const std::string& otherText, bool ownChosen, Reporter& reporter) {
  setOtherPath(otherText);
  // setOtherPath runs first even when Own is chosen, so the typed text is kept for later choices.
  if (ownChosen) setMode(kOwn);
  std::error_code ec;
  // Only Other mode is checked; the own root is accepted without a master file. False tells the
  // caller the choice was changed back.
  if (mode_ == kOther && !std::filesystem::is_regular_file(masterFile(), ec)) {
    warn(reporter, "データが存在しません\n自分（このソフト管理場所）に変えます");
    setMode(kOwn);
    return false;
  }
  return true;
}

bool DataLocation::createFolderPath(const std::filesystem::path& path) {
  if (path.empty()) return false;
  std::error_code ec;
  // An existing folder succeeds untouched; creation errors are ignored and the final is_directory
  // decides.
  if (std::filesystem::is_directory(path, ec)) return true;
  std::filesystem::create_directories(path, ec);
  return std::filesystem::is_directory(path, ec);
}

std::optional<std::string> DataLocation::folderCreationProblem(const std::filesystem::path& path) {
  std::error_code ec;
  if (!path.empty() && std::filesystem::is_directory(path, ec)) return std::nullopt;
  if (!path.empty()) std::filesystem::create_directories(path, ec);
  // Success needs both an error-free creation and an existing folder; an empty path skips creation
  // and falls through to the message.
  if (!path.empty() && !ec && std::filesystem::is_directory(path, ec)) return std::nullopt;
  // When nothing set ec (an empty path, or creation that reported no error but left no folder),
  // not_a_directory supplies the reason text.
  if (!ec) ec = std::make_error_code(std::errc::not_a_directory);
  // The C library's EINVAL for a name Windows refuses (? * : < > | ") is said in words.
  const std::string reason =
      ec == std::errc::invalid_argument ? "フォルダ名に使用できない文字が含まれています" : errorCodeText(ec);
  return formatText("フォルダを作成できませんでした\n%s\n%s", pathText(path).c_str(), reason.c_str());
}

std::filesystem::path DataLocation::personalFolder() {
  std::filesystem::path home = homeFolder();
  std::error_code ec;
  // Uses the home folder's Documents subfolder when it exists, otherwise the home folder itself.
  if (std::filesystem::is_directory(home / "Documents", ec)) return home / "Documents";
  return home;
}

void DataLocation::warn(Reporter& reporter, const std::string& text) {
  reporter.beep();
  reporter.error(text);
}

}  // namespace pelnor

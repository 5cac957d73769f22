#include "data/own_root.h"

#include "data/app_settings.h"
#include "data/file_system.h"
#include "data/system.h"
#include "data/text.h"

namespace pelnor {

std::filesystem::path findOwnDataRoot(const std::filesystem::path& programFolder) {
  if (!isInstalledProgramFolder(programFolder) && canWrite(programFolder)) return programFolder;
  return userDataFolder();
}

bool isUnwritableCopy(const std::filesystem::path& programFolder) {
  return !isInstalledProgramFolder(programFolder) && !canWrite(programFolder);
}

std::optional<std::string> unwritableCopyNotice(const std::filesystem::path& programFolder,
                                                const std::filesystem::path& ownRoot,
                                                CAppSettings& settings) {
  // A copy not installed got another root only because its folder could not be written: that
  // was tried once already, by ownDataRoot.
  if (ownRoot == programFolder || isInstalledProgramFolder(programFolder)) return std::nullopt;
  // Compared as the settings file holds it, which is cp932.
  const std::string folder = cp932ToUtf8(utf8ToCp932(pathText(programFolder)));
  if (settings.unwritableFolderTold == folder) return std::nullopt;
  settings.unwritableFolderTold = folder;
  return formatText(
      "このフォルダにはデータを保存できません\n%s\n設定と計測データは次のフォルダに保存します\n%s",
      pathText(programFolder).c_str(), pathText(ownRoot).c_str());
}

std::filesystem::path ownDataRoot(const std::filesystem::path& programFolder) {
  const std::filesystem::path root = findOwnDataRoot(programFolder);
  std::error_code ec;
  std::filesystem::create_directories(root, ec);
  return root;
}

}  // namespace pelnor

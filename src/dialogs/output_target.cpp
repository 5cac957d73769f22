/*
 * Checks the folder and file name typed in an export dialog and returns the joined path, or
 * nothing after telling the user what to correct. The checks run in order: file name, folder text,
 * isKeepableFolder, then whether the folder exists.
 */
#include "dialogs/output_target.h"

#include "data/data_location.h"
#include "data/reporter.h"
#include "data/text.h"
#include "ui/folder_choice.h"

namespace pelnor {

std::optional<std::filesystem::path> outputTarget(const QString& folderText, const QString& fileText,
                                                  Reporter& reporter) {
  const std::string file = fileText.trimmed().toStdString();
  const std::string folder = folderText.trimmed().toStdString();
  auto refuse = [&](const char* text) {
    reporter.beep();
    reporter.error(text);
    return std::nullopt;
  };
  // The file name is checked first, so when both fields are empty only the file-name message
  // appears.
  if (file.empty()) return refuse("出力ファイル名を指定してください");
  if (folder.empty()) return refuse("出力先を指定してください");
  if (!isKeepableFolder(folderText.trimmed(), reporter)) return std::nullopt;
  const std::filesystem::path folderPath = pathFromText(folder);
  std::error_code ec;
  // An error from is_directory is treated like a missing folder, so the user is asked whether to
  // create it.
  if (!std::filesystem::is_directory(folderPath, ec)) {
    reporter.beep();
    if (!reporter.askYesNo(
            formatText("指定のフォルダは存在していません\n作成しますか？\n%s", folder.c_str()))) {
      return std::nullopt;
    }
    if (auto problem = DataLocation::folderCreationProblem(folderPath)) {
      reporter.beep();
      reporter.error(*problem);
      return std::nullopt;
    }
  }
  // Joins the trimmed texts; folder C:\out and file a.txt give C:\out\a.txt.
  return folderPath / pathFromText(file);
}

void reportWritten(const std::filesystem::path& file, Reporter& reporter, const char* kind) {
  reporter.beep();
  reporter.plain(formatText("%sへ正常に出力しました\n%s", kind, pathText(file).c_str()));
}

}  // namespace pelnor

/*
 * Checks a folder's text for characters that cp932 cannot hold; when any are found, it beeps and
 * reports both those characters and the whole path. chooseKeepableFolder runs the folder dialog
 * and applies the same check to its result.
 */
#include "ui/folder_choice.h"

#include <QDir>
#include <QFileDialog>

#include "data/reporter.h"
#include "data/text.h"

namespace pelnor {

bool isKeepableFolder(const QString& folder, Reporter& reporter) {
  const std::string text = folder.toStdString();
  const std::string lacking = charactersCp932Lacks(text);
  if (lacking.empty()) return true;
  reporter.beep();
  reporter.error(
      formatText("フォルダ名に使用できない文字が含まれています：%s\n%s", lacking.c_str(), text.c_str()));
  return false;
}

QString chooseKeepableFolder(QWidget* parent, const QString& title, const QString& current,
                             Reporter& reporter) {
  // Separators are converted before the check, so the text that is checked is the same text that
  // is returned; a cancelled dialog gives an empty string, which is returned as is.
  const QString chosen = QDir::toNativeSeparators(QFileDialog::getExistingDirectory(parent, title, current));
  if (chosen.isEmpty() || !isKeepableFolder(chosen, reporter)) return {};
  return chosen;
}

}  // namespace pelnor

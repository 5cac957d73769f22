// Folders the program keeps in its settings (where exports go, where data is copied to, the
// other data root), chosen with the folder dialog or typed. The settings file is cp932: a
// folder whose name it cannot hold would come back as another folder, so it is refused.
#pragma once

#include <QString>

class QWidget;

namespace pelnor {

class Reporter;

// False, after saying which characters, when the settings cannot keep the folder's name.
bool isKeepableFolder(const QString& folder, Reporter& reporter);
// The folder chosen in the folder dialog, written with the platform's separators; empty when
// the dialog was cancelled or the folder was refused.
QString chooseKeepableFolder(QWidget* parent, const QString& title, const QString& current,
                             Reporter& reporter);

}  // namespace pelnor

// Qt's own file dialog with its size, type and date columns as wide as their texts: left to
// Qt they keep widths made for English and cut the Japanese ones ("36…イト").
#pragma once

class QCoreApplication;

namespace pelnor {

// Watches every file dialog the program opens, whoever opens it (an event filter on the
// application, which owns it).
void fitFileDialogColumns(QCoreApplication& app);

}  // namespace pelnor

// One QApplication for every window test, painting offscreen.
#include <gtest/gtest.h>

#include <QApplication>

#include "app/sheet_accessible.h"
#include "support/temp_dir.h"
#include "ui/closed_list_focus.h"
#include "ui/file_dialog_columns.h"
#include "ui/qt_translation.h"
#include "ui/spoken_names.h"
#include "views/fonts.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // The device overview keeps its digest cache in a folder of the run's own, not the user's.
  const pelnor::test::TempDir cache;
  qputenv("XDG_CACHE_HOME", QByteArray::fromStdString(cache.path().string()));
#ifdef _WIN32
  // Qt's offscreen platform on Windows takes its fonts from a folder, not from the system.
  qputenv("QT_QPA_FONTDIR", qgetenv("WINDIR") + "\\Fonts");
#endif
  QApplication app(argc, argv);
  pelnor::installFontSubstitutions();
  pelnor::installQtTranslation(app);
  pelnor::fitFileDialogColumns(app);
  pelnor::nameControlsByTheirWords(app);
  pelnor::clearClosedListsCurrentItem(app);
  pelnor::installSheetAccessibility();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

#include "ui/qt_translation.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace pelnor {

namespace {

// The few texts of Qt's dialogs that Qt's Japanese catalogue lacks (it still has them under
// the names Qt 5 used): asked for first, and silent about everything else.
class MissingQtTexts : public QTranslator {
 public:
  using QTranslator::QTranslator;

  QString translate(const char* context, const char* sourceText, const char*, int) const override {
    static const QHash<QString, QString> kFileTypes{
        {"Drive", "ドライブ"},    {"File Folder", "ファイル フォルダー"},
        {"Folder", "フォルダー"}, {"Shortcut", "ショートカット"},
        {"Alias", "エイリアス"},  {"Unknown", "不明"},
    };
    if (qstrcmp(context, "QAbstractFileIconProvider") != 0) return QString();
    return kFileTypes.value(QString::fromUtf8(sourceText));
  }

  bool isEmpty() const override { return false; }
};

}  // namespace

bool installQtTranslation(QCoreApplication& app) {
  // The program speaks Japanese whatever the user's locale is, so Qt's dialogs do as well.
  // Qt's catalogue is where the system keeps Qt's, or beside the program that ships its own
  // (the Windows build).
  auto* translator = new QTranslator(&app);
  const QLocale japanese(QLocale::Japanese, QLocale::Japan);
  bool installed = false;
  for (const QString& folder : {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                                QCoreApplication::applicationDirPath() + "/translations"}) {
    if (translator->load(japanese, "qtbase", "_", folder)) {
      installed = QCoreApplication::installTranslator(translator);
      break;
    }
  }
  if (!installed) {
    delete translator;
    return false;
  }
  // Installed last, so asked first.
  QCoreApplication::installTranslator(new MissingQtTexts(&app));
  return true;
}

}  // namespace pelnor

/*
 * Installs one event filter on the application that sees every Show event. When the shown object
 * is a QFileDialog containing a tree view named "treeView", the name column takes the spare width
 * and every other column fits its contents. The filter always returns false, so each event is
 * still delivered as usual.
 */
#include "ui/file_dialog_columns.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>

namespace pelnor {

namespace {

class FileDialogColumns : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show) return false;
    auto* dialog = qobject_cast<QFileDialog*>(watched);
    if (!dialog) return false;
    if (auto* tree = dialog->findChild<QTreeView*>("treeView")) {
      // The name takes what the others leave.
      QHeaderView* header = tree->header();
      // Stretching the last section must be turned off, or the last column would take the leftover
      // width instead of the name column.
      header->setStretchLastSection(false);
      header->setSectionResizeMode(0, QHeaderView::Stretch);
      for (int column = 1; column < header->count(); ++column)
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    return false;
  }
};

}  // namespace

void fitFileDialogColumns(QCoreApplication& app) { app.installEventFilter(new FileDialogColumns(&app)); }

}  // namespace pelnor

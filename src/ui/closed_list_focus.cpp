#include "ui/closed_list_focus.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QItemSelectionModel>
#include <QTimer>

namespace pelnor {

namespace {

class ClosedListFocus : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Hide) return false;
    // The list is shown in a frame of its own whose parent is the combo box.
    auto* popup = qobject_cast<QWidget*>(watched);
    if (!popup || !popup->isWindow() || !qobject_cast<QComboBox*>(popup->parent())) return false;
    QAbstractItemView* list = static_cast<QComboBox*>(popup->parent())->view();
    if (!list || list->window() != popup) return false;
    // Afterwards: the combo box takes the chosen item from the list's current one once the
    // list is hidden.
    QTimer::singleShot(0, list, [list] {
      if (!list->isVisible() && list->selectionModel())
        list->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    });
    return false;
  }
};

}  // namespace

void clearClosedListsCurrentItem(QCoreApplication& app) { app.installEventFilter(new ClosedListFocus(&app)); }

}  // namespace pelnor

#include "ui/spoken_names.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QToolButton>

#include "ui/input_label.h"

namespace pelnor {

namespace {

// A text with a letter to press: Qt would say the letter and the colon too.
bool hasLetter(const QString& text) { return text.contains('&'); }

bool comesBefore(const QWidget& a, const QWidget& b) {
  const QObjectList& siblings = a.parentWidget()->children();
  return siblings.indexOf(&a) < siblings.indexOf(&b);
}

// A tool bar's button shows its action's text without the "&", so the letter is looked
// for in the action.
void nameButton(QAbstractButton& button) {
  if (!button.accessibleName().isEmpty()) return;
  auto* tool = qobject_cast<QToolButton*>(&button);
  const QString text = tool && tool->defaultAction() ? tool->defaultAction()->text() : button.text();
  if (hasLetter(text)) button.setAccessibleName(spokenLabel(text));
}

class SpokenNames : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show) return false;
    // Every button as it is shown, also those made after their window was.
    if (auto* button = qobject_cast<QAbstractButton*>(watched)) nameButton(*button);
    auto* window = qobject_cast<QWidget*>(watched);
    if (!window || !window->isWindow()) return false;
    for (QLabel* label : window->findChildren<QLabel*>()) {
      if (!label->buddy()) continue;
      // Readers go through a window in the order of its children: the label first. Stacking
      // it under its input puts it there (they never overlap, so nothing is seen to change).
      QWidget* input = label->buddy();
      if (input->parentWidget() == label->parentWidget() && comesBefore(*input, *label))
        label->stackUnder(input);
      if (!hasLetter(label->text())) continue;
      const QString words = spokenLabel(label->text());
      if (label->accessibleName().isEmpty()) label->setAccessibleName(words);
      if (label->buddy()->accessibleName().isEmpty()) label->buddy()->setAccessibleName(words);
    }
    return false;
  }
};

}  // namespace

void nameControlsByTheirWords(QCoreApplication& app) { app.installEventFilter(new SpokenNames(&app)); }

}  // namespace pelnor

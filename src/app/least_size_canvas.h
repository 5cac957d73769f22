// A view's picture kept at least as large as it stays readable (every text legible, every
// chart with a plot): below that size the view scrolls, by its own two scroll bars, the
// wheel and the keys, instead of shrinking the picture.
#pragma once

#include <QObject>
#include <QRect>
#include <QSize>

class QKeyEvent;
class QScrollBar;
class QWheelEvent;
class QWidget;

namespace pelnor {

class LeastSizeCanvas : public QObject {
 public:
  // least is in logical pixels, so a scaled screen scrolls sooner.
  LeastSizeCanvas(QWidget& view, QSize least);
  // The picture starts this far below the view's top (a bar of inputs above it stays put).
  void setTop(int top) { top_ = top; }
  int top() const { return top_; }

  // The rectangle to paint the picture into, in the view's coordinates: the part the bars
  // leave, grown to the least size and moved by the scroll.
  QRect pictureRect() const;
  // Places the bars for the view's size; call from the view's resizeEvent.
  void fitToView();
  // Up, Down, PageUp, PageDown, Home and End; false for any other key.
  bool scrollByKey(const QKeyEvent& event);
  void scrollByWheel(const QWheelEvent& event);
  QScrollBar& verticalBar() const { return *vertical_; }
  QScrollBar& horizontalBar() const { return *horizontal_; }

 private:
  QWidget& view_;
  QSize least_;
  int top_ = 0;
  QScrollBar* horizontal_;
  QScrollBar* vertical_;
};

}  // namespace pelnor

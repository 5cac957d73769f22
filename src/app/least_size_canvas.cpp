/*
 * Keeps a view's picture no smaller than a least size, scrolling it with two bars owned by the
 * view. fitToView sets which bars show, their ranges and places for the view's size; pictureRect
 * then reads their visibility and values. Keys and the wheel move the bars, and any value change
 * repaints the view, so painting must go through pictureRect.
 */
#include "app/least_size_canvas.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWidget>

namespace pelnor {

namespace {

// Pixels per single step; a wheel notch moves three of them, 90 pixels.
constexpr int kLineStep = 30;

}  // namespace

// The canvas and both bars are children of the view, so they go with it; the bars stay hidden
// until fitToView shows them.
LeastSizeCanvas::LeastSizeCanvas(QWidget& view, QSize least)
    : QObject(&view),
      view_(view),
      least_(least),
      horizontal_(new QScrollBar(Qt::Horizontal, &view)),
      vertical_(new QScrollBar(Qt::Vertical, &view)) {
  horizontal_->setAccessibleName("横スクロール");
  vertical_->setAccessibleName("縦スクロール");
  for (QScrollBar* bar : {horizontal_, vertical_}) {
    bar->hide();
    bar->setSingleStep(kLineStep);
    connect(bar, &QScrollBar::valueChanged, &view_, [this] { view_.update(); });
  }
}

void LeastSizeCanvas::fitToView() {
  // A bar takes room from the other direction, which may call for that bar too.
  const int across = vertical_->sizeHint().width();
  const int along = horizontal_->sizeHint().height();
  const int height = view_.height() - top_;
  bool needH = view_.width() < least_.width();
  bool needV = height < least_.height();
  // Each bar is checked once against the room the other leaves: view 400×300, least 380×320, bars
  // 15 thick: the vertical bar is needed, 385 is left across, still over 380, so no horizontal
  // bar.
  needH = needH || (needV && view_.width() - across < least_.width());
  needV = needV || (needH && height - along < least_.height());
  const int visibleW = view_.width() - (needV ? across : 0);
  const int visibleH = height - (needH ? along : 0);
  // The range is zero when the picture fits; in the example the vertical range is 320 - 300 = 20,
  // with a page of 300.
  horizontal_->setRange(0, std::max(0, least_.width() - visibleW));
  horizontal_->setPageStep(std::max(1, visibleW));
  vertical_->setRange(0, std::max(0, least_.height() - visibleH));
  vertical_->setPageStep(std::max(1, visibleH));
  horizontal_->setGeometry(0, view_.height() - along, visibleW, along);
  vertical_->setGeometry(view_.width() - across, top_, across, visibleH);
  horizontal_->setVisible(needH);
  vertical_->setVisible(needV);
}

QRect LeastSizeCanvas::pictureRect() const {
  // isVisibleTo answers relative to the view, so it holds even while the view itself is hidden.
  const int visibleW = view_.width() - (vertical_->isVisibleTo(&view_) ? vertical_->width() : 0);
  const int visibleH = view_.height() - top_ - (horizontal_->isVisibleTo(&view_) ? horizontal_->height() : 0);
  // With the vertical bar at 20 and top 0, the rect starts at y -20 and is 320 high, so its bottom
  // meets the view's at 300.
  return QRect(-horizontal_->value(), top_ - vertical_->value(), std::max(visibleW, least_.width()),
               std::max(visibleH, least_.height()));
}

bool LeastSizeCanvas::scrollByKey(const QKeyEvent& event) {
  QScrollBar& bar = *vertical_;
  switch (event.key()) {
    case Qt::Key_Up:
      bar.triggerAction(QAbstractSlider::SliderSingleStepSub);
      return true;
    case Qt::Key_Down:
      bar.triggerAction(QAbstractSlider::SliderSingleStepAdd);
      return true;
    case Qt::Key_PageUp:
      bar.triggerAction(QAbstractSlider::SliderPageStepSub);
      return true;
    case Qt::Key_PageDown:
      bar.triggerAction(QAbstractSlider::SliderPageStepAdd);
      return true;
    case Qt::Key_Home:
      bar.triggerAction(QAbstractSlider::SliderToMinimum);
      return true;
    case Qt::Key_End:
      bar.triggerAction(QAbstractSlider::SliderToMaximum);
      return true;
    default:
      return false;
  }
}

void LeastSizeCanvas::scrollByWheel(const QWheelEvent& event) {
  QScrollBar& bar = event.modifiers() & Qt::ShiftModifier ? *horizontal_ : *vertical_;
  // One notch toward the user (-120) adds 3 × 30 = 90; Shift moves the horizontal bar by the
  // vertical delta, and setValue keeps the value within the bar's range.
  bar.setValue(bar.value() - event.angleDelta().y() / 120 * kLineStep * 3);
}

}  // namespace pelnor

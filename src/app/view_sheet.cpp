/*
 * Paints the document's table and keeps a vertical scroll bar in step with how far its body
 * overflows the widget. Each paint first checks whether the document now shows another period,
 * then reads the overflow the table reports and shows, hides or re-ranges the bar from it. The
 * bar, the wheel and the keys all move the view through scrollTo, which clamps the offset. A year
 * is scrolled to its end only after a paint has measured its overflow.
 */
#include "app/view_sheet.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>

#include "app/pelnor_doc.h"
#include "app/view_graph.h"

namespace pelnor {

namespace {

// Pixels per step: the arrow keys move three steps, and so does one wheel notch (120 units of
// angle delta gives 1 × 10 × 3 = 30 pixels).
constexpr int kLineStep = 10;
constexpr int kMinimumBodyHeight = 500;

}  // namespace

CViewSheet::CViewSheet(CPelnorDoc& doc, QWidget* parent)
    : QWidget(parent), doc_(doc), bar_(new QScrollBar(Qt::Vertical, this)) {
  prepareView(*this, "CViewSheet", "表", doc_);
  bar_->setAccessibleName("表の縦スクロール");
  bar_->hide();
  bar_->setSingleStep(kLineStep);
  connect(bar_, &QScrollBar::valueChanged, this, [this](int value) { scrollTo(value); });
  // Only a period change resets the offset; other update hints keep the reader's place.
  connect(&doc_, &CPelnorDoc::updated, this, [this](int hint) {
    if (hint == CPelnorDoc::kHintPeriod) resetScrollOnNewPeriod();
  });
}

const CSheetData& CViewSheet::contents() const { return doc_.sheet(); }

void CViewSheet::resizeEvent(QResizeEvent*) {
  const int width = bar_->sizeHint().width();
  bar_->setGeometry(this->width() - width, 0, width, height());
}

void CViewSheet::paintEvent(QPaintEvent*) {
  resetScrollOnNewPeriod();  // also a period chosen while another view was in front
  QPainter painter(this);
  const int barWidth = bar_->isVisible() ? bar_->width() : 0;
  QPoint overflow;
  QPoint scroll = scroll_;
  const QRect area(0, 0, width() - barWidth, height());
  doc_.sheet().Draw(painter, area, doc_.screenMetrics(area.size()), QPoint(0, kMinimumBodyHeight), scroll,
                    overflow);
  // A positive overflow.y() is how many pixels the body is taller than the area; zero or less
  // means it fits and no bar is needed.
  const bool overflowNow = overflow.y() > 0;
  const bool stateChanged = overflowNow != overflowShown_;
  const bool rangeChanged = overflow.y() != overflow_.y() || scroll.y() != scroll_.y();
  overflow_ = overflow;
  scroll_ = scroll;
  // When the bar appears or disappears, the width of the area changes, so the offset restarts at 0
  // and another paint is queued. The page step is a thirtieth of the overflow, at least 1: an
  // overflow of 450 gives 15.
  if (stateChanged) {
    overflowShown_ = overflowNow;
    // Blocked so that setting the value does not call scrollTo back through valueChanged.
    QSignalBlocker block(bar_);
    bar_->setRange(0, overflowNow ? overflow.y() : 0);
    bar_->setValue(0);
    bar_->setPageStep(std::max(1, static_cast<int>(std::lround(overflow.y() / 30.0))));
    bar_->setVisible(overflowNow);
    scroll_ = QPoint(0, 0);
    update();
  } else if (rangeChanged && overflowNow) {
    QSignalBlocker block(bar_);
    bar_->setRange(0, overflow.y());
    bar_->setValue(scroll.y());
  }
  // openAtEnd_ stays set until a paint finds an overflow, because the end is not known before
  // then.
  if (openAtEnd_ && overflowShown_) {
    openAtEnd_ = false;
    scrollTo(overflow_.y());
  }
  paintFocusFrame(*this, painter);
}

void CViewSheet::resetScrollOnNewPeriod() {
  const CSheetData& sheet = doc_.sheet();
  if (sheet.period() == shownPeriod_ && sheet.start() == shownStart_) return;
  shownPeriod_ = sheet.period();
  shownStart_ = sheet.start();
  openAtEnd_ = sheet.period() == Period::Year;
  scroll_ = QPoint(0, 0);
  QSignalBlocker block(bar_);
  bar_->setValue(0);
}

void CViewSheet::wheelEvent(QWheelEvent* event) {
  if (!overflowShown_) return;
  scrollTo(scroll_.y() - event->angleDelta().y() / 120 * kLineStep * 3);
}

void CViewSheet::keyPressEvent(QKeyEvent* event) {
  // A page is half the height, at least one step: a widget 300 pixels high pages by 150.
  const int page = std::max(kLineStep, height() / 2);
  switch (event->key()) {
    case Qt::Key_Up:
      scrollTo(scroll_.y() - 3 * kLineStep);
      break;
    case Qt::Key_Down:
      scrollTo(scroll_.y() + 3 * kLineStep);
      break;
    case Qt::Key_PageUp:
      scrollTo(scroll_.y() - page);
      break;
    case Qt::Key_PageDown:
      scrollTo(scroll_.y() + page);
      break;
    case Qt::Key_Home:
      scrollTo(0);
      break;
    case Qt::Key_End:
      scrollTo(overflow_.y());
      break;
    default:
      QWidget::keyPressEvent(event);
      return;
  }
}

void CViewSheet::scrollTo(int position) {
  // Without an overflow the offset stays 0 and nothing scrolls.
  if (!overflowShown_) return;
  // Clamped to the overflow: with an overflow of 400, a position of 450 becomes 400 and -30
  // becomes 0.
  scroll_.setY(std::clamp(position, 0, overflow_.y()));
  QSignalBlocker block(bar_);
  bar_->setValue(scroll_.y());
  update();
}

}  // namespace pelnor

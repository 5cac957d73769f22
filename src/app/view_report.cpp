/*
 * Paints the document's monthly report into a canvas that keeps a least size, so a window smaller
 * than that scrolls the picture rather than shrinking it. Resizing, the wheel and the keys are
 * handed to the canvas, and each paint takes the report, screen metrics, both axes and the graph
 * style from the document.
 */
#include "app/view_report.h"

#include <QKeyEvent>
#include <QPainter>
#include <QWheelEvent>

#include "app/least_size_canvas.h"
#include "app/pelnor_doc.h"
#include "app/view_graph.h"
#include "views/report_data.h"

namespace pelnor {

CViewReport::CViewReport(CPelnorDoc& doc, QWidget* parent)
    : QWidget(parent), doc_(doc), canvas_(new LeastSizeCanvas(*this, kLeastSize)) {
  prepareView(*this, "CViewReport", "月次報告書", doc_);
}

void CViewReport::resizeEvent(QResizeEvent*) { canvas_->fitToView(); }

void CViewReport::wheelEvent(QWheelEvent* event) { canvas_->scrollByWheel(*event); }

void CViewReport::keyPressEvent(QKeyEvent* event) {
  // Keys the canvas does not use for scrolling go on to the base class.
  if (!canvas_->scrollByKey(*event)) QWidget::keyPressEvent(event);
}

void CViewReport::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (doc_.report().empty()) {
    painter.setPen(palette().color(QPalette::Disabled, QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, QString::fromUtf8(kMonthOnlyHint));
  }
  const QRect area = canvas_->pictureRect();
  doc_.report().Draw(painter, area, doc_.screenMetrics(area.size()), doc_.demandAxis(), doc_.energyAxis(),
                     doc_.graphStyle());
  paintFocusFrame(*this, painter);
}

}  // namespace pelnor

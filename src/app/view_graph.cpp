/*
 * Gives every document view its common setup and focus frame, and paints the graph view.
 * prepareView sets a view's name, description, focus policy and white background, and ties it to
 * the document's period hint. CViewGraph draws the document's graph into the picture rectangle of
 * its LeastSizeCanvas and hands sizing and scrolling to that canvas.
 */
#include "app/view_graph.h"

#include <QKeyEvent>
#include <QPainter>
#include <QWheelEvent>

#include "app/least_size_canvas.h"
#include "app/pelnor_doc.h"

namespace pelnor {

void prepareView(QWidget& view, const char* objectName, const char* spokenName, CPelnorDoc& doc) {
  view.setObjectName(objectName);
  view.setAccessibleName(QString::fromUtf8(spokenName));
  view.setAccessibleDescription(doc.description());
  view.setFocusPolicy(Qt::StrongFocus);
  view.setAutoFillBackground(true);
  QPalette palette = view.palette();
  palette.setColor(QPalette::Window, Qt::white);
  view.setPalette(palette);
  // Only the period hint refreshes the spoken description and repaints. The connection's context
  // is the view, so it ends with the view.
  QObject::connect(&doc, &CPelnorDoc::updated, &view, [&view, &doc](int hint) {
    if (hint != CPelnorDoc::kHintPeriod) return;
    view.setAccessibleDescription(doc.description());
    view.update();
  });
}

void paintFocusFrame(const QWidget& view, QPainter& painter) {
  if (!view.hasFocus()) return;
  painter.save();
  painter.setPen(QPen(view.palette().color(QPalette::Highlight), 2));
  painter.setBrush(Qt::NoBrush);
  // Inset by one pixel so that the two-pixel pen stays inside the widget.
  painter.drawRect(view.rect().adjusted(1, 1, -1, -1));
  painter.restore();
}

CViewGraph::CViewGraph(CPelnorDoc& doc, QWidget* parent)
    : QWidget(parent), doc_(doc), canvas_(new LeastSizeCanvas(*this, kLeastSize)) {
  prepareView(*this, "CViewGraph", "グラフ", doc_);
}

// The canvas recomputes its picture area for the new size.
void CViewGraph::resizeEvent(QResizeEvent*) { canvas_->fitToView(); }

void CViewGraph::wheelEvent(QWheelEvent* event) { canvas_->scrollByWheel(*event); }

void CViewGraph::keyPressEvent(QKeyEvent* event) {
  if (!canvas_->scrollByKey(*event)) QWidget::keyPressEvent(event);
}

void CViewGraph::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect area = canvas_->pictureRect();
  // The sheet is passed along with the graph, together with the document's axes and style.
  doc_.graph().Draw(painter, area, doc_.screenMetrics(area.size()), &doc_.sheet(), doc_.demandAxis(),
                    doc_.energyAxis(), doc_.graphStyle());
  paintFocusFrame(*this, painter);
}

}  // namespace pelnor

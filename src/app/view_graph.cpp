#include "app/view_graph.h"

#include <QPainter>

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
  painter.drawRect(view.rect().adjusted(1, 1, -1, -1));
  painter.restore();
}

CViewGraph::CViewGraph(CPelnorDoc& doc, QWidget* parent) : QWidget(parent), doc_(doc) {
  prepareView(*this, "CViewGraph", "グラフ", doc_);
}

void CViewGraph::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  doc_.graph().Draw(painter, rect(), doc_.screenMetrics(), &doc_.sheet(), doc_.demandAxis(),
                    doc_.energyAxis(), doc_.graphStyle());
  paintFocusFrame(*this, painter);
}

}  // namespace pelnor

#include "app/view_analysis.h"

#include <QPainter>

#include "app/pelnor_doc.h"
#include "app/view_graph.h"

namespace pelnor {

CViewAnalysis::CViewAnalysis(CPelnorDoc& doc, QWidget* parent) : QWidget(parent), doc_(doc) {
  prepareView(*this, "CViewAnalysis", "分析", doc_);
}

void CViewAnalysis::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  doc_.analysis().Draw(painter, rect(), doc_.screenMetrics());
}

}  // namespace pelnor

#include "app/view_analysis.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QWheelEvent>

#include "app/least_size_canvas.h"
#include "app/pelnor_doc.h"
#include "app/view_graph.h"
#include "data/root_settings.h"

namespace pelnor {

CViewAnalysis::CViewAnalysis(CPelnorDoc& doc, QWidget* parent)
    : QWidget(parent), doc_(doc), canvas_(new LeastSizeCanvas(*this, kLeastSize)) {
  prepareView(*this, "CViewAnalysis", "分析", doc_);
  capBar_ = new QWidget(this);
  // Painted over whatever of the scrolled picture its drawing lets reach up here.
  capBar_->setAutoFillBackground(true);
  auto* layout = new QHBoxLayout(capBar_);
  layout->setContentsMargins(6, 2, 6, 2);
  capEdit_ = new QLineEdit(capBar_);
  capEdit_->setObjectName("capKw");
  capEdit_->setPlaceholderText("目標デマンド");
  capEdit_->setMaximumWidth(capEdit_->fontMetrics().horizontalAdvance("目標デマンド000"));
  auto* label = new QLabel("もしも 上限[kW](&K)：", capBar_);
  label->setBuddy(capEdit_);
  capEdit_->setAccessibleName("もしも 上限[kW]");
  auto* hint = new QLabel(
      "料金設定のある機器で、上限を超えた30分を枠で囲み、翌12か月の基本料金を試算します（空欄: "
      "目標デマンド）",
      capBar_);
  // On a narrow window the hint is cut rather than pushing the field away; its tip keeps it whole.
  hint->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  hint->setToolTip(hint->text());
  layout->addWidget(label);
  layout->addWidget(capEdit_);
  layout->addWidget(hint, 1);
  connect(capEdit_, &QLineEdit::editingFinished, this, &CViewAnalysis::takeCap);
}

// A number above 0 becomes the cap, an empty field gives the target back; anything else is
// shown in red and changes nothing.
void CViewAnalysis::takeCap() {
  const QString text = capEdit_->text().trimmed();
  const std::optional<double> kw = parseDemandKw(text.toStdString());
  const bool valid = text.isEmpty() || kw;
  capEdit_->setStyleSheet(valid ? QString() : "color: red");
  if (!valid) return;
  doc_.setAnalysisCap(kw);
  update();
}

void CViewAnalysis::resizeEvent(QResizeEvent*) {
  capBar_->setGeometry(0, 0, width(), capBar_->sizeHint().height());
  canvas_->setTop(capBar_->height());
  canvas_->fitToView();
}

void CViewAnalysis::wheelEvent(QWheelEvent* event) { canvas_->scrollByWheel(*event); }

void CViewAnalysis::keyPressEvent(QKeyEvent* event) {
  if (!canvas_->scrollByKey(*event)) QWidget::keyPressEvent(event);
}

void CViewAnalysis::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The picture scrolls under the cap's bar, which stays.
  painter.setClipRect(rect().adjusted(0, capBar_->height(), 0, 0));
  const QRect area = canvas_->pictureRect();
  doc_.analysis().Draw(painter, area, doc_.screenMetrics(area.size()));
  painter.setClipping(false);
  paintFocusFrame(*this, painter);
}

}  // namespace pelnor

// The monthly report in the window. A report exists for a month only: the window shows a
// day's or a year's graph instead, and should the report be empty all the same, the view
// says how to get one.
#pragma once

#include <QWidget>

namespace pelnor {

class CPelnorDoc;
class LeastSizeCanvas;

class CViewReport : public QWidget {
  Q_OBJECT

 public:
  static constexpr const char* kMonthOnlyHint = "月別を選ぶと報告書を表示します";

  // Below this the report keeps its size (its charts their plots) and the view scrolls.
  static constexpr QSize kLeastSize{900, 680};

  explicit CViewReport(CPelnorDoc& doc, QWidget* parent = nullptr);
  LeastSizeCanvas& canvas() const { return *canvas_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  CPelnorDoc& doc_;
  LeastSizeCanvas* canvas_;
};

}  // namespace pelnor

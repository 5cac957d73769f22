// The analysis in the window: the heat map, the highest half hours, last year and the
// counts above the target and the contract of the month or year shown (a day: its month),
// with a line above it where the cap of もしも is typed.
#pragma once

#include <QWidget>

class QLineEdit;

namespace pelnor {

class CPelnorDoc;
class LeastSizeCanvas;

class CViewAnalysis : public QWidget {
  Q_OBJECT

 public:
  // Below this the tables' texts would be too small to read: the view scrolls instead.
  static constexpr QSize kLeastSize{980, 640};

  explicit CViewAnalysis(CPelnorDoc& doc, QWidget* parent = nullptr);
  QLineEdit& capEdit() { return *capEdit_; }
  LeastSizeCanvas& canvas() const { return *canvas_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void takeCap();

  CPelnorDoc& doc_;
  QWidget* capBar_;
  QLineEdit* capEdit_;
  LeastSizeCanvas* canvas_;
};

}  // namespace pelnor

// The graph in the window: the table's header block above the two charts, as the
// document built them.
#pragma once

#include <QWidget>

class QPainter;

namespace pelnor {

class CPelnorDoc;
class LeastSizeCanvas;

// White, repainted whenever the displayed period changes, and told to screen readers by
// its name and a description of the period it shows. It takes the focus by Tab and by click,
// so that its keys work; Left and Right page the dates wherever the focus is.
void prepareView(QWidget& view, const char* objectName, const char* spokenName, CPelnorDoc& doc);
// A view with the focus shows it by a frame in the highlight colour, drawn last.
void paintFocusFrame(const QWidget& view, QPainter& painter);

class CViewGraph : public QWidget {
  Q_OBJECT

 public:
  // Below this the charts keep their size and the view scrolls.
  static constexpr QSize kLeastSize{760, 520};

  explicit CViewGraph(CPelnorDoc& doc, QWidget* parent = nullptr);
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

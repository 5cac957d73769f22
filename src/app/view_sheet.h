// The table in the window: paints the document's table and scrolls its body vertically
// when the window is too short, by the scroll bar, the wheel and the keys Up, Down, PageUp,
// PageDown, Home and End. A year opens scrolled to its newest month, the one chosen.
#pragma once

#include <QWidget>
#include <optional>

#include "data/date_time.h"
#include "data/period.h"

class QScrollBar;

namespace pelnor {

class CPelnorDoc;
class CSheetData;

class CViewSheet : public QWidget {
  Q_OBJECT

 public:
  explicit CViewSheet(CPelnorDoc& doc, QWidget* parent = nullptr);
  QScrollBar* scrollBar() const { return bar_; }
  // The table it shows, as last painted.
  const CSheetData& contents() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void scrollTo(int position);
  // A new date or kind opens at the top (a year at its end), not at the last one's offset.
  void resetScrollOnNewPeriod();

  CPelnorDoc& doc_;
  QScrollBar* bar_;
  QPoint scroll_{0, 0};
  QPoint overflow_{0, 0};
  bool overflowShown_ = false;
  bool openAtEnd_ = false;  // once the overflow is known
  std::optional<Period> shownPeriod_;
  DateTime shownStart_;
};

}  // namespace pelnor

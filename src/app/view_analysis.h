// The analysis in the window: the heat map, the highest half hours, last year and the
// counts above the target and the contract of the month or year shown (a day: its month).
#pragma once

#include <QWidget>

namespace pelnor {

class CPelnorDoc;

class CViewAnalysis : public QWidget {
  Q_OBJECT

 public:
  explicit CViewAnalysis(CPelnorDoc& doc, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  CPelnorDoc& doc_;
};

}  // namespace pelnor

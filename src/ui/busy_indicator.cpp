/*
 * Draws a ring of twelve dots in which a bright dot moves round every 80 ms, driven by a timer
 * that advances the step and repaints. Stopping the timer repaints the ring in grey. BusyWindow
 * places a started indicator beside a line of text in a dialog window.
 */
#include "ui/busy_indicator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <cmath>
#include <numbers>

namespace pelnor {

namespace {

constexpr int kDots = 12;
constexpr int kStepMs = 80;

}  // namespace

BusyIndicator::BusyIndicator(QWidget* parent) : QWidget(parent) {
  setObjectName("id1031");
  setAccessibleName("処理中");
  setMinimumSize(32, 32);
  timer_.setInterval(kStepMs);
  connect(&timer_, &QTimer::timeout, this, [this] {
    // The step runs from 0 to 11 and then wraps back to 0.
    step_ = (step_ + 1) % kDots;
    update();
  });
}

void BusyIndicator::start() { timer_.start(); }

void BusyIndicator::stop() {
  timer_.stop();
  update();
}

void BusyIndicator::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The radius is 4 px short of half the smaller side, so the dots, each 3 px in radius, stay
  // inside the widget.
  const double radius = std::min(width(), height()) / 2.0 - 4;
  const QPointF centre(width() / 2.0, height() / 2.0);
  for (int i = 0; i < kDots; ++i) {
    const double angle = 2 * std::numbers::pi * i / kDots;
    // The dots behind the bright one fade out; a stopped ring is all grey.
    const int age = (step_ - i + kDots) % kDots;
    QColor color = running() ? QColor(31, 95, 153) : QColor(190, 190, 190);
    // Age 0, the dot at the current step, is fully opaque at 255; age 11 gets 255 - 2200/12 = 72.
    if (running()) color.setAlpha(255 - age * 200 / kDots);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    // Angle 0 is at the top, and because y grows downward, increasing i goes clockwise, so the
    // bright dot travels clockwise.
    painter.drawEllipse(centre + QPointF(radius * std::sin(angle), -radius * std::cos(angle)), 3, 3);
  }
}

BusyWindow::BusyWindow(const QString& text, QWidget* parent) : QWidget(parent, Qt::Dialog) {
  setObjectName("id5550");
  setWindowTitle("ｲﾝﾌｫﾒｰｼｮﾝ");
  auto* layout = new QHBoxLayout(this);
  auto* busy = new BusyIndicator(this);
  layout->addWidget(busy);
  layout->addWidget(new QLabel(text, this));
  busy->start();
}

}  // namespace pelnor

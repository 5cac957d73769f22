#include "ui/print_preview.h"

#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QToolBar>

namespace pelnor {

namespace {

// Three quarters of the screen's height, as wide as a portrait page beside the toolbar needs.
QSize previewSize(const QPrintPreviewDialog& dialog, const QScreen* screen) {
  QSize wanted(900, 800);
  if (const QToolBar* bar = dialog.findChild<QToolBar*>())
    wanted.setWidth(std::max(wanted.width(), bar->sizeHint().width() + 40));
  if (!screen) return wanted;
  const QSize area = screen->availableGeometry().size();
  wanted.setHeight(std::max(wanted.height(), area.height() * 3 / 4));
  return wanted.boundedTo(area * 0.95);
}

}  // namespace

void runPrintPreview(QPrinter& printer, QWidget* parent, const std::function<void(QPrinter*)>& paint) {
  QPrintPreviewDialog dialog(&printer, parent);
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, paint);
  dialog.resize(previewSize(dialog, parent ? parent->screen() : dialog.screen()));
  dialog.exec();
}

}  // namespace pelnor

// Qt's print preview, opened at a size that shows a whole page and the whole toolbar
// (its own default is a small window with the toolbar cut off).
#pragma once

#include <functional>

class QPrinter;
class QWidget;

namespace pelnor {

// Shows the preview and waits; paint lays the pages out on the printer it is given, as often
// as the preview asks.
void runPrintPreview(QPrinter& printer, QWidget* parent, const std::function<void(QPrinter*)>& paint);

}  // namespace pelnor

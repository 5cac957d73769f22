// "月次報告書を一括印刷": the monthly reports of chosen devices, one after another, on a
// printer or into one PDF, with a progress bar and a cancel. The window's loaded device and
// views stay as they are: every device is read and painted on its own.
#pragma once

#include <cstdint>
#include <vector>

#include "app/app_context.h"
#include "data/date_time.h"

class QWidget;

namespace pelnor {

inline const char* const kBatchPrintTitle = "月次報告書を一括印刷";

// Prints the monthly reports of the devices (ID order) for the month to a printer or a PDF the
// user chooses, with progress and cancel; nothing half-written is left on cancel.
void printReportsInBatch(QWidget* parent, AppContext& app, const std::vector<int32_t>& deviceIds,
                         const DateTime& month);

}  // namespace pelnor

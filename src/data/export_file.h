// Writing a finished export (a CSV or raw text, a rendered picture, a PDF) by one rule:
// a file is replaced whole, a link is written through, a device or FIFO is written in place.
#pragma once

#include <filesystem>
#include <string>

#include "data/file_system.h"
#include "data/storage_context.h"

namespace pelnor {

// Waits while another program holds the existing file at path (a document open in a
// viewer; through links, the file they end at), then holds it in lock until the caller
// replaces it; a missing file, a device or a FIFO needs no wait. False when the wait ended
// without it (the limit, or the person gave up), or the file cannot be written. Throws
// CTryErr when the file turns into a link meanwhile.
bool waitForExportTarget(const std::filesystem::path& path, UniqueFd& lock, const StorageContext& context);

// Waits while another program holds the file, then saves bytes at path. Throws CTryErr
// ("OpenError" and the path) when it cannot be opened or replaced, FileError when
// writing fails.
void saveExportFile(const std::filesystem::path& path, const std::string& bytes,
                    const StorageContext& context);

}  // namespace pelnor

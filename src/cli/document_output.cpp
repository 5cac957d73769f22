/*
 * Opens one output for a document, hands out its device while it is painted and finishes it in
 * commit; open must succeed before device or commit is called. A standard-stream target wraps
 * stdout in a QFile, a target resolved as in place is opened directly, and any other file goes
 * through a QSaveFile that commit renames into place. Each failure is reported on stderr with the
 * command and target, and the method returns false.
 */
#include "cli/document_output.h"

#include <cstdio>
#include <iostream>

#include "cli/output_target.h"
#include "data/path_text.h"
#include "data/write_target.h"

namespace pelnor::cli {

// Returning false lets callers end with `return failed(...)` or `ok || failed(...)`.
bool DocumentOutput::failed(const char* command, const QString& why) const {
  std::cerr << "pelnor-cli " << command << ": cannot write " << target_ << ": " << why.toStdString() << '\n';
  return false;
}

bool DocumentOutput::open(const std::string& target, const char* command) {
  target_ = target;
  if (isStandardStream(target)) {
    // Flushing std::cout first keeps bytes already buffered there ahead of those the QFile writes
    // to the same handle.
    std::cout.flush();
    stream_ = std::make_unique<QFile>();
    // DontCloseHandle leaves stdout open when the QFile is destroyed.
    if (!stream_->open(stdout, QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
      return failed(command, stream_->errorString());
    return true;
  }
  const WriteTarget where = resolveWriteTarget(std::filesystem::absolute(pathFromText(target)));
  const QString path = QString::fromStdString(pathText(where.file));
  if (where.inPlace) {
    stream_ = std::make_unique<QFile>(path);
    if (!stream_->open(QIODevice::WriteOnly)) return failed(command, stream_->errorString());
    return true;
  }
  file_ = std::make_unique<QSaveFile>(path);
  // A folder that takes no new file, holding a file that may be written: written in place.
  file_->setDirectWriteFallback(true);
  if (!file_->open(QIODevice::WriteOnly)) return failed(command, file_->errorString());
  return true;
}

QIODevice& DocumentOutput::device() {
  if (file_) return *file_;
  return *stream_;
}

bool DocumentOutput::commit(const char* command) {
  // Only the save file has a temporary to rename; for a stream, success means the flush went
  // through and left no error on the device.
  if (file_) return file_->commit() || failed(command, file_->errorString());
  const bool written = stream_->flush() && stream_->error() == QFileDevice::NoError;
  return written || failed(command, stream_->errorString());
}

}  // namespace pelnor::cli

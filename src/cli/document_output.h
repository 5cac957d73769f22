// Where a document painted page by page goes while it is painted, so that it is never held
// whole in memory: a file is written as a temporary beside it and renamed over it once
// complete (through a link to the file the link names), standard output ("-"), a device or
// a FIFO is written as the pages come.
#pragma once

#include <QFile>
#include <QSaveFile>
#include <memory>
#include <string>

namespace pelnor::cli {

class DocumentOutput {
 public:
  // False, said on stderr, when the target cannot be opened.
  bool open(const std::string& target, const char* command);
  QIODevice& device();
  // Completes the document; false, said on stderr, when it could not be written. Without
  // it, the temporary is removed when this ends and the target stays as it was.
  bool commit(const char* command);

 private:
  bool failed(const char* command, const QString& why) const;

  std::string target_;
  std::unique_ptr<QSaveFile> file_;
  std::unique_ptr<QFile> stream_;
};

}  // namespace pelnor::cli

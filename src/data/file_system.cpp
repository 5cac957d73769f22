// The platform-neutral part of the file system layer.
#include "data/file_system.h"

#include <string>

namespace pelnor {

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) reset(other.release());
  return *this;
}

std::optional<std::string> readDenyingWriters(const std::filesystem::path& path) {
  UniqueFd fd = openDenyingWriters(path);
  if (!fd.valid()) return std::nullopt;
  // A read failure becomes empty, the same outcome as a file held by a writer.
  try {
    return readAll(fd.get());
  } catch (const FileError&) {
    return std::nullopt;
  }
}

// Process id and attempt number keep probes from separate processes, and retries within one,
// apart.
std::string writeProbeName(unsigned processId, int attempt) {
  return ".pelnor-write-test-" + std::to_string(processId) + "-" + std::to_string(attempt);
}

}  // namespace pelnor

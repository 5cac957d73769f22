// Whether a file or folder is still the very one looked at before: its size, modification
// and change times, file ID and volume, mixed into one stamp. A file saved anew (a new
// file renamed over the old one), rewritten in place or touched gets another stamp, and so
// does a folder when a file in it is added, removed or renamed. The platform's side is in
// file_identity_posix.cpp and file_identity_win.cpp.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace pelnor {

struct FileIdentity {
  uint64_t stamp = 0;
  int64_t modifiedSeconds = 0;  // since 1970-01-01 UTC

  bool operator==(const FileIdentity&) const = default;
};

// A folder held open to look at itself and its entries, each with one system call where
// the platform allows. The folder may be a link (it is followed); an entry is looked at
// as it stands, a link as the link.
class FolderLook {
 public:
  explicit FolderLook(const std::filesystem::path& folder);
  // The folder name inside parent, opened from it: the path to it is not walked again.
  FolderLook(const FolderLook& parent, const std::string& name);
  ~FolderLook();
  FolderLook(const FolderLook&) = delete;
  FolderLook& operator=(const FolderLook&) = delete;

  // Empty when the folder is not there (or not a folder).
  std::optional<FileIdentity> folder() const;
  // Empty when nothing stands at name.
  std::optional<FileIdentity> entry(const std::string& name) const;
  // The identity FolderLook(*this, name).folder() gives, without opening the folder: empty
  // when no folder (or link to one) stands at name.
  std::optional<FileIdentity> folderEntry(const std::string& name) const;

 private:
  std::filesystem::path path_;  // Windows: where the folder is
  int fd_ = -1;                 // POSIX: the open folder
};

// Two values into one stamp (order matters).
constexpr uint64_t mixStamp(uint64_t a, uint64_t b) {
  uint64_t x = a ^ (b + 0x9e3779b97f4a7c15ULL + (a << 6) + (a >> 2));
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ULL;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

}  // namespace pelnor

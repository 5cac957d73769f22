// File identities on POSIX: fstat of the open folder, fstatat of its entries.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>

#include "data/file_identity.h"

namespace pelnor {

namespace {

// Each value goes through steps that lose nothing (an xor, a rotation, an odd multiplier),
// so that any one value changed changes the stamp; cheaper than a full mix of each, and
// done for every month file the overview looks at.
FileIdentity identityOf(const struct stat& st) {
  uint64_t stamp = 0;
  for (uint64_t value : {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
                         static_cast<uint64_t>(st.st_size), static_cast<uint64_t>(st.st_mode),
                         static_cast<uint64_t>(st.st_mtim.tv_sec), static_cast<uint64_t>(st.st_mtim.tv_nsec),
                         static_cast<uint64_t>(st.st_ctim.tv_sec), static_cast<uint64_t>(st.st_ctim.tv_nsec)})
    stamp = std::rotl(stamp ^ value, 23) * 0x9e3779b97f4a7c15ULL;
  return FileIdentity{stamp, static_cast<int64_t>(st.st_mtim.tv_sec)};
}

}  // namespace

FolderLook::FolderLook(const std::filesystem::path& folder)
    : path_(folder), fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}

FolderLook::FolderLook(const FolderLook& parent, const std::string& name)
    : fd_(parent.fd_ < 0 ? -1 : ::openat(parent.fd_, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}

FolderLook::~FolderLook() {
  if (fd_ >= 0) ::close(fd_);
}

std::optional<FileIdentity> FolderLook::folder() const {
  struct stat st {};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return std::nullopt;
  return identityOf(st);
}

std::optional<FileIdentity> FolderLook::entry(const std::string& name) const {
  struct stat st {};
  if (fd_ < 0 || ::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
  return identityOf(st);
}

std::optional<FileIdentity> FolderLook::folderEntry(const std::string& name) const {
  struct stat st {};
  if (fd_ < 0 || ::fstatat(fd_, name.c_str(), &st, 0) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
  return identityOf(st);
}

}  // namespace pelnor

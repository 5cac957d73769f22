// File identities on Windows: the handle's file information (volume serial number, file
// index, size, times), opened for its attributes only and shared with every other opener.
#include <windows.h>

#include "data/file_identity.h"
#include "data/path_text.h"

namespace pelnor {

namespace {

// The high half is shifted into the upper 32 bits.
uint64_t joined(DWORD high, DWORD low) { return (static_cast<uint64_t>(high) << 32) | low; }

// 100-nanosecond intervals since 1601 to seconds since 1970.
constexpr int64_t kTicksPerSecond = 10000000;
// It is subtracted after dividing, so the result is whole seconds since the Unix epoch.
constexpr int64_t kSecondsFrom1601To1970 = 11644473600;

// Opens for attributes only and shares with every other opener, so a file held elsewhere is still
// looked at. FILE_FLAG_BACKUP_SEMANTICS lets a folder open, and flags may add
// FILE_FLAG_OPEN_REPARSE_POINT to look at a link itself.
std::optional<FileIdentity> identityAt(const std::filesystem::path& path, DWORD flags) {
  HANDLE handle = ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  FILE_BASIC_INFO basic{};
  const bool known = ::GetFileInformationByHandle(handle, &info) != 0;
  // When this second call fails, 0 is mixed in place of the change time rather than giving up.
  const bool changed = ::GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic) != 0;
  ::CloseHandle(handle);
  if (!known) return std::nullopt;
  const uint64_t written = joined(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime);
  // Volume and file index go in first, then size, attributes, write time and change time, each
  // mixed in order.
  uint64_t stamp = mixStamp(info.dwVolumeSerialNumber, joined(info.nFileIndexHigh, info.nFileIndexLow));
  for (uint64_t value :
       {joined(info.nFileSizeHigh, info.nFileSizeLow), static_cast<uint64_t>(info.dwFileAttributes), written,
        changed ? static_cast<uint64_t>(basic.ChangeTime.QuadPart) : 0})
    stamp = mixStamp(stamp, value);
  return FileIdentity{stamp, static_cast<int64_t>(written) / kTicksPerSecond - kSecondsFrom1601To1970};
}

}  // namespace

FolderLook::FolderLook(const std::filesystem::path& folder) : path_(folder) {}

FolderLook::FolderLook(const FolderLook& parent, const std::string& name)
    : path_(parent.path_ / pathFromText(name)) {}

FolderLook::~FolderLook() = default;

std::optional<FileIdentity> FolderLook::folder() const {
  std::optional<FileIdentity> identity = identityAt(path_, 0);
  const DWORD attributes = ::GetFileAttributesW(path_.c_str());
  // A non-folder at path_ can still give an identity above; it is refused here.
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
    return std::nullopt;
  return identity;
}

std::optional<FileIdentity> FolderLook::entry(const std::string& name) const {
  return identityAt(path_ / pathFromText(name), FILE_FLAG_OPEN_REPARSE_POINT);
}

std::optional<FileIdentity> FolderLook::folderEntry(const std::string& name) const {
  return FolderLook(*this, name).folder();
}

}  // namespace pelnor

// Where the program keeps its own data. A program folder this user can write (a build
// folder, an unpacked archive, a portable copy) is the own data root, as it always was.
// An installed program's folder (under /usr, /bin, /sbin or /opt, beside an installed
// desktop entry, in Program Files) is shared and read-only, and so is a copy in a folder
// the user cannot make files in: the own data root is then the user's own folder,
// $XDG_DATA_HOME/Pelnor (by default ~/.local/share/Pelnor) or %LOCALAPPDATA%\Pelnor, made
// when first needed.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace pelnor {

std::filesystem::path ownDataRoot(const std::filesystem::path& programFolder);
// The same folder, not made: for a program that only reads.
std::filesystem::path findOwnDataRoot(const std::filesystem::path& programFolder);
// A copy that would keep its data beside itself but cannot write there: unlike an
// installed program, its user expects the data there and is told where it went.
bool isUnwritableCopy(const std::filesystem::path& programFolder);

class CAppSettings;
// What to tell the user of such a copy, given the root ownDataRoot chose, once per folder:
// nothing when the settings say it was told before; from now on they do.
std::optional<std::string> unwritableCopyNotice(const std::filesystem::path& programFolder,
                                                const std::filesystem::path& ownRoot, CAppSettings& settings);

}  // namespace pelnor

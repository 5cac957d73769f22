// The operating system's side of the core on POSIX.
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "data/app_settings.h"
#include "data/system.h"
#include "data/text.h"

namespace pelnor {

// Tries HOME first, then the password entry of the real user ID, and falls back to "/" so that
// callers always get a folder to join names onto.
std::filesystem::path homeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/";
}

std::string fixedPortPath(int port) {
  // Ports 1 to 4 are /dev/ttyS0 to ttyS3, 5 to 12 are ttyUSB0 to ttyUSB7, and 13 to 20 are ttyACM0
  // to ttyACM7. For example, port 14 is /dev/ttyACM1. Any other number gives an empty string.
  if (port >= 1 && port <= 4) return formatText("/dev/ttyS%d", port - 1);
  if (port >= 5 && port <= 12) return formatText("/dev/ttyUSB%d", port - 5);
  if (port >= 13 && port <= 20) return formatText("/dev/ttyACM%d", port - 13);
  return {};
}

std::vector<std::string> commandLineArguments(int argc, char** argv) {
  // Skips the program's name when there is one; with argc 0 the range is empty.
  return std::vector<std::string>(argv + std::min(argc, 1), argv + argc);
}

// Reads the ID from the machine's /etc/machine-id through the overload that takes a path.
std::string readInstallationId() { return readInstallationId("/etc/machine-id"); }

std::filesystem::path executableFolder() {
  std::error_code ec;
  // /proc/self/exe exists only where procfs is mounted; without it the working folder is returned.
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::current_path() : exe.parent_path();
}

std::tm localCalendar(std::time_t when) {
  // If localtime_r fails, the zero-initialised tm is returned.
  std::tm local{};
  ::localtime_r(&when, &local);
  return local;
}

bool isInstalledProgramFolder(const std::filesystem::path& folder) {
  // The prefixes are checked on the normal form, so "/usr/../home/x" is checked as "/home/x".
  const std::string text = pathText(folder.lexically_normal());
  for (const char* prefix : {"/usr/", "/bin", "/sbin", "/opt/"}) {
    if (text.rfind(prefix, 0) == 0) return true;
  }
  // The layout an installation makes (bin/ beside share/applications), wherever unpacked.
  std::error_code ec;
  // For /home/u/app/bin this looks for /home/u/app/share/applications/pelnor.desktop. An error
  // counts as not installed.
  return std::filesystem::exists(folder / ".." / "share" / "applications" / "pelnor.desktop", ec);
}

std::filesystem::path userDataFolder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const std::filesystem::path base =
      xdg && *xdg == '/' ? std::filesystem::path(xdg) : homeFolder() / ".local" / "share";
  return base / "Pelnor";
}

std::filesystem::path userCacheFolder() {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  return xdg && *xdg == '/' ? std::filesystem::path(xdg) : homeFolder() / ".cache";
}

std::string environmentText(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The 1 replaces a value already set.
void setEnvironmentText(const char* name, const std::string& value) { ::setenv(name, value.c_str(), 1); }

}  // namespace pelnor

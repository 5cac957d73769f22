/*
 * Tests how the program picks its own data root: the program folder when a file can be made in it,
 * otherwise a Pelnor folder under XDG_DATA_HOME, or under HOME's .local/share when that is unset.
 * rootFor calls ownDataRoot in a child process, so its environment changes stay out of this test
 * process. canWrite decides writability by trying to make a file, not by reading modes.
 * isUnwritableCopy and unwritableCopyNotice tell a copy in an unwritable folder apart from an
 * installed program's folder such as /usr/bin, and the notice is given once per settings object.
 */
#include "data/own_root.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "data/app_settings.h"
#include "data/file_system.h"
#include "data/system.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace pelnor {
namespace {

using namespace test;
namespace fs = std::filesystem;

// Where the own data root is for a program folder, from a child that runs as an ordinary
// user with the given XDG_DATA_HOME (unset when empty) and HOME.
std::string rootFor(const fs::path& program, const std::string& xdg, const fs::path& home) {
  auto result = runInChild(
      [&] {
        if (xdg.empty()) {
          ::unsetenv("XDG_DATA_HOME");
        } else {
          ::setenv("XDG_DATA_HOME", xdg.c_str(), 1);
        }
        ::setenv("HOME", home.c_str(), 1);
        const fs::path root = ownDataRoot(program);
        // The suffix makes a root that was returned but not created fail the comparison.
        return root.string() + (fs::is_directory(root) ? "" : " (missing)");
      },
      ChildLimits{true, -1});
  // A failed child yields text that matches no expected path, so the expectation fails instead of
  // the test stopping.
  return result.value_or("child failed");
}

TEST(OwnDataRoot, TheProgramFolderWhenWritableElseTheUsersOwn) {
  TempDir dir;
  ::chmod(dir.path().c_str(), 0777);
  // The folders are opened to everyone above so the child, as an ordinary user, can reach and
  // write them; shared is then made 0555 so it cannot.
  const fs::path writable = dir / "portable";
  const fs::path shared = dir / "shared";
  const fs::path home = dir / "home";
  for (const fs::path& p : {writable, shared, home}) {
    fs::create_directory(p);
    ::chmod(p.c_str(), 0777);
  }
  ::chmod(shared.c_str(), 0555);

  // With XDG_DATA_HOME unset the fallback is home/.local/share/Pelnor; once it is set, the
  // fallback is xdg/Pelnor.
  EXPECT_EQ(rootFor(writable, "", home), writable.string());
  EXPECT_EQ(rootFor(shared, "", home), (home / ".local/share/Pelnor").string());
  EXPECT_EQ(rootFor(shared, (dir / "xdg").string(), home), (dir / "xdg" / "Pelnor").string());
  EXPECT_EQ(rootFor("/usr/bin", "", home), (home / ".local/share/Pelnor").string()) << "installed";

  // An installation unpacked anywhere: bin beside share/applications/pelnor.desktop.
  fs::create_directories(dir / "staged" / "bin");
  fs::create_directories(dir / "staged" / "share" / "applications");
  writeFile(dir / "staged" / "share" / "applications" / "pelnor.desktop", "");
  ::setenv("XDG_DATA_HOME", (dir / "xdg2").c_str(), 1);
  // Here the test process itself calls ownDataRoot. The staged bin folder is writable, yet the
  // desktop file beside it makes it count as installed, so the XDG folder is used and created. The
  // variable is unset afterwards so later tests do not see it.
  EXPECT_EQ(ownDataRoot(dir / "staged" / "bin"), dir / "xdg2" / "Pelnor");
  EXPECT_TRUE(fs::is_directory(dir / "xdg2" / "Pelnor"));
  ::unsetenv("XDG_DATA_HOME");
}

// Whether a folder takes files is tried, not read from its mode: root passes every mode
// check, yet /proc takes no file; and the try leaves nothing behind.
TEST(OwnDataRoot, AFolderIsWritableWhenAFileCanBeMadeInIt) {
  TempDir dir;
  // Running as root, mode checks pass, so the 0555 folder and the 0444 file count as writable;
  // /proc still refuses a file.
  const bool root = ::geteuid() == 0;
  fs::create_directory(dir / "closed");
  ::chmod((dir / "closed").c_str(), 0555);
  writeFile(dir / "file", "x");
  writeFile(dir / "locked", "x");
  ::chmod((dir / "locked").c_str(), 0444);
  const struct {
    fs::path path;
    bool writable;
  } cases[] = {
      {dir.path(), true}, {dir / "closed", root}, {dir / "missing", false},
      {"/proc", false},   {dir / "file", true},   {dir / "locked", root},
  };
  for (const auto& c : cases) EXPECT_EQ(canWrite(c.path), c.writable) << c.path;
  // Three entries are expected: closed, file and locked. A probe file left behind by canWrite
  // would make four.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 3)
      << "no probe left";

  EXPECT_TRUE(isUnwritableCopy("/proc"));
  // An unwritable program folder falls back to the user's data folder.
  EXPECT_EQ(findOwnDataRoot("/proc"), userDataFolder());
  EXPECT_FALSE(isUnwritableCopy(dir.path()));
  EXPECT_FALSE(isUnwritableCopy("/usr/bin")) << "an installed program's folder is expected to be shared";
}

TEST(OwnDataRoot, ACopyThatCannotWriteBesideItselfIsToldWhereItsDataGoesOnce) {
  CAppSettings settings;
  const std::optional<std::string> notice =
      unwritableCopyNotice("/proc", "/home/u/.local/share/Pelnor", settings);
  ASSERT_TRUE(notice.has_value());
  EXPECT_EQ(*notice,
            "このフォルダにはデータを保存できません\n/proc\n設定と計測データは次のフォルダに保存します\n"
            "/home/u/.local/share/Pelnor");
  EXPECT_EQ(unwritableCopyNotice("/proc", "/home/u/.local/share/Pelnor", settings), std::nullopt)
      << "said once";

  TempDir dir;
  // A writable folder that is the root itself needs no notice.
  EXPECT_EQ(unwritableCopyNotice(dir.path(), dir.path(), settings), std::nullopt) << "the folder is the root";
  EXPECT_EQ(unwritableCopyNotice("/usr/bin", "/home/u/.local/share/Pelnor", settings), std::nullopt)
      << "installed";
}

}  // namespace
}  // namespace pelnor

// The operating system's side on Windows: what the registry and the loader tell.
#include <gtest/gtest.h>

#include <cwctype>
#include <filesystem>

#include "data/app_settings.h"
#include "data/data_location.h"
#include "data/file_system.h"
#include "data/own_root.h"
#include "data/system.h"

namespace pelnor {
namespace {

TEST(WindowsSystem, TheInstallationIdAndTheProgramFolder) {
  // Every Windows installation (and every Wine prefix) has a ProductId.
  const std::string id = readInstallationId();
  EXPECT_FALSE(id.empty());
  EXPECT_EQ(readInstallationId(), id);
  EXPECT_TRUE(std::filesystem::exists(executableFolder() / "pelnor_core_tests.exe"));
  EXPECT_FALSE(homeFolder().empty());
}

// An installed program (under Program Files) keeps each user's data in %LOCALAPPDATA%\Pelnor;
// a portable copy anywhere else that can be written keeps its data beside itself.
TEST(WindowsSystem, TheOwnDataRootOfAnInstalledAndOfAPortableProgram) {
  const wchar_t* programFiles = ::_wgetenv(L"ProgramFiles");
  ASSERT_NE(programFiles, nullptr);
  const std::filesystem::path installed = std::filesystem::path(programFiles) / "Pelnor";
  EXPECT_TRUE(isInstalledProgramFolder(installed));
  std::wstring shouted = installed.wstring();
  for (wchar_t& c : shouted) c = static_cast<wchar_t>(::towupper(c));
  EXPECT_TRUE(isInstalledProgramFolder(shouted)) << "Windows names are compared without case";
  EXPECT_FALSE(isInstalledProgramFolder(std::filesystem::path(programFiles).parent_path() / "Pelnor"));

  const std::filesystem::path portable = std::filesystem::temp_directory_path() / L"需要データ-portable";
  std::filesystem::create_directories(portable);
  EXPECT_EQ(ownDataRoot(portable), portable);
  EXPECT_EQ(findOwnDataRoot(installed), std::filesystem::path(::_wgetenv(L"LOCALAPPDATA")) / "Pelnor");
  std::filesystem::remove(portable);
}

// Whether a folder takes files is tried by making one: Wine's Z: drive maps / and so /proc,
// which takes no file, though nothing marks it read-only. The try leaves nothing behind.
TEST(WindowsSystem, AFolderIsWritableWhenAFileCanBeMadeInIt) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / L"需要データ-write";
  std::filesystem::create_directories(folder);
  EXPECT_TRUE(canWrite(folder));
  EXPECT_TRUE(std::filesystem::is_empty(folder)) << "no probe left";
  std::filesystem::remove(folder);
  EXPECT_FALSE(canWrite(folder)) << "a missing folder";
  if (std::filesystem::is_directory(L"Z:\\proc\\self")) {
    EXPECT_FALSE(canWrite(L"Z:\\proc"));
    EXPECT_TRUE(isUnwritableCopy(L"Z:\\proc"));
  }
}

// A name Windows refuses (what "Café" becomes in a cp932 file) is said in words, not in the C
// library's English.
TEST(WindowsSystem, AFolderNameWindowsRefusesIsSaidInJapanese) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / L"Caf?";
  const std::optional<std::string> problem = DataLocation::folderCreationProblem(folder);
  ASSERT_TRUE(problem.has_value());
  EXPECT_NE(problem->find("使用できない文字が含まれています"), std::string::npos) << *problem;
}

}  // namespace
}  // namespace pelnor

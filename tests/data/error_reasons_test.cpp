// The Japanese reasons shown before the system's own error texts.
#include "data/error_reasons.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "data/data_location.h"
#include "data/text.h"
#include "support/temp_dir.h"

namespace pelnor {
namespace {

using namespace test;

// Each errno below must get the same reason from both lookups, and errorCodeText must give that
// reason instead of the system's text, or the system's text alone where the reason is empty.
TEST(ErrorReasonsTest, CommonErrorsAreSaidInJapaneseInsteadOfTheSystemText) {
  const struct {
    int error;
    const char* reason;  // empty: the system text alone
  } cases[] = {
      {ENOSPC, "ディスクの空き容量が足りません"},
      {EACCES, "アクセスする権限がありません"},
      {EPERM, "アクセスする権限がありません"},
      {EROFS, "書き込みできない（読み取り専用の）場所です"},
      {ENOENT, "ファイルまたはフォルダが見つかりません"},
      {EBUSY, "他のプログラムが使用中です"},
      {ENODEV, "装置が見つかりません（接続を確かめてください）"},
      {ENXIO, "装置が見つかりません（接続を確かめてください）"},
      {EFBIG, ""},
      {EINVAL, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(errnoReason(c.error), c.reason) << c.error;
    // The same numbers, passed as an unsigned system code, must give the same reasons.
    EXPECT_EQ(systemErrorReason(static_cast<uint32_t>(c.error)), c.reason) << c.error;
    const std::string system = std::strerror(c.error);
    const std::string text = errorCodeText(std::make_error_code(static_cast<std::errc>(c.error)));
    // An empty reason has a zero first byte, so EFBIG and EINVAL expect strerror's text unchanged.
    EXPECT_EQ(text, *c.reason ? std::string(c.reason) : system) << c.error;
  }
}

TEST(ErrorReasonsTest, AFolderThatCannotBeMadeIsSaidWithItsPath) {
  TempDir dir;
  writeFile(dir / "file", "x");
  // Making a path two levels deep succeeds and leaves "made" behind, so the next call meets a
  // folder that already exists.
  EXPECT_EQ(DataLocation::folderCreationProblem(dir / "made" / "deep"), std::nullopt);
  EXPECT_EQ(DataLocation::folderCreationProblem(dir / "made"), std::nullopt) << "one that exists";
  const std::filesystem::path blocked = dir / "file" / "sub";
  const std::optional<std::string> problem = DataLocation::folderCreationProblem(blocked);
  ASSERT_TRUE(problem.has_value());
  // A folder under a regular file cannot be made; rfind from 0 checks that the text starts with
  // the heading line, then the path, then a newline.
  EXPECT_EQ(problem->rfind("フォルダを作成できませんでした\n" + pathText(blocked) + "\n", 0), 0u) << *problem;
}

}  // namespace
}  // namespace pelnor

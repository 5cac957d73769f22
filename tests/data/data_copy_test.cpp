/*
 * Exercises copyDeviceData, which copies one device's folder into another data root and, as these
 * tests check, brings its registry entry and its target demand along, asking and reporting through
 * the scripted reporter. The fixture gives devices 12 and 13 a folder with one month file each.
 * Each test copies into a separate temporary root and then reads back what that root's registry,
 * settings and folders hold. The cases cover adding a second device, replacing an existing copy
 * only after Yes, destinations that are refused, a missing folder made on request, links and
 * leftover files, and a copy that fails half way.
 */
#include "data/data_copy.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "data/root_settings.h"
#include "support/child_process.h"
#include "support/data_root_test.h"

namespace pelnor {
namespace {

using namespace test;
namespace fs = std::filesystem;

class DataCopyTest : public DataRootTest {
 protected:
  // Each month file holds text naming its own device, so a copied file shows which source it came
  // from.
  DataCopyTest() {
    registerDevice(13, "十三");
    for (int32_t id : {12, 13}) {
      fs::create_directories(location.deviceFolder(id));
      writeFile(location.deviceFolder(id) / "D202401.dmd", "month of " + std::to_string(id));
    }
  }
  // The destination is passed as a string, as a user would type it, so a blank entry reaches the
  // same checks.
  bool copy(int32_t id, const fs::path& to) {
    return copyDeviceData(location, registry, id, to.string(), storage);
  }
  // A fresh registry loaded from the root sees only what the copy wrote to disk; IDs come back in
  // registry order.
  std::vector<int32_t> devicesAt(const fs::path& root) {
    DeviceRegistry r;
    r.load(root, storage);
    std::vector<int32_t> ids;
    for (int i = 0; i < r.count(); ++i) ids.push_back(r.deviceAt(i).deviceId);
    return ids;
  }

  // A second temporary root, apart from the fixture's own dir, used as the usual destination.
  TempDir target;
};

TEST_F(DataCopyTest, CopiesIntoAnEmptyFolderThenAddsASecondDevice) {
  ASSERT_TRUE(copy(12, target.path()));
  EXPECT_EQ(readFile(DataLocation(target.path()).deviceFolder(12) / "D202401.dmd"), "month of 12");
  EXPECT_EQ(devicesAt(target.path()), std::vector<int32_t>{12});
  EXPECT_EQ(reporter.texts().back(), "コピーは正常に行われました");
  // Device 13 is not yet in the target, so no question is asked and the result is added to the
  // registry beside 12.
  ASSERT_TRUE(copy(13, target.path()));
  EXPECT_EQ(devicesAt(target.path()), (std::vector<int32_t>{12, 13}));
  EXPECT_TRUE(fs::exists(DataLocation(target.path()).deviceFolder(12)));
}

TEST_F(DataCopyTest, TheTargetDemandGoesWithTheDevice) {
  // Targets are kept per device ID in the root settings; the lambda asserts that each update
  // succeeded.
  const auto setTarget = [&](const fs::path& root, int32_t id, std::optional<double> kw) {
    ASSERT_TRUE(updateRootSettings(
        root, [&](RootSettings& s) { s.setTargetKw(id, kw); }, storage));
  };
  setTarget(dir.path(), 12, 150);
  setTarget(target.path(), 13, 80);  // another device's, kept
  ASSERT_TRUE(copy(12, target.path()));
  EXPECT_EQ(RootSettings::load(target.path()).targetKw(12), 150.0);
  EXPECT_EQ(RootSettings::load(target.path()).targetKw(13), 80.0);
  // Copied again without one: the destination's goes too.
  setTarget(dir.path(), 12, std::nullopt);
  // Device 12 is now in the target, so the copy asks before replacing; the Yes answer is queued
  // before the copy is made.
  reporter.answer(Reporter::Answer::Yes);
  ASSERT_TRUE(copy(12, target.path()));
  EXPECT_EQ(RootSettings::load(target.path()).targetKw(12), std::nullopt);
}

// The copied folder gets a month the source lacks. After No, the copy returns false and that file
// stays; after Yes, the folder is replaced as a whole, so the extra month goes, the newer source
// content arrives and only one folder is left in the parent.
TEST_F(DataCopyTest, TheSameDeviceAgainAsksAndReplacesTheFolderWhole) {
  ASSERT_TRUE(copy(12, target.path()));
  const fs::path copied = DataLocation(target.path()).deviceFolder(12);
  writeFile(copied / "D202312.dmd", "gone from the source");
  writeFile(location.deviceFolder(12) / "D202401.dmd", "newer");

  reporter.answer(Reporter::Answer::No);
  EXPECT_FALSE(copy(12, target.path()));
  EXPECT_EQ(reporter.texts().back(), "既にコピー先に存在します\n上書きしますか\n機器ＩＤ：12");
  EXPECT_TRUE(fs::exists(copied / "D202312.dmd"));

  reporter.answer(Reporter::Answer::Yes);
  ASSERT_TRUE(copy(12, target.path()));
  EXPECT_FALSE(fs::exists(copied / "D202312.dmd"));
  EXPECT_EQ(readFile(copied / "D202401.dmd"), "newer");
  EXPECT_EQ(std::distance(fs::directory_iterator(copied.parent_path()), fs::directory_iterator()), 1)
      << "no temporary folder is left";
}

TEST_F(DataCopyTest, DestinationsThatWouldLoseTheReadingsAreRefused) {
  // Refused destinations: the own root itself, a folder inside device 12's own folder, and the
  // data folder. Each gives an error message, and the source month stays as it was.
  const fs::path refused[] = {dir.path(), location.deviceFolder(12) / "backup", location.dataFolder()};
  for (const fs::path& to : refused) {
    EXPECT_FALSE(copy(12, to)) << to;
    EXPECT_EQ(reporter.messages().back().kind, "error");
  }
  EXPECT_EQ(readFile(location.deviceFolder(12) / "D202401.dmd"), "month of 12");
  EXPECT_FALSE(copy(12, "   "));
  EXPECT_EQ(reporter.texts().back(), "コピー先を入力してください");
}

// A root inside the own one would sit in what is, or will be, a device's folder of it.
TEST_F(DataCopyTest, ADestinationInsideTheOwnRootIsRefused) {
  // A folder for unregistered ID 101, a subfolder of the root, and a deeper path in the data
  // folder. The message quotes the path, and none of them is created.
  const fs::path inside[] = {location.deviceFolder(101), dir / "backup",
                             location.dataFolder() / "copy" / "root"};
  for (const fs::path& to : inside) {
    SCOPED_TRACE(to.string());
    EXPECT_FALSE(copy(12, to));
    EXPECT_EQ(reporter.messages().back().kind, "error");
    EXPECT_EQ(reporter.texts().back(), "コピー先がこのソフトのデータの場所の中にあります\n" + to.string() +
                                           "\n別のフォルダを指定してください");
    EXPECT_FALSE(fs::exists(to));
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(location.dataFolder()), fs::directory_iterator()), 2)
      << "no folder but the two devices' own";
}

// The question to make the missing folder comes first; No leaves nothing on disk, while Yes makes
// the folder and copies into it.
TEST_F(DataCopyTest, AMissingFolderIsMadeOnlyAfterYes) {
  const fs::path to = target / "new" / "root";
  reporter.answer(Reporter::Answer::No);
  EXPECT_FALSE(copy(12, to));
  EXPECT_FALSE(fs::exists(to));
  reporter.answer(Reporter::Answer::Yes);
  EXPECT_TRUE(copy(12, to));
  EXPECT_TRUE(fs::exists(DataLocation(to).deviceFolder(12) / "D202401.dmd"));
}

TEST_F(DataCopyTest, CopiesNeitherOutsideFilesThroughLinksNorLeftoversNorLocks) {
  TempDir outside;
  writeFile(outside / "secret", "outside the device folder");
  fs::create_directories(outside / "folder");
  writeFile(outside / "folder" / "D202402.dmd", "outside too");
  const fs::path source = location.deviceFolder(12);
  // A file link and a folder link point outside the device folder. Three names look like temporary
  // or lock files; none of them may arrive, and the links must arrive as links, not as what they
  // point to.
  fs::create_symlink(outside / "secret", source / "D202403.dmd");
  fs::create_directory_symlink(outside / "folder", source / "more");
  const char* leftovers[] = {"D202401.dmd.a1B2c3", "D202401.dmd.4242-0.tmp", "DEVICE.LCK"};
  for (const char* name : leftovers) writeFile(source / name, "not data");

  ASSERT_TRUE(copy(12, target.path()));
  const fs::path copied = DataLocation(target.path()).deviceFolder(12);
  EXPECT_EQ(readFile(copied / "D202401.dmd"), "month of 12");
  for (const char* link : {"D202403.dmd", "more"}) {
    SCOPED_TRACE(link);
    EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(copied / link))) << "the outside file was copied";
    EXPECT_FALSE(fs::is_directory(fs::symlink_status(copied / link))) << "the outside folder was copied";
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(copied / link))) << "a link is copied as a link";
  }
  for (const char* name : leftovers) EXPECT_FALSE(fs::exists(copied / name)) << name;
}

TEST_F(DataCopyTest, ACopyThatFailsHalfWayLeavesTheOldTargetWhole) {
  ASSERT_TRUE(copy(12, target.path()));
  const fs::path copied = DataLocation(target.path()).deviceFolder(12);
  // A month that an ordinary user cannot read stops the copy half way.
  writeFile(location.deviceFolder(12) / "D202402.dmd", "unreadable");
  ::chmod((location.deviceFolder(12) / "D202402.dmd").c_str(), 0);
  for (const fs::path& p : {dir.path(), target.path()}) ::chmod(p.c_str(), 0755);
  // When the tests run as root, the target tree is first handed to kOrdinaryUser.
  if (::getuid() == 0) {
    for (const auto& entry : fs::recursive_directory_iterator(target.path())) {
      ASSERT_EQ(::chown(entry.path().c_str(), kOrdinaryUser, kOrdinaryUser), 0);
    }
    ASSERT_EQ(::chown(target.path().c_str(), kOrdinaryUser, kOrdinaryUser), 0);
  }
  // The copy runs in a child process with its own reporter answering Yes. The child returns "1" or
  // "0", a bar, and the reporter's last text, so that the parent can check both.
  auto result = runInChild(
      [&] {
        ScriptedReporter r;
        r.answer(Reporter::Answer::Yes);
        StorageContext c{r, defaults, OpenRetry{10, 100, 100}, false};
        const bool ok = copyDeviceData(location, registry, 12, target.path().string(), c);
        return std::string(ok ? "1" : "0") + "|" + r.texts().back();
      },
      ChildLimits{true, -1});
  ASSERT_TRUE(result);
  EXPECT_EQ(result->substr(0, 2), "0|");
  EXPECT_NE(result->find("コピー出来ませんでした"), std::string::npos) << *result;
  EXPECT_EQ(readFile(copied / "D202401.dmd"), "month of 12") << "the old target is whole";
  // No half-made ".copying" folder may remain next to the old copy.
  EXPECT_FALSE(fs::exists(copied.string() + ".copying"));
}

}  // namespace
}  // namespace pelnor

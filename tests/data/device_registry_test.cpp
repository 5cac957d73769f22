/*
 * Checks DeviceRegistry against its master file MCDATA.MST in a temporary root. Files of versions
 * 1 to 3 load with devices sorted by ID, and every save is written as version 3. The lookups, puts
 * and removals keep that order, and copies and snapshots stay independent of later changes.
 * Truncated or locked files fail with one message each. A save merges with whatever another
 * program saved since the load, asks which change stays where both changed one field, waits for
 * the master's lock, keeps a damaged file before overwriting it, and writes back the original
 * cp932 bytes of names nobody edited.
 */
#include "data/device_registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <thread>
#include <utility>

#include "data/file_lock.h"
#include "data/text.h"
#include "support/file_fixtures.h"
#include "support/held_file.h"
#include "support/scripted_reporter.h"
#include "support/temp_dir.h"

namespace pelnor {
namespace {

using namespace test;

// Each test gets a fresh temporary root, a fresh scripted reporter and an empty registry built on
// the same defaults.
class DeviceRegistryTest : public ::testing::Test {
 protected:
  TempDir dir;
  ScriptedReporter reporter;
  // Record defaults; the Operations test shows find filling its record from them, with 240 as the
  // multiplier and 40000 as the pulse constant.
  DeviceDefaults defaults{240, 6600, 110, 20, 5, 40000};
  // Every load and save here reports through this reporter, so tests end by checking that it
  // stayed silent.
  StorageContext context{reporter, defaults, OpenRetry{10, 300, 300}, false};
  DeviceRegistry registry{defaults};

  std::filesystem::path master() const { return dir / "MCDATA.MST"; }
  // A new record from the fixture's defaults with only the ID and name set.
  DeviceRecord record(int32_t id, const std::string& name) const {
    DeviceRecord r = DeviceRecord::makeNew(defaults);
    r.deviceId = id;
    r.customerName = name;
    return r;
  }
};

TEST_F(DeviceRegistryTest, MissingFileIsAnEmptyRegistryWithoutMessage) {
  // Settings are set to nines first so the load can be seen resetting them to
  // kDefaultCommSettings; the default office is not reset.
  registry.commSettings = {9, 9, 9, 9, 9, 9};
  registry.report.office = "kept";
  EXPECT_TRUE(registry.load(dir.path(), context));
  EXPECT_EQ(registry.count(), 0);
  EXPECT_EQ(registry.commSettings, kDefaultCommSettings);
  EXPECT_EQ(registry.report.office, "kept");
  EXPECT_TRUE(reporter.messages().empty());
}

TEST_F(DeviceRegistryTest, LoadsEveryVersionSortedAndSavesVersion3) {
  for (int version : {1, 2, 3}) {
    // masterFileBytes(version) holds the same two devices, 5 and 12, in each version's layout.
    writeFile(master(), masterFileBytes(version));
    ASSERT_TRUE(registry.load(dir.path(), context)) << version;
    EXPECT_EQ(registry.loadedVersion(), version);
    ASSERT_EQ(registry.count(), 2);
    EXPECT_EQ(registry.deviceAt(0).deviceId, 5);
    EXPECT_EQ(registry.deviceAt(1).customerName, "山田");
    EXPECT_EQ(registry.deviceAt(1).primaryCurrent, 10);
    EXPECT_EQ(registry.deviceAt(1).report, ReportInfo{});
    EXPECT_EQ(registry.commSettings, (CommSettings{3, 9600, 7, 2, 1, 0}));

    // Nothing changed: the file stays as it is.
    ASSERT_TRUE(registry.save(dir.path(), context));
    EXPECT_EQ(readFile(master()), masterFileBytes(version)) << version;
    // saveFile writes whether or not anything changed, so the bytes below can be compared.
    ASSERT_TRUE(registry.saveFile(master(), context));
    // Written in ID order, as version 3 with default report entries.
    Bytes expected;
    // Version 3 comes first, then the six communication settings in CommSettings order, then the
    // default report entries, and the device count of 2 as 16 bits.
    expected.i32(3).i32(3).i32(9600).i32(7).i32(2).i32(1).i32(0);
    defaultReport(expected).u16(2);
    deviceBytes(expected, 3, 5, "ABC");
    // Device 12's name is written as the cp932 bytes the fixture file holds for it.
    deviceBytes(expected, 3, 12, "\x8E\x52\x93\x63");
    EXPECT_EQ(readFile(master()), expected.str()) << version;
  }
  EXPECT_TRUE(reporter.messages().empty());
}

TEST_F(DeviceRegistryTest, LaterRecordWithTheSameIdWins) {
  Bytes b;
  b.i32(3).i32(1).i32(38400).i32(8).i32(0).i32(0).i32(1);
  defaultReport(b).u16(2);
  deviceBytes(b, 3, 7, "old");
  // Two records with ID 7; loading keeps one record per ID, the later in the file.
  deviceBytes(b, 3, 7, "new");
  writeFile(master(), b);
  ASSERT_TRUE(registry.load(dir.path(), context));
  ASSERT_EQ(registry.count(), 1);
  EXPECT_EQ(registry.deviceAt(0).customerName, "new");
}

TEST_F(DeviceRegistryTest, Operations) {
  DeviceRecord found;
  // find returns false for a missing ID and leaves its record as a new one from the registry's
  // defaults, with ID -1.
  EXPECT_FALSE(registry.find(42, found));
  EXPECT_EQ(found.deviceId, -1);
  EXPECT_EQ(found.multiplier, 240);
  EXPECT_EQ(found.pulseConstant, 40000);

  DeviceRecord a = DeviceRecord::makeNew(defaults);
  a.deviceId = 30;
  // put returns the record's position in ID order: 30 goes in at 0, then 10 goes in before it at
  // 0, and updating 10 keeps it at 0.
  EXPECT_EQ(registry.put(a), 0);
  a.deviceId = 10;
  EXPECT_EQ(registry.put(a), 0);
  a.customerName = "changed";
  EXPECT_EQ(registry.put(a), 0);  // update in place
  EXPECT_EQ(registry.count(), 2);
  EXPECT_EQ(registry.positionOf(30), 1);
  EXPECT_EQ(registry.positionOf(20), -1);
  ASSERT_TRUE(registry.find(10, found));
  EXPECT_EQ(found.customerName, "changed");
  // deviceAt throws std::invalid_argument on either side of the range.
  EXPECT_THROW(registry.deviceAt(2), std::invalid_argument);
  EXPECT_THROW(registry.deviceAt(-1), std::invalid_argument);
  // Removing position 0 moves the later device down to 0.
  registry.removeAt(0);
  EXPECT_EQ(registry.deviceAt(0).deviceId, 30);
  registry.reset();
  EXPECT_EQ(registry.count(), 0);
}


// A snapshot (and a copy of the registry) shares the devices until a change: every kind of
// change then goes to the changed side only.
TEST_F(DeviceRegistryTest, SnapshotsAndCopiesStayAsTheyWereWhenTheRegistryChanges) {
  registry.put(record(10, "ten"));
  registry.put(record(20, "twenty"));
  const std::vector<std::pair<const char*, std::function<void(DeviceRegistry&)>>> changes{
      {"update", [&](DeviceRegistry& r) { r.put(record(10, "changed")); }},
      {"insert", [&](DeviceRegistry& r) { r.put(record(15, "fifteen")); }},
      {"remove", [](DeviceRegistry& r) { r.removeAt(0); }},
      {"reset", [](DeviceRegistry& r) { r.reset(); }},
  };
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    // The change is made to a copy of the fixture's registry, and the snapshot is taken from that
    // copy. Neither the snapshot nor the original registry may see the change, whichever kind it
    // is.
    DeviceRegistry changed = registry;
    const auto snapshot = changed.snapshot();
    const std::vector<DeviceRecord> before(registry.devices().begin(), registry.devices().end());
    change(changed);
    EXPECT_EQ(*snapshot, before);
    EXPECT_TRUE(std::ranges::equal(registry.devices(), before));
    // Each change really alters the changed copy, so the equalities above are not trivially true.
    EXPECT_FALSE(std::ranges::equal(changed.devices(), before));
  }
}
TEST(VctTable, Lookups) {
  // The table has 22 rows, valid for multiplierAt from 0 to 21; index 22 gives -1.
  EXPECT_EQ(VctTable::count(), 22);
  EXPECT_EQ(VctTable::currentForMultiplier(60), 5);
  EXPECT_EQ(VctTable::currentForMultiplier(9600), 800);
  // A multiplier that no row holds gives -1; 60 and 9600 are 5 and 800 times 12.
  EXPECT_EQ(VctTable::currentForMultiplier(100), -1);
  EXPECT_EQ(VctTable::multiplierAt(11), 1200);
  EXPECT_EQ(VctTable::multiplierAt(22), -1);
  for (const auto& row : VctTable::kRows) EXPECT_EQ(row.multiplier, row.primaryCurrent * 12);
}

TEST_F(DeviceRegistryTest, EveryCutOfAValidFileFailsWithAnArchiveMessage) {
  const std::string full = masterFileBytes(3);
  // Every prefix of a valid file, including an empty one at cut 0, must fail. An empty file counts
  // as an archive error, unlike a missing file, which loads as empty.
  for (std::size_t cut = 0; cut < full.size(); ++cut) {
    writeFile(master(), full.substr(0, cut));
    // A fresh reporter for each cut, so each count holds only that load's messages.
    ScriptedReporter quiet;
    StorageContext c{quiet, defaults, OpenRetry{10, 300, 300}, false};
    EXPECT_FALSE(registry.load(dir.path(), c)) << cut;
    ASSERT_EQ(quiet.messages().size(), 1u) << cut;
    EXPECT_EQ(quiet.messages()[0].kind, "plain");
    EXPECT_TRUE(quiet.messages()[0].text.starts_with("ｱｰｶｲﾌﾞ異常\n")) << cut;
    EXPECT_TRUE(quiet.messages()[0].text.ends_with("\n.\\PelnorDoc(132)")) << cut;
  }
}

TEST_F(DeviceRegistryTest, HugeCountIsAnArchiveErrorAndKeepsWhatWasRead) {
  Bytes b;
  b.i32(3).i32(4).i32(2400).i32(8).i32(0).i32(0).i32(0);
  // A device count of 0xFFFF followed by garbage fails the load, but the communication settings
  // read before it stay, as port 4 shows.
  defaultReport(b).u16(0xFFFF).u32(0xFFFFFFFF);
  writeFile(master(), b);
  EXPECT_FALSE(registry.load(dir.path(), context));
  EXPECT_EQ(registry.commSettings.port, 4);
  EXPECT_EQ(registry.count(), 0);
}

// Another program saves the master between our load and our save: what it did stays,
// what we did is made to its version, and a save without changes of ours writes nothing.
TEST_F(DeviceRegistryTest, SaveMergesOurChangesIntoAnotherProgramsSave) {
  struct Case {
    const char* what;
    std::function<void(DeviceRegistry&)> ours, theirs;
    // Expected (ID, name) pairs and communication settings after reloading the stored file.
    std::vector<std::pair<int32_t, std::string>> devices;
    CommSettings comm;
    // False where we changed nothing; after such a save our registry is not compared with the
    // file.
    bool oursChanged = true;
  } cases[] = {
      {"we rename 5 and delete 12, they add 20",
       [&](DeviceRegistry& r) {
         r.put(record(5, "ours"));
         r.removeAt(r.positionOf(12));
       },
       [&](DeviceRegistry& r) { r.put(record(20, "theirs")); },
       {{5, "ours"}, {20, "theirs"}},
       {3, 9600, 7, 2, 1, 0}},
      {"we change nothing, they rename 5",
       [](DeviceRegistry&) {},
       [&](DeviceRegistry& r) { r.put(record(5, "theirs")); },
       {{5, "theirs"}, {12, "山田"}},
       {3, 9600, 7, 2, 1, 0},
       false},
      {"we add 7, they change the line settings and rename 12",
       [&](DeviceRegistry& r) { r.put(record(7, "ours")); },
       [&](DeviceRegistry& r) {
         r.commSettings = {4, 19200, 8, 0, 0, 1};
         r.put(record(12, "theirs"));
       },
       {{5, "ABC"}, {7, "ours"}, {12, "theirs"}},
       {4, 19200, 8, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    // Each case starts from the fixture file. Both registries load it, and the other saves first,
    // so our save finds a file newer than the one it loaded.
    writeFile(master(), masterFileBytes(3));
    ASSERT_TRUE(registry.load(dir.path(), context));
    DeviceRegistry other(defaults);
    ASSERT_TRUE(other.load(dir.path(), context));
    c.theirs(other);
    ASSERT_TRUE(other.save(dir.path(), context));

    c.ours(registry);
    ASSERT_TRUE(registry.save(dir.path(), context)) << c.what;
    DeviceRegistry stored(defaults);
    ASSERT_TRUE(stored.load(dir.path(), context));
    std::vector<std::pair<int32_t, std::string>> devices;
    for (int i = 0; i < stored.count(); ++i)
      devices.emplace_back(stored.deviceAt(i).deviceId, stored.deviceAt(i).customerName);
    EXPECT_EQ(devices, c.devices) << c.what;
    EXPECT_EQ(stored.commSettings, c.comm) << c.what;
    // After a save with changes of ours we hold what is stored.
    if (c.oursChanged) {
      EXPECT_EQ(registry.serialize(), stored.serialize()) << c.what;
    }
  }
  // The edits of the two sides never touch the same field, so no case asks anything.
  EXPECT_TRUE(reporter.messages().empty());
}

// Two programs on one root change the same device: the save asks which change stays and
// keeps the other program's changes to what this one left alone.
TEST_F(DeviceRegistryTest, ASaveAsksWhereAnotherProgramChangedTheSameField) {
  for (Reporter::Keep answer : {Reporter::Keep::Mine, Reporter::Keep::Theirs}) {
    const bool mine = answer == Reporter::Keep::Mine;
    SCOPED_TRACE(mine ? "keep mine" : "keep theirs");
    writeFile(master(), masterFileBytes(3));
    ASSERT_TRUE(registry.load(dir.path(), context));
    DeviceRegistry other(defaults);
    ASSERT_TRUE(other.load(dir.path(), context));
    DeviceRecord theirs = other.deviceAt(other.positionOf(12));
    theirs.customerName = "他の名前";
    // The other side changes both the name and the VCT while ours changes only the name, so the
    // name is the one field asked about.
    theirs.multiplier = 120;
    theirs.primaryCurrent = 10;
    other.put(theirs);
    ASSERT_TRUE(other.save(dir.path(), context));

    DeviceRecord ours = registry.deviceAt(registry.positionOf(12));
    ours.customerName = "自分の名前";
    registry.put(ours);
    ScriptedReporter asked;
    asked.answer(answer);
    // The question goes to a separate reporter so the fixture's reporter can be checked to stay
    // silent.
    ASSERT_TRUE(registry.save(dir.path(), StorageContext{asked, defaults, OpenRetry{10, 300, 300}, false}));
    ASSERT_EQ(asked.messages().size(), 1u);
    EXPECT_EQ(asked.messages()[0].kind, "keep");
    EXPECT_EQ(asked.messages()[0].text,
              "機器ＩＤ 12 の設定は他のプログラムでも変更されました\n需要家名\n　自分の変更：自分の名前\n"
              "　他のプログラムの変更：他の名前\nどちらの変更を残しますか");
    DeviceRegistry stored(defaults);
    ASSERT_TRUE(stored.load(dir.path(), context));
    DeviceRecord twelve;
    ASSERT_TRUE(stored.find(12, twelve));
    EXPECT_EQ(twelve.customerName, mine ? "自分の名前" : "他の名前");
    // Whatever the answer, the VCT change only the other program made stays.
    EXPECT_EQ(twelve.primaryCurrent, 10) << "their VCT, which we left alone";
    EXPECT_EQ(registry.serialize(), stored.serialize());
  }
  EXPECT_TRUE(reporter.messages().empty());
}

// The user is asked with the master let go: another program saves it while the question
// is open. What it saved then is merged too; a question answered before is not asked again,
// one about a value that changed meanwhile is.
TEST_F(DeviceRegistryTest, TheMasterIsLetGoWhileTheUserIsAsked) {
  writeFile(master(), masterFileBytes(3));
  ASSERT_TRUE(registry.load(dir.path(), context));
  // Loads the master as it now is, puts the records and saves. The ASSERTs here return only from
  // the lambda.
  auto otherSaves = [&](const std::vector<DeviceRecord>& records) {
    DeviceRegistry other(defaults);
    ASSERT_TRUE(other.load(dir.path(), context));
    for (const DeviceRecord& r : records) other.put(r);
    ASSERT_TRUE(other.save(dir.path(), context));
  };
  // The other program renames 5 and 12 before our edits, so our save finds two conflicts.
  otherSaves({record(5, "他5"), record(12, "他1")});
  registry.put(record(5, "自分5"));
  registry.put(record(12, "自分"));

  struct SavingMeanwhile : ScriptedReporter {
    std::function<void()> whileAsked;
    Keep askWhichToKeep(const std::string& text) override {
      // std::exchange clears whileAsked before calling it, so the other program's save runs during
      // the first question only.
      if (whileAsked) std::exchange(whileAsked, nullptr)();
      return ScriptedReporter::askWhichToKeep(text);
    }
  } asked;
  // While the question about 5 is open, the other program renames 12 again and adds 30.
  asked.whileAsked = [&] { otherSaves({record(12, "他2"), record(30, "他30")}); };
  // The answers go in order: Mine for 5, Theirs for 12 at 他1, then Mine for 12 asked again once
  // its value had become 他2.
  for (Reporter::Keep k : {Reporter::Keep::Mine, Reporter::Keep::Theirs, Reporter::Keep::Mine})
    asked.answer(k);
  ASSERT_TRUE(registry.save(dir.path(), StorageContext{asked, defaults, OpenRetry{10, 300, 300}, false}));
  std::vector<std::string> theirs;
  for (const std::string& text : asked.texts()) {
    theirs.push_back(text.substr(text.find("他のプログラムの変更：")));
  }
  // Device 5 is not asked about again because its value did not change while the question was
  // open; device 12 is, because it did.
  EXPECT_EQ(theirs, (std::vector<std::string>{"他のプログラムの変更：他5\nどちらの変更を残しますか",
                                              "他のプログラムの変更：他1\nどちらの変更を残しますか",
                                              "他のプログラムの変更：他2\nどちらの変更を残しますか"}));
  DeviceRegistry stored(defaults);
  ASSERT_TRUE(stored.load(dir.path(), context));
  std::vector<std::string> names;
  for (int i = 0; i < stored.count(); ++i) names.push_back(stored.deviceAt(i).customerName);
  // Device 30, added by the other program while the question was open, is kept without a question.
  EXPECT_EQ(names, (std::vector<std::string>{"自分5", "自分", "他30"}));
  EXPECT_TRUE(reporter.messages().empty());
}

// After a save that failed, the registry holds what the file holds, not what it could not
// save; and a save that went through keeps this registry's changes.
TEST_F(DeviceRegistryTest, SaveOrReloadHoldsWhatTheFileHolds) {
  writeFile(master(), masterFileBytes(3));
  ASSERT_TRUE(registry.load(dir.path(), context));
  DeviceRegistry other(defaults);
  ASSERT_TRUE(other.load(dir.path(), context));
  other.put(record(20, "theirs"));
  ASSERT_TRUE(other.save(dir.path(), context));
  const std::string onDisk = readFile(master());

  registry.put(record(7, "ours"));
  // Taking the master's lock with no wait makes our save unable to get it.
  FileLock held;
  ASSERT_EQ(acquireFileLock(held, dir / kMasterLockName, 0, reporter), kOpenOk);
  // The failed save reports once, then reloads, so our device 7 is gone and the other program's 20
  // is there, exactly as on disk.
  EXPECT_FALSE(registry.saveOrReload(dir.path(), context));
  EXPECT_EQ(reporter.messages().size(), 1u) << "the failure, said once";
  EXPECT_EQ(registry.positionOf(7), -1);
  EXPECT_GE(registry.positionOf(20), 0);
  EXPECT_EQ(registry.serialize(), onDisk);
  // With the lock freed, the same change saves and stays in the registry.
  held.release();

  registry.put(record(7, "ours"));
  EXPECT_TRUE(registry.saveOrReload(dir.path(), context));
  EXPECT_GE(registry.positionOf(7), 0);
}

// A master that could not be read to its end is never written over unkept: without a
// change of ours it stays as it is, with one it is kept as MCDATA.MST.damaged first.
TEST_F(DeviceRegistryTest, ADamagedMasterIsKeptBeforeItIsWritten) {
  // The last 10 bytes are dropped; the load fails but keeps the one device it read whole.
  const std::string damaged = masterFileBytes(3).substr(0, masterFileBytes(3).size() - 10);
  writeFile(master(), damaged);
  EXPECT_FALSE(registry.load(dir.path(), context));
  ASSERT_EQ(registry.count(), 1);  // device 12 was read whole
  // With no change of ours the save succeeds without writing anything, and no .damaged copy is
  // made.
  EXPECT_TRUE(registry.save(dir.path(), context));
  EXPECT_EQ(readFile(master()), damaged);
  EXPECT_FALSE(std::filesystem::exists(dir / "MCDATA.MST.damaged"));

  registry.put(record(7, "ours"));
  // With a change, the damaged bytes are copied to MCDATA.MST.damaged before the new master is
  // written with both devices.
  ASSERT_TRUE(registry.save(dir.path(), context));
  EXPECT_EQ(readFile(dir / "MCDATA.MST.damaged"), damaged);
  DeviceRegistry stored(defaults);
  ASSERT_TRUE(stored.load(dir.path(), context));
  EXPECT_EQ(stored.count(), 2);
  EXPECT_GE(stored.positionOf(7), 0);
}

// While another program holds the master's lock, a save waits for it and, when it is not
// freed in time, says so and leaves the file alone.
TEST_F(DeviceRegistryTest, ASaveWaitsForTheMastersLock) {
  writeFile(master(), masterFileBytes(3));
  ASSERT_TRUE(registry.load(dir.path(), context));
  registry.put(record(7, "ours"));
  FileLock other;
  ASSERT_EQ(acquireFileLock(other, dir / kMasterLockName, 0, reporter), kOpenOk);
  ASSERT_TRUE(other.held());
  // While the lock stays held the save fails with one message naming the master, and the file is
  // left as it was.
  EXPECT_FALSE(registry.save(dir.path(), context));
  ASSERT_EQ(reporter.messages().size(), 1u);
  EXPECT_EQ(reporter.messages()[0].text,
            "他のプログラムがデータを更新中のため、保存出来ません\n" + master().string());
  EXPECT_EQ(readFile(master()), masterFileBytes(3));

  // The lock is freed after 50 ms; the save below passing shows that it waits at least that long
  // for the lock.
  std::thread freeSoon([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    other.release();
  });
  EXPECT_TRUE(registry.save(dir.path(), context));
  freeSoon.join();
  DeviceRegistry stored(defaults);
  ASSERT_TRUE(stored.load(dir.path(), context));
  EXPECT_GE(stored.positionOf(7), 0);
}

TEST_F(DeviceRegistryTest, LockedFileIsRetriedThenReported) {
  writeFile(master(), masterFileBytes(3));
  // HeldFile keeps the master itself open, so both the load and the save are retried and then
  // fail.
  HeldFile other(master());
  ASSERT_TRUE(other.held());
  EXPECT_FALSE(registry.load(dir.path(), context));
  registry.put(record(7, "new"));
  EXPECT_FALSE(registry.save(dir.path(), context));
  auto messages = reporter.messages();
  // Two messages, one for the load and one for the save; the first is an info with the
  // open-failure text and the path.
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].kind, "info");
  EXPECT_EQ(messages[0].text, "ファイルを開くことが出来ません\n" + master().string());
  other.release();
  EXPECT_EQ(readFile(master()), masterFileBytes(3));  // unchanged by the failed save
}

TEST_F(DeviceRegistryTest, SaveIntoAMissingFolderFailsWithTheOpenText) {
  registry.put(record(7, "new"));
  // The missing folder is not created; the one message names the master's path inside it.
  EXPECT_FALSE(registry.save(dir / "missing", context));
  ASSERT_EQ(reporter.messages().size(), 1u);
  EXPECT_EQ(reporter.messages()[0].text,
            "ファイルを開くことが出来ません\n" + (dir / "missing" / "MCDATA.MST").string());
}

}  // namespace
}  // namespace pelnor

namespace pelnor {
namespace {

using namespace test;

// Characters with two cp932 codes come back with the codes they were read with, as long
// as nobody changed the text.
TEST_F(DeviceRegistryTest, NamesSavedUnchangedKeepTheirBytes) {
  struct Case {
    const char* name;
    // Raw cp932 bytes written after an "A" in the customer name.
    std::string bytes;
  } cases[] = {
      {"NEC selection of ≒", "\x87\x90"},
      {"IBM selection of ¬", "\xFA\x54"},
      {"NEC-selected IBM extension", "\xED\x9E"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes b;
    // The same header as the duplicate-ID test, with a single device.
    b.i32(3).i32(1).i32(38400).i32(8).i32(0).i32(0).i32(1);
    defaultReport(b);
    b.u16(1);
    deviceBytes(b, 3, 12, "A" + c.bytes);
    writeFile(master(), b);
    ASSERT_TRUE(registry.load(dir.path(), context));
    // Loading and saving without a change writes back byte for byte what was read.
    ASSERT_TRUE(registry.save(dir.path(), context));
    EXPECT_EQ(readFile(master()), std::string(b));

    // A dialog copying the unchanged name back keeps the bytes; an edited name is new.
    DeviceRecord device = registry.deviceAt(0);
    // Assigning the unchanged text back keeps the bytes the name was read with.
    device.customerName = device.customerName.str();
    EXPECT_EQ(device.customerName.cp932(), "A" + c.bytes);
    // An edited name is encoded afresh from its text, so each character takes the code utf8ToCp932
    // gives it.
    device.customerName = device.customerName.str() + "B";
    EXPECT_EQ(device.customerName.cp932(), utf8ToCp932(cp932ToUtf8("A" + c.bytes)) + "B");
  }
}

}  // namespace
}  // namespace pelnor

// The identities looked up ahead are those a look at the moment gives, however the reader
// moves through the devices, and a reader that stops early leaves no worker behind.
#include "data/identity_lookahead.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace pelnor {
namespace {

using test::TempDir;

constexpr int32_t kFirstMonth = 2024 * 12 + 2;  // March 2024

// More devices than the worker may run ahead of the reader (1,024): every third has a folder,
// holding some of the four months from March 2024 (on POSIX some a link, looked at as the link).
class IdentityLookaheadTest : public ::testing::Test {
 protected:
  static constexpr int32_t kDevices = 2600;

  IdentityLookaheadTest() {
    for (int32_t id = 0; id < kDevices; ++id) {
      requests.push_back({id, id % 2 == 0});
      if (id % 3 != 0) continue;
      const std::filesystem::path folder = dir / deviceFolderName(id);
      std::filesystem::create_directory(folder);
      for (int month = 0; month < 4; ++month) {
        if ((id + month) % 4 == 0) continue;
        std::ofstream(folder / monthFileName(kFirstMonth + month))
            << std::string(static_cast<std::size_t>(id % 50), 'x');
      }
#ifndef _WIN32
      if (id % 9 == 0 && (id + 3) % 4 == 0)
        std::filesystem::create_symlink("nowhere", folder / monthFileName(kFirstMonth + 3));
#endif
    }
  }

  // What a look at the moment gives.
  IdentityLookahead::Look direct(std::size_t place, int monthCount) const {
    const FolderLook data(dir.path());
    const IdentityLookahead::Request& request = requests[place];
    IdentityLookahead::Look look;
    if (request.folder) look.folder = data.folderEntry(deviceFolderName(request.deviceId));
    const FolderLook folder(data, deviceFolderName(request.deviceId));
    for (int i = 0; i < monthCount; ++i)
      look.months[static_cast<std::size_t>(i)] = folder.entry(monthFileName(kFirstMonth + i));
    return look;
  }

  static void expectSame(const IdentityLookahead::Look& got, const IdentityLookahead::Look& want,
                         std::size_t place) {
    EXPECT_EQ(got.folder, want.folder) << "place " << place;
    EXPECT_EQ(got.months, want.months) << "place " << place;
  }

  TempDir dir;
  std::vector<IdentityLookahead::Request> requests;
};

TEST_F(IdentityLookaheadTest, EachPlaceAsALookAtTheMomentGivesIt) {
  // How the reader moves: every place, every place twice, and skipping.
  struct Case {
    const char* name;
    int monthCount;
    std::size_t step;
    bool askTwice;
  };
  for (const Case& c : {Case{"folders only", 0, 1, false}, Case{"four months", 4, 1, true},
                        Case{"every seventh", 4, 7, false}, Case{"twelve months", 12, 1, false}}) {
    SCOPED_TRACE(c.name);
    IdentityLookahead ahead(dir.path(), requests, {kFirstMonth, c.monthCount});
    for (std::size_t place = 0; place < requests.size(); place += c.step) {
      const IdentityLookahead::Look want = direct(place, c.monthCount);
      expectSame(ahead.at(place), want, place);
      if (c.askTwice) expectSame(ahead.at(place), want, place);
    }
    // One let go already is looked at again.
    expectSame(ahead.at(5), direct(5, c.monthCount), 5);
  }
}

TEST_F(IdentityLookaheadTest, FoundAsTheyAre) {
  IdentityLookahead ahead(dir.path(), requests, {kFirstMonth, 4});
  const IdentityLookahead::Look three = ahead.at(3);  // March, May, June
  EXPECT_TRUE(three.months[0] && three.months[2] && three.months[3]);
  EXPECT_FALSE(three.months[1]);
  const IdentityLookahead::Look nine = ahead.at(9);  // a folder with March to May
  EXPECT_TRUE(nine.months[0] && nine.months[1] && nine.months[2]);
#ifndef _WIN32
  EXPECT_TRUE(nine.months[3]);  // a link to nothing
#endif

  const IdentityLookahead::Look ten = ahead.at(10);  // no folder, its identity asked for
  EXPECT_FALSE(ten.folder);
  EXPECT_FALSE(ten.months[0] || ten.months[1] || ten.months[2] || ten.months[3]);
  EXPECT_TRUE(ahead.at(12).folder);
}

TEST_F(IdentityLookaheadTest, AReaderThatStopsEarlyOrNeverStarts) {
  // The worker is held by the reader's place; ending must not wait for the rest.
  { IdentityLookahead never(dir.path(), requests, {kFirstMonth, 4}); }
  IdentityLookahead early(dir.path(), requests, {kFirstMonth, 4});
  expectSame(early.at(3), direct(3, 4), 3);
}

TEST(IdentityLookahead, ADataFolderThatIsNotThere) {
  TempDir dir;
  IdentityLookahead ahead(dir / "missing", {{12, true}, {13, true}}, {kFirstMonth, 2});
  for (std::size_t place : {0u, 1u}) {
    const IdentityLookahead::Look look = ahead.at(place);
    EXPECT_FALSE(look.folder || look.months[0] || look.months[1]);
  }
}

TEST(IdentityLookahead, Names) {
  EXPECT_EQ(deviceFolderName(12), "00012");
  EXPECT_EQ(deviceFolderName(99999), "99999");
  EXPECT_EQ(monthFileName(2024 * 12 + 3), "D202404.dmd");
  EXPECT_EQ(monthFileName(1999 * 12 + 11), "D199912.dmd");
}

}  // namespace
}  // namespace pelnor

/*
 * Checks that deviceFileName builds "ID_customer_period.ext" with the ID padded to five digits
 * (100 gives "00100", 7 gives "00007"). The customer part is trimmed, has every character a file
 * name or cp932 cannot hold turned into "_", is dropped when nothing is left, and is cut to
 * kMostNameCharacters characters. It also checks that periodFileText writes one period, or a first
 * and last period joined by "-".
 */
#include "data/device_file_name.h"

#include <gtest/gtest.h>

#include "data/text.h"

namespace pelnor {
namespace {

// Each expected name must also convert exactly to cp932, so no case may leave in a character cp932
// lacks.
TEST(DeviceFileNameTest, TheNameKeepsOnlyWhatEveryFileSystemAndCp932Hold) {
  const struct {
    const char* customer;
    const char* expected;
  } cases[] = {
      {"山田工業", "00100_山田工業_2024年04月.pdf"},
      {"", "00100_2024年04月.pdf"},
      {"   ", "00100_2024年04月.pdf"},
      {"　ｶﾌｪ 北口店　", "00100_ｶﾌｪ 北口店_2024年04月.pdf"},  // ideographic and half-width kana
      {"A/B:C*D?E\"F<G>H|I\\J", "00100_A_B_C_D_E_F_G_H_I_J_2024年04月.pdf"},
      {"line\r\nend\t", "00100_line__end_2024年04月.pdf"},  // blanks at the ends go first
      {"Müller 😀", "00100_M_ller __2024年04月.pdf"},  // cp932 holds neither
      {"①株式会社", "00100_①株式会社_2024年04月.pdf"},   // NEC's selection is cp932
      {"\xFF\xFE broken", "00100___ broken_2024年04月.pdf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.customer);
    const std::string name = deviceFileName(100, c.customer, "2024年04月", "pdf");
    EXPECT_EQ(name, c.expected);
    EXPECT_TRUE(utf8ToCp932IfExact(name).has_value());
  }
}

TEST(DeviceFileNameTest, ALongNameIsCutByCharactersNotBytes) {
  std::string customer;
  for (int i = 0; i < 50; ++i) customer += "電";
  const std::string name = deviceFileName(7, customer, "2024年04月", "pdf");
  // Fifty characters go in, and the name counts as many characters as the fixed parts plus
  // kMostNameCharacters, so exactly the limit of the customer's characters was kept.
  EXPECT_EQ(utf8Length(name), utf8Length("00007__2024年04月.pdf") + kMostNameCharacters);
  EXPECT_TRUE(utf8ToCp932IfExact(name).has_value()) << "no character split";
  // Cut where a blank was: no blank before the period.
  const std::string spaced = std::string(kMostNameCharacters - 1, 'x') + " tail";
  EXPECT_EQ(deviceFileName(7, spaced, "2024年04月", "pdf"),
            "00007_" + std::string(kMostNameCharacters - 1, 'x') + "_2024年04月.pdf");
}

TEST(DeviceFileNameTest, PeriodsOfOnePageAndOfSeveral) {
  const DateTime april = DateTime::fromFields(2024, 4, 1), june = DateTime::fromFields(2024, 6, 1);
  EXPECT_EQ(periodFileText(Period::Month, april, april), "2024年04月");
  EXPECT_EQ(periodFileText(Period::Month, april, june), "2024年04月-2024年06月");
  // A year period whose first and last dates lie in one month is written as that single month.
  EXPECT_EQ(periodFileText(Period::Year, april, DateTime::fromFields(2024, 4, 30)), "2024年04月");
  EXPECT_EQ(periodFileText(Period::Day, DateTime::fromFields(2024, 4, 9), DateTime::fromFields(2024, 4, 9)),
            "2024年04月09日");
  // A day period spanning several days writes both days in full, joined by "-".
  EXPECT_EQ(periodFileText(Period::Day, april, DateTime::fromFields(2024, 4, 3)), "2024年04月01日-2024年04月03日");
}

}  // namespace
}  // namespace pelnor

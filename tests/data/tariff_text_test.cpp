// The tariff's figures as a person types them: prices that may or may not be negative, the
// power factor, months and levy years, each refused when it is not what the field takes.
#include "data/tariff_text.h"

#include <gtest/gtest.h>

namespace pelnor {
namespace {

// Each case gives the typed text, then what parsePrice returns under NotNegative and under Any. A
// thousands comma and spaces around the number are accepted. A minus sign is refused only under
// NotNegative, and "-0" passes under both. Exponents, "nan", a unit suffix and 10000000 are
// refused under both.
TEST(TariffText, PricesAsAPersonTypesThem) {
  struct Case {
    const char* text;
    std::optional<double> notNegative, any;
  };
  for (const Case& c :
       {Case{"1,650", 1650.0, 1650.0}, Case{" 17.23 ", 17.23, 17.23}, Case{"0", 0.0, 0.0},
        Case{"-1.2", std::nullopt, -1.2}, Case{"-0", 0.0, 0.0}, Case{"", std::nullopt, std::nullopt},
        Case{"abc", std::nullopt, std::nullopt}, Case{"12円", std::nullopt, std::nullopt},
        Case{"1e3", std::nullopt, std::nullopt}, Case{"nan", std::nullopt, std::nullopt},
        Case{"10000000", std::nullopt, std::nullopt}}) {
    // A failing expectation is labelled with the text that produced it.
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parsePrice(c.text, PriceSign::NotNegative), c.notNegative);
    EXPECT_EQ(parsePrice(c.text, PriceSign::Any), c.any);
  }
  // The value parsed from "-0" is formatted without a minus sign.
  EXPECT_EQ(numberText(*parsePrice("-0", PriceSign::Any)), "0");
}

TEST(TariffText, PowerFactorMonthsAndKinds) {
  EXPECT_EQ(parsePowerFactor("85"), 85.0);
  EXPECT_EQ(parsePowerFactor("100"), 100.0);
  // Zero is refused but 100 is accepted, and anything above 100 is refused.
  for (const char* bad : {"0", "100.1", "-5", "x"}) EXPECT_EQ(parsePowerFactor(bad), std::nullopt) << bad;

  EXPECT_EQ(parseYearMonth("2026-09"), (YearMonth{2026, 9}));
  EXPECT_EQ(parseYearMonth("2026-9"), (YearMonth{2026, 9}));
  // A month needs a four-digit year, one hyphen and a month of 1 to 12. A day part is refused.
  for (const char* bad : {"2026-13", "2026-00", "2026/09", "26-09", "2026-09-01", "2026--9", "abcd-09"})
    EXPECT_EQ(parseYearMonth(bad), std::nullopt) << bad;
  EXPECT_EQ(yearMonthText(YearMonth{2026, 9}), "2026-09");
  EXPECT_EQ(yearMonthJapanese(YearMonth{2026, 9}), "2026年9月");

  EXPECT_EQ(parseLevyYear("2026"), 2026);
  // Only four-digit years are accepted.
  for (const char* bad : {"26", "20266", "-202", "x"}) EXPECT_EQ(parseLevyYear(bad), std::nullopt) << bad;

  EXPECT_EQ(parseContractKind("agreed"), ContractKind::Agreed);
  EXPECT_EQ(parseContractKind("actual"), ContractKind::Actual);
  EXPECT_EQ(parseContractKind("fixed"), std::nullopt);
}

}  // namespace
}  // namespace pelnor

/*
 * Checks the engine's text helpers: strict number parsing, which takes the whole string or gives
 * nothing, and trimming of blanks.
 */
#include "engine/core/text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <optional>

namespace vantor::testing {
namespace {

namespace text = engine::text;

// Where the locale is not installed, setlocale returns null and changes nothing, and the table is
// still checked. The two columns differ on purpose: 99999999999 is a number but does not fit an
// int, and 1e3 is not integer text.
TEST(TextTest, NumbersAreWholeDecimalTextWhateverTheLocale) {
  // A locale with a decimal comma must not change what files mean.
  const bool commaLocale = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
  struct Case {
    const char* text;
    std::optional<double> number;
    std::optional<int> integer;
  };
  for (const Case& c :
       {Case{"2.5", 2.5, std::nullopt}, Case{"-3", -3.0, -3}, Case{"0", 0.0, 0}, Case{"1e3", 1000.0, std::nullopt},
        Case{"2,5", std::nullopt, std::nullopt}, Case{"", std::nullopt, std::nullopt},
        Case{"12abc", std::nullopt, std::nullopt}, Case{"inf", std::nullopt, std::nullopt},
        Case{"nan", std::nullopt, std::nullopt}, Case{"1e999", std::nullopt, std::nullopt},
        Case{"-", std::nullopt, std::nullopt}, Case{"99999999999", 99999999999.0, std::nullopt}}) {
    EXPECT_EQ(text::ParseNumber(c.text), c.number) << c.text;
    EXPECT_EQ(text::ParseInt(c.text), c.integer) << c.text;
  }
  // The locale belongs to the whole process, so it is put back for the tests that follow.
  if (commaLocale) std::setlocale(LC_ALL, "C");
}

TEST(TextTest, TrimTakesOnlyTheNamedBlanksFromBothEnds) {
  EXPECT_EQ(text::Trim("  a b\t\r"), "a b");
  EXPECT_EQ(text::Trim(" \t\r "), "");
  // A second argument replaces the default set of blanks, so the carriage return stays.
  EXPECT_EQ(text::Trim("x\r", " \t"), "x\r");
}

}  // namespace
}  // namespace vantor::testing

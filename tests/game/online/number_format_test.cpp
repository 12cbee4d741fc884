#include "game/online/number_format.h"

#include <gtest/gtest.h>

#include <limits>
#include <locale>

namespace {

// A locale of our own making, since the machine may have none installed but C.
class TestPunct : public std::numpunct<wchar_t> {
 public:
  TestPunct(wchar_t separator, std::string grouping) : separator_(separator), grouping_(std::move(grouping)) {}

 protected:
  wchar_t do_thousands_sep() const override { return separator_; }
  std::string do_grouping() const override { return grouping_; }

 private:
  wchar_t separator_;
  std::string grouping_;
};

std::locale With(wchar_t separator, const std::string& grouping) {
  return std::locale(std::locale::classic(), new TestPunct(separator, grouping));
}

struct Case {
  std::int64_t value;
  std::string text;
};

TEST(NumberFormatN0, GroupsThousandsWithCommasWhereTheLocaleGroupsNothing) {
  const Case cases[] = {{0, "0"},
                        {7, "7"},
                        {999, "999"},
                        {1000, "1,000"},
                        {1234567, "1,234,567"},
                        {-1234, "-1,234"},
                        {-999, "-999"},
                        {std::numeric_limits<std::int32_t>::max(), "2,147,483,647"},
                        {std::numeric_limits<std::int32_t>::min(), "-2,147,483,648"},
                        {std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"}};
  for (const Case& c : cases) EXPECT_EQ(game::NumberFormat::N0(c.value, std::locale::classic()), c.text) << c.value;
}

TEST(NumberFormatN0, UsesTheLocalesSeparatorAndGrouping) {
  EXPECT_EQ(game::NumberFormat::N0(1234567, With(L'.', "\3")), "1.234.567");
  // A separator outside ASCII (narrow no-break space) is written as UTF-8.
  EXPECT_EQ(game::NumberFormat::N0(1234567, With(L'\u202f', "\3")), "1\u202f234\u202f567");
  // Groups of three, then two (as Indian locales write): the last size repeats.
  EXPECT_EQ(game::NumberFormat::N0(123456789, With(L',', "\3\2")), "12,34,56,789");
  // A group size of CHAR_MAX ends grouping.
  EXPECT_EQ(game::NumberFormat::N0(123456789, With(L' ', "\3\177")), "123456 789");
}

TEST(NumberFormatN0, FollowsTheUsersLocale) {
  // Only C locales may be installed here: the environment's C locale writes the invariant form.
  setenv("LC_ALL", "C", 1);
  EXPECT_EQ(game::NumberFormat::N0(1234567), "1,234,567");
  setenv("LC_ALL", "xx_NOWHERE.UTF-8", 1);
  EXPECT_EQ(game::NumberFormat::N0(1234567), "1,234,567") << "an unknown locale falls back";
  unsetenv("LC_ALL");
}

}  // namespace

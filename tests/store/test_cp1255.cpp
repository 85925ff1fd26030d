#include "store/cp1255.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dz {
namespace {

TEST(Cp1255, AsciiPassesUnchanged) {
  std::string ascii;
  for (int c = 0; c < 0x80; ++c) ascii += char(c);
  EXPECT_EQ(ToStored(ascii), ascii);
  EXPECT_EQ(FromStored(ascii), ascii);
  EXPECT_EQ(ToStored(""), "");
  EXPECT_EQ(FromStored(""), "");
}

TEST(Cp1255, KnownCharacters) {
  struct Case {
    std::string stored, utf8;
  };
  const std::vector<Case> cases = {
      {"\xE0", "\u05D0"},            // alef
      {"\xFA", "\u05EA"},            // tav
      {"\xF9\xEC\xE5\xED", "\u05E9\u05DC\u05D5\u05DD"},
      {"\xA4", "\u20AA"},            // new sheqel sign
      {"\x80", "\u20AC"},            // euro sign
      {"\xAA", "\u00D7"},            // multiplication sign
      {"\xBA", "\u00F7"},            // division sign
      {"\xC0", "\u05B0"},            // sheva
      {"\xD8", "\u05F4"},            // gershayim
      {"\xFD\xFE", "\u200E\u200F"},  // direction marks
      {"\x96\x97", "\u2013\u2014"},
      {"A\xE0" "1", "A\u05D01"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FromStored(c.stored), c.utf8);
    EXPECT_EQ(ToStored(c.utf8), c.stored);
  }
}

TEST(Cp1255, EveryByteSurvivesTheRoundTrip) {
  // Holes of the code page come back as the Latin-1 character of the byte
  // and are stored again as that byte.
  for (int b = 0; b < 256; ++b) {
    std::string stored(1, char(b));
    EXPECT_EQ(ToStored(FromStored(stored)), stored) << b;
  }
  EXPECT_EQ(FromStored("\x81"), "\u0081");
  EXPECT_EQ(FromStored("\xFF"), "\u00FF");
  EXPECT_EQ(FromStored("\xD9"), "\u00D9");
}

TEST(Cp1255, CharactersWithoutACodeAndBrokenUtf8GoByteByByte) {
  EXPECT_EQ(ToStored("\u00A4"), "\xC2\xA4");          // currency sign: not in the code page
  EXPECT_EQ(ToStored("a\u4E2Db"), "a\xE4\xB8\xAD" "b");
  EXPECT_EQ(ToStored("\xF0\x9F\x98\x80"), "\xF0\x9F\x98\x80");  // outside the 16-bit range
  EXPECT_EQ(ToStored("\xE0\xE1"), "\xE0\xE1");        // already stored bytes
  EXPECT_EQ(ToStored("\xD7"), "\xD7");                // cut short at the end
  EXPECT_EQ(ToStored("\xC0\x80"), "\xC0\x80");        // overlong form
  EXPECT_EQ(ToStored("\xED\xA0\x80"), "\xED\xA0\x80");  // surrogate
}

}  // namespace
}  // namespace dz

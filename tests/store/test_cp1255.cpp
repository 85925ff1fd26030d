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

// The three rules differ only on sequences a writer of UTF-8 never makes.
TEST(Cp1255, Utf8RulesDifferOnlyOnUnusualSequences) {
  struct Case {
    std::string bytes;
    size_t strict, shape, loose;  // the length DecodeUtf8At gives at 0
  };
  const std::vector<Case> cases = {
      {"a", 1, 1, 1},
      {"\xD7\x90", 2, 2, 2},                 // alef
      {"\xE2\x82\xAA", 3, 3, 3},             // new sheqel sign
      {"\xF0\x9F\x98\x80", 4, 4, 4},         // outside the 16-bit range
      {"\xC0\x80", 0, 0, 2},                 // overlong two-byte form
      {"\xE0\x80\x80", 0, 3, 3},             // overlong three-byte form
      {"\xED\xA0\x80", 0, 3, 3},             // surrogate
      {"\xF4\x90\x80\x80", 0, 4, 4},         // past U+10FFFF
      {"\xF5\x80\x80\x80", 0, 0, 4},         // lead byte of no Unicode character
      {"\xF8\x80\x80\x80\x80", 0, 0, 0},
      {"\xD7", 0, 0, 0},                     // cut short
      {"\xD7" "a", 0, 0, 0},                // continuation missing
      {"\x90", 0, 0, 0},                     // a continuation byte alone
  };
  for (const Case& c : cases) {
    char32_t out = 0;
    EXPECT_EQ(DecodeUtf8At(c.bytes, 0, out, Utf8Rule::kStrict), c.strict) << testing::PrintToString(c.bytes);
    EXPECT_EQ(DecodeUtf8At(c.bytes, 0, out, Utf8Rule::kShape), c.shape) << testing::PrintToString(c.bytes);
    EXPECT_EQ(DecodeUtf8At(c.bytes, 0, out, Utf8Rule::kLoose), c.loose) << testing::PrintToString(c.bytes);
    EXPECT_EQ(IsUtf8(c.bytes, Utf8Rule::kShape), c.shape == c.bytes.size()) << testing::PrintToString(c.bytes);
  }
  char32_t out = 0;
  EXPECT_EQ(DecodeUtf8At("\xD7\x90", 0, out), 2u);
  EXPECT_EQ(out, U'\u05D0');
  EXPECT_EQ(DecodeUtf8At("ab", 2, out), 0u);  // at the end
  EXPECT_TRUE(IsUtf8(""));
  EXPECT_FALSE(IsUtf8("\xE0\xE1"));            // Windows-1255 bytes
}

TEST(Cp1255, CountingAndCuttingCharacters) {
  EXPECT_EQ(Utf8Length("שלום abc"), 8u);
  EXPECT_EQ(Utf8Length("\x90\x90" "a"), 1u);  // stray continuation bytes are not counted
  EXPECT_EQ(Utf8Prefix("שלום", 2), "של");
  EXPECT_EQ(Utf8Prefix("שלום", 9), "שלום");
  EXPECT_EQ(Utf8Prefix("ab", 0), "");
  EXPECT_EQ(Utf8Prefix("\x90\x90" "a", 1), "\x90\x90");  // a leading stray byte starts a character
}

}  // namespace
}  // namespace dz

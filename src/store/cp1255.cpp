// Windows-1255 <-> UTF-8 with one table of the upper 128 code points.
#include "store/cp1255.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

namespace dz {

namespace {

// Unicode of the bytes 0x80..0xFF; 0 marks a hole of the code page.
constexpr std::array<char16_t, 128> kUpper = {
    // 0x80
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0, 0x2039, 0, 0, 0, 0,
    // 0x90
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0, 0x203A, 0, 0, 0, 0,
    // 0xA0
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x20AA, 0x00A5, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x00D7, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,
    // 0xB0
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x00B9, 0x00F7, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF,
    // 0xC0: points
    0x05B0, 0x05B1, 0x05B2, 0x05B3, 0x05B4, 0x05B5, 0x05B6, 0x05B7,
    0x05B8, 0x05B9, 0x05BA, 0x05BB, 0x05BC, 0x05BD, 0x05BE, 0x05BF,
    // 0xD0
    0x05C0, 0x05C1, 0x05C2, 0x05C3, 0x05F0, 0x05F1, 0x05F2, 0x05F3,
    0x05F4, 0, 0, 0, 0, 0, 0, 0,
    // 0xE0: letters alef .. tav
    0x05D0, 0x05D1, 0x05D2, 0x05D3, 0x05D4, 0x05D5, 0x05D6, 0x05D7,
    0x05D8, 0x05D9, 0x05DA, 0x05DB, 0x05DC, 0x05DD, 0x05DE, 0x05DF,
    // 0xF0
    0x05E0, 0x05E1, 0x05E2, 0x05E3, 0x05E4, 0x05E5, 0x05E6, 0x05E7,
    0x05E8, 0x05E9, 0x05EA, 0, 0, 0x200E, 0x200F, 0,
};

// The character of a byte >= 0x80: its table entry, or for a hole the
// Latin-1 character of the same value.
constexpr char16_t UpperChar(uint8_t byte) {
  // Precondition: byte is at least 0x80, or the index falls outside the table.
  char16_t c = kUpper[byte - 0x80];
  return c != 0 ? c : char16_t(byte);
}

// The reverse of UpperChar, sorted by character, built once from the table.
using Reverse = std::array<std::pair<char16_t, uint8_t>, 128>;
// Holes enter the reverse under their Latin-1 value too, so a byte that FromStored turned into
// U+0080..U+00FF goes back to the same byte through ToStored. Being constexpr, the sort runs at
// compile time.
constexpr Reverse MakeReverse() {
  Reverse r{};
  for (int b = 0x80; b <= 0xFF; ++b) r[size_t(b - 0x80)] = {UpperChar(uint8_t(b)), uint8_t(b)};
  std::sort(r.begin(), r.end());
  return r;
}
constexpr Reverse kReverse = MakeReverse();

// Writes at most three bytes: its only caller passes a UpperChar value, which fits in 16 bits.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

bool IsContinuation(uint8_t b) { return (b & 0xC0) == 0x80; }

}  // namespace

// Worked example: bytes D7 90 give lead 0xD7, so len is 2 and c is 0x17; the continuation adds its
// low six bits, c = 0x17 << 6 | 0x10 = 0x5D0, and 2 is returned.
size_t DecodeUtf8At(std::string_view s, size_t i, char32_t& out, Utf8Rule rule) {
  if (i >= s.size()) return 0;
  auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
  const uint8_t b0 = byte(i);
  if (b0 < 0x80) {
    out = b0;
    return 1;
  }
  const bool loose = rule == Utf8Rule::kLoose;
  size_t len;
  char32_t c;
  // Only kLoose admits C0, C1 and F5..F7 leads; kStrict and kShape share the other ranges.
  if (b0 >= (loose ? 0xC0 : 0xC2) && b0 <= 0xDF) len = 2, c = b0 & 0x1F;
  else if (b0 >= 0xE0 && b0 <= 0xEF) len = 3, c = b0 & 0x0F;
  else if (b0 >= 0xF0 && b0 <= (loose ? 0xF7 : 0xF4)) len = 4, c = b0 & 0x07;
  else return 0;
  // A sequence cut off by the end of the text is not a character.
  if (s.size() - i < len) return 0;
  for (size_t k = 1; k < len; ++k) {
    uint8_t b = byte(i + k);
    if (!IsContinuation(b)) return 0;
    c = (c << 6) | (b & 0x3F);
  }
  // Only kStrict checks values: E0 80 80 decodes to 0, an overlong form, and is refused; two-byte
  // overlongs are already kept out by the C2 lower bound.
  if (rule == Utf8Rule::kStrict && ((len == 3 && c < 0x800) || (len == 4 && (c < 0x10000 || c > 0x10FFFF)) ||
                                    (c >= 0xD800 && c <= 0xDFFF)))
    return 0;
  out = c;
  return len;
}

bool IsUtf8(std::string_view s, Utf8Rule rule) {
  char32_t c = 0;
  for (size_t i = 0; i < s.size();) {
    const size_t len = DecodeUtf8At(s, i, c, rule);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

// Invalid bytes count too: a stray lead byte counts as one character, and a stray continuation
// byte counts as none.
size_t Utf8Length(std::string_view text) {
  size_t n = 0;
  for (char c : text)
    if (!IsContinuation(static_cast<uint8_t>(c))) ++n;
  return n;
}

// A count of 0 gives an empty view; a count past the end gives the whole text.
std::string_view Utf8Prefix(std::string_view text, size_t count) {
  size_t i = 0, chars = 0;
  while (i < text.size() && chars < count) {
    ++i;
    while (i < text.size() && IsContinuation(static_cast<uint8_t>(text[i]))) ++i;
    ++chars;
  }
  return text.substr(0, i);
}

std::string ToStored(std::string_view utf8) {
  size_t i = 0;
  while (i < utf8.size() && static_cast<uint8_t>(utf8[i]) < 0x80) ++i;
  // An ASCII-only text needs no conversion and is returned as a copy.
  if (i == utf8.size()) return std::string(utf8);

  // The ASCII prefix already scanned is copied at once; the rest is converted character by
  // character.
  std::string out(utf8.substr(0, i));
  out.reserve(utf8.size());
  while (i < utf8.size()) {
    uint8_t b = static_cast<uint8_t>(utf8[i]);
    if (b < 0x80) {
      out += char(b);
      ++i;
      continue;
    }
    char32_t c = 0;
    size_t len = DecodeUtf8At(utf8, i, c, Utf8Rule::kStrict);
    if (len == 0) {  // not UTF-8: the byte as it is
      out += char(b);
      ++i;
      continue;
    }
    // Keys are char16_t, so a character above U+FFFF skips the search and is copied as bytes;
    // lower_bound with byte 0 finds the first pair of that character.
    auto it = c <= 0xFFFF ? std::lower_bound(kReverse.begin(), kReverse.end(),
                                             std::pair<char16_t, uint8_t>{char16_t(c), 0})
                          : kReverse.end();
    // The bound may land on a larger character, hence the equality test.
    if (it != kReverse.end() && it->first == c) {
      out += char(it->second);
    } else {  // no Windows-1255 code: the bytes of the character as they are
      out.append(utf8.substr(i, len));
    }
    i += len;
  }
  return out;
}

std::string FromStored(std::string_view stored) {
  size_t i = 0;
  while (i < stored.size() && static_cast<uint8_t>(stored[i]) < 0x80) ++i;
  if (i == stored.size()) return std::string(stored);

  std::string out(stored.substr(0, i));
  // Each byte of 0x80 or more becomes two or three UTF-8 bytes, and each ASCII byte stays one.
  out.reserve(stored.size() * 2);
  for (; i < stored.size(); ++i) {
    uint8_t b = static_cast<uint8_t>(stored[i]);
    if (b < 0x80) out += char(b);
    else AppendUtf8(out, UpperChar(b));
  }
  return out;
}

}  // namespace dz

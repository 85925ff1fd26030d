// Windows-1255 <-> UTF-8. The data files keep Hebrew texts in Windows-1255;
// the core keeps them as bytes and hands UTF-8 to the interface. Also the
// one reader of UTF-8 characters the rest of the program uses.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace dz {

// How strictly a byte sequence is taken as one UTF-8 character.
enum class Utf8Rule {
  // Shortest form only, no surrogates, at most U+10FFFF. What ToStored
  // converts; anything else is kept as bytes.
  kStrict,
  // A lead byte C2..F4 and the continuation bytes it announces; overlong
  // three- and four-byte forms, surrogates and values past U+10FFFF pass.
  // Tells a remote.ini written in UTF-8 from one in the Windows code page.
  kShape,
  // Any lead byte C0..F7 and the continuation bytes it announces. Measures
  // the width of a text in the printed report.
  kLoose,
};

// The character at `i`: its length (1 for ASCII) with its code point in
// `out`; 0 when the bytes at `i` are not a character under `rule` or `i` is
// at the end.
size_t DecodeUtf8At(std::string_view s, size_t i, char32_t& out, Utf8Rule rule = Utf8Rule::kStrict);
// Whether the whole text is characters under `rule`.
bool IsUtf8(std::string_view s, Utf8Rule rule = Utf8Rule::kStrict);
// The characters of a text counted by their first bytes: every byte that
// is not a continuation byte (10xxxxxx). Nothing is checked.
size_t Utf8Length(std::string_view text);
// The first `count` characters of a text, each a byte and the continuation
// bytes after it; never ends inside a character.
std::string_view Utf8Prefix(std::string_view text, size_t count);

// UTF-8 -> Windows-1255. A character without a Windows-1255 code, or bytes
// that are not valid UTF-8, are taken one byte at a time.
std::string ToStored(std::string_view utf8);
// Windows-1255 -> UTF-8. Bytes without a character (the holes of the code
// page) are taken byte by byte as the Latin-1 character of the same value.
std::string FromStored(std::string_view stored);

}  // namespace dz

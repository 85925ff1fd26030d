// Windows-1255 <-> UTF-8. The data files keep Hebrew texts in Windows-1255;
// the core keeps them as bytes and hands UTF-8 to the interface.
#pragma once

#include <string>
#include <string_view>

namespace dz {

// UTF-8 -> Windows-1255. A character without a Windows-1255 code, or bytes
// that are not valid UTF-8, are taken one byte at a time.
std::string ToStored(std::string_view utf8);
// Windows-1255 -> UTF-8. Bytes without a character (the holes of the code
// page) are taken byte by byte as the Latin-1 character of the same value.
std::string FromStored(std::string_view stored);

}  // namespace dz

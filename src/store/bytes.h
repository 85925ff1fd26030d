// Little-endian field access over byte images of the data files. Every read
// checks its bounds: an offset outside the image throws std::out_of_range, so
// a bad offset aborts the operation instead of reading past a buffer.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "store/values.h"

namespace dz {

inline void CheckRange(size_t size, size_t offset, size_t width) {
  if (offset > size || width > size - offset) throw std::out_of_range("field outside its record");
}

inline uint8_t ReadU8(std::span<const uint8_t> b, size_t off) {
  CheckRange(b.size(), off, 1);
  return b[off];
}
inline uint16_t ReadU16(std::span<const uint8_t> b, size_t off) {
  CheckRange(b.size(), off, 2);
  return static_cast<uint16_t>(b[off] | (b[off + 1] << 8));
}
inline int16_t ReadI16(std::span<const uint8_t> b, size_t off) { return static_cast<int16_t>(ReadU16(b, off)); }
inline uint32_t ReadU32(std::span<const uint8_t> b, size_t off) {
  CheckRange(b.size(), off, 4);
  return uint32_t(b[off]) | (uint32_t(b[off + 1]) << 8) | (uint32_t(b[off + 2]) << 16) | (uint32_t(b[off + 3]) << 24);
}
inline int32_t ReadI32(std::span<const uint8_t> b, size_t off) { return static_cast<int32_t>(ReadU32(b, off)); }
inline int64_t ReadI64(std::span<const uint8_t> b, size_t off) {
  CheckRange(b.size(), off, 8);
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | b[off + i];
  return static_cast<int64_t>(v);
}
inline float ReadF32(std::span<const uint8_t> b, size_t off) { return std::bit_cast<float>(ReadU32(b, off)); }
inline PackedTime ReadPacked(std::span<const uint8_t> b, size_t off) {
  CheckRange(b.size(), off, 2);
  return PackedTime{b[off], b[off + 1]};
}
// A length-prefixed string of the given capacity: the stored bytes (no code
// page conversion), at most `capacity` of them whatever the length byte says.
inline std::string ReadLpString(std::span<const uint8_t> b, size_t off, size_t capacity) {
  CheckRange(b.size(), off, capacity + 1);
  size_t len = b[off];
  if (len > capacity) len = capacity;
  return std::string(reinterpret_cast<const char*>(b.data() + off + 1), len);
}

inline void WriteU8(std::span<uint8_t> b, size_t off, uint8_t v) {
  CheckRange(b.size(), off, 1);
  b[off] = v;
}
inline void WriteU16(std::span<uint8_t> b, size_t off, uint16_t v) {
  CheckRange(b.size(), off, 2);
  b[off] = uint8_t(v);
  b[off + 1] = uint8_t(v >> 8);
}
inline void WriteU32(std::span<uint8_t> b, size_t off, uint32_t v) {
  CheckRange(b.size(), off, 4);
  for (int i = 0; i < 4; ++i) b[off + i] = uint8_t(v >> (8 * i));
}
inline void WriteI64(std::span<uint8_t> b, size_t off, int64_t v) {
  CheckRange(b.size(), off, 8);
  for (int i = 0; i < 8; ++i) b[off + i] = uint8_t(uint64_t(v) >> (8 * i));
}
inline void WriteF32(std::span<uint8_t> b, size_t off, float v) { WriteU32(b, off, std::bit_cast<uint32_t>(v)); }
inline void WritePacked(std::span<uint8_t> b, size_t off, PackedTime t) {
  CheckRange(b.size(), off, 2);
  b[off] = t.hour;
  b[off + 1] = t.minute;
}
// Writes a length-prefixed string; a longer text is cut to the capacity.
inline void WriteLpString(std::span<uint8_t> b, size_t off, size_t capacity, std::string_view stored) {
  CheckRange(b.size(), off, capacity + 1);
  size_t len = stored.size() < capacity ? stored.size() : capacity;
  b[off] = uint8_t(len);
  std::memcpy(b.data() + off + 1, stored.data(), len);
}

}  // namespace dz

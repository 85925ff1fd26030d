// Colours of the report screen as plain data, so the window only paints them.
// Stored colours (settings, project records) are 32-bit values with red in
// the low byte.
#pragma once

#include <cstdint>

namespace dz {

struct Rgb {
  uint8_t r = 255, g = 255, b = 255;
  constexpr bool operator==(const Rgb&) const = default;
};

constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kMagenta{255, 0, 255};
constexpr Rgb kLightRed{255, 80, 80};

// A stored colour value (red in the low byte) as red, green, blue.
constexpr Rgb RgbOfStored(uint32_t stored) {
  return Rgb{uint8_t(stored & 0xFF), uint8_t((stored >> 8) & 0xFF), uint8_t((stored >> 16) & 0xFF)};
}
constexpr uint32_t StoredOfRgb(Rgb c) { return uint32_t(c.r) | (uint32_t(c.g) << 8) | (uint32_t(c.b) << 16); }

// The text colour that reads on a background: black on light colours, white
// on dark ones (weighted luminance below 128).
constexpr Rgb ContrastTextColour(Rgb background) {
  unsigned luminance = (unsigned(background.r) * 77 + unsigned(background.g) * 151 + unsigned(background.b) * 28) >> 8;
  return luminance >= 128 ? kBlack : kWhite;
}

}  // namespace dz

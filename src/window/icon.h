// The program's icon, embedded from assets/quordel.ico at build time.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace quordel {

// One image of an .ico file as 0xAARRGGBB pixels, row by row from the top.
struct IconImage {
  int size = 0;
  std::vector<std::uint32_t> argb;
};

// Decodes the square image of `size` pixels (8 or 32 bits per pixel, bitmap form) from an .ico
// file; an empty image when there is none or the file is damaged.
IconImage decode_icon_image(std::span<const std::uint8_t> ico, int size);

// The embedded icon's .ico bytes.
std::span<const std::uint8_t> program_icon();

}  // namespace quordel

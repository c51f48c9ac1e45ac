/*
 * Reads the embedded .ico bytes and decodes one square image from them. decode_icon_image walks
 * the icon directory, picks the first entry whose width matches, checks that its offset and length
 * lie inside the file, and hands that slice to decode_bitmap. decode_bitmap checks the 40-byte
 * header, then reads the rows bottom-up, taking either 32-bit pixels with their own alpha or 8-bit
 * palette indices whose alpha comes from the 1-bit mask. Any failed check gives an empty IconImage
 * with size 0.
 */
#include "window/icon.h"

#include <cstddef>

namespace quordel {

extern const std::uint8_t* const program_icon_ico_data;
extern const std::size_t program_icon_ico_size;

std::span<const std::uint8_t> program_icon() {
  return {program_icon_ico_data, program_icon_ico_size};
}

namespace {

// Little-endian: the bytes 0x34, 0x12 read as 0x1234.
std::uint32_t read_u16(std::span<const std::uint8_t> bytes, std::size_t at) {
  return bytes[at] | (static_cast<std::uint32_t>(bytes[at + 1]) << 8);
}
std::uint32_t read_u32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return read_u16(bytes, at) | (read_u16(bytes, at + 2) << 16);
}

IconImage decode_bitmap(std::span<const std::uint8_t> dib, int size) {
  constexpr std::size_t header_size = 40;
  if (dib.size() < header_size || read_u32(dib, 0) != header_size) return {};
  // An .ico bitmap records twice the real height, because the colour rows and the mask rows are
  // stacked.
  if (static_cast<int>(read_u32(dib, 4)) != size || static_cast<int>(read_u32(dib, 8)) != 2 * size)
    return {};
  const std::uint32_t bits = read_u16(dib, 14);
  // A compression field of 0 means uncompressed rows; only 8 and 32 bits per pixel are decoded.
  if (read_u32(dib, 16) != 0 || (bits != 8 && bits != 32)) return {};
  // For 8 bits, a palette count of 0 stands for the full 256 entries.
  const std::size_t colours = bits == 8 ? (read_u32(dib, 32) ? read_u32(dib, 32) : 256) : 0;
  if (colours > 256) return {};
  const std::size_t palette_at = header_size;
  const std::size_t pixels_at = palette_at + 4 * colours;
  // Rows are padded to 4 bytes: 10 pixels at 8 bits give (10 + 3) / 4 * 4 = 12 bytes.
  const std::size_t stride = (static_cast<std::size_t>(size) * bits / 8 + 3) / 4 * 4;
  const std::size_t mask_at = pixels_at + stride * static_cast<std::size_t>(size);
  // The mask has 1 bit per pixel, padded to 32 bits: 16 pixels give (16 + 31) / 32 * 4 = 4 bytes.
  const std::size_t mask_stride = (static_cast<std::size_t>(size) + 31) / 32 * 4;
  // The colour rows and the mask must both fit, so the loop below reads only inside the slice;
  // only palette indices still need their own check.
  if (dib.size() < mask_at + mask_stride * static_cast<std::size_t>(size)) return {};

  IconImage image{size, std::vector<std::uint32_t>(static_cast<std::size_t>(size * size))};
  for (int y = 0; y < size; ++y) {
    // Bitmap rows run from the bottom up.
    const std::size_t row = pixels_at + stride * static_cast<std::size_t>(size - 1 - y);
    const std::size_t mask_row = mask_at + mask_stride * static_cast<std::size_t>(size - 1 - y);
    for (int x = 0; x < size; ++x) {
      std::uint32_t b, g, r, a;
      if (bits == 32) {
        const std::size_t at = row + 4 * static_cast<std::size_t>(x);
        b = dib[at], g = dib[at + 1], r = dib[at + 2], a = dib[at + 3];
      } else {
        const std::size_t index = dib[row + static_cast<std::size_t>(x)];
        if (index >= colours) return {};
        const std::size_t at = palette_at + 4 * index;
        b = dib[at], g = dib[at + 1], r = dib[at + 2];
        const bool transparent =
            (dib[mask_row + static_cast<std::size_t>(x / 8)] >> (7 - x % 8)) & 1;
        a = transparent ? 0 : 255;
      }
      image.argb[static_cast<std::size_t>(y * size + x)] = a << 24 | r << 16 | g << 8 | b;
    }
  }
  return image;
}

}  // namespace

IconImage decode_icon_image(std::span<const std::uint8_t> ico, int size) {
  // The 6-byte header holds a reserved 0, type 1 for icons, then the entry count.
  if (ico.size() < 6 || read_u16(ico, 0) != 0 || read_u16(ico, 2) != 1) return {};
  const std::size_t count = read_u16(ico, 4);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t entry = 6 + 16 * i;
    if (ico.size() < entry + 16) return {};
    // A width byte of 0 means 256 pixels.
    const int width = ico[entry] == 0 ? 256 : ico[entry];
    if (width != size) continue;
    const std::size_t length = read_u32(ico, entry + 8), offset = read_u32(ico, entry + 12);
    // Checked as length against the size left after offset, so offset + length cannot overflow.
    if (offset > ico.size() || length > ico.size() - offset) return {};
    return decode_bitmap(ico.subspan(offset, length), size);
  }
  return {};
}

}  // namespace quordel

/*
 * Counts the terminal columns a UTF-8 string takes. It decodes each code point and gives two
 * columns to those in the East Asian wide ranges and one to every other.
 */
#include "cli/text_width.h"

#include <algorithm>
#include <cstdint>

namespace pelnor::cli {

std::size_t displayWidth(std::string_view utf8) {
  // Most cells are numbers and times, one column a byte.
  if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return utf8.size();
  std::size_t width = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    const std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    // The mask keeps the payload bits of the lead byte. For three bytes, 0xFF >> 4 is 0x0F, so 漢
    // (E6 BC A2) decodes to 0x6F22, which falls in a wide range.
    uint32_t code = length == 1 ? c : c & (0xFF >> (length + 1));
    // A sequence cut short by the end of the text decodes only the bytes that are present.
    for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k)
      code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    const bool wide = (code >= 0x1100 && code <= 0x115F) || (code >= 0x2E80 && code <= 0xA4CF) ||
                      (code >= 0xAC00 && code <= 0xD7A3) || (code >= 0xF900 && code <= 0xFAFF) ||
                      (code >= 0xFE30 && code <= 0xFE4F) || (code >= 0xFF00 && code <= 0xFF60) ||
                      (code >= 0xFFE0 && code <= 0xFFE6) || code >= 0x20000;
    width += wide ? 2 : 1;
    i += length;
  }
  return width;
}

}  // namespace pelnor::cli

/*
 * Builds the name of a device's file from its ID, the customer name and a period text. The
 * customer name is trimmed and walked one UTF-8 character at a time. Each character a file name
 * cannot hold becomes "_", and the result is cut to kMostNameCharacters and trimmed again. The
 * period text is one date, or "first-last" when the first and last dates differ.
 */
#include "data/device_file_name.h"

#include <string_view>

#include "data/text.h"

namespace pelnor {

namespace {

constexpr std::string_view kRefusedByWindows = "\\/:*?\"<>|";
constexpr char kReplacement = '_';

// The bytes of the UTF-8 character that starts at text[at]; 1 for a byte that starts none.
std::size_t characterLength(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  // The lead byte gives the sequence length. For example, "é" is C3 A9, so its lead 0xC3 gives 2.
  // Bytes below 0xC2, such as ASCII and continuation bytes, count as 1.
  const std::size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4                               ? 4
                                                                                          : 1;
  // A sequence cut short by the end of the text counts as one byte, so that lone byte is later
  // replaced by "_".
  if (at + length > text.size()) return 1;
  for (std::size_t i = 1; i < length; ++i) {
    // Every following byte must be a continuation byte (10xxxxxx), or the lead stands alone.
    if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 1;
  }
  return length;
}

bool fitsFileName(std::string_view character) {
  if (character.size() == 1) {
    const auto c = static_cast<unsigned char>(character[0]);
    if (c < 0x20 || c == 0x7F || c >= 0x80) return false;  // a lone byte at or above 0x80 is broken UTF-8
    return kRefusedByWindows.find(character[0]) == std::string_view::npos;
  }
  return utf8ToCp932IfExact(character).has_value();
}

// Blanks at either end, also the ideographic space, gone.
std::string_view trimSpaces(std::string_view text) {
  constexpr std::string_view kIdeographicSpace = "\u3000";
  for (std::size_t before = text.size() + 1; text.size() != before;) {
    before = text.size();
    text = trimBlanks(text);
    if (text.starts_with(kIdeographicSpace)) text.remove_prefix(kIdeographicSpace.size());
    if (text.ends_with(kIdeographicSpace)) text.remove_suffix(kIdeographicSpace.size());
  }
  return text;
}

// The name as a file name may hold it.
std::string fileNamePart(const std::string& name) {
  const std::string_view trimmed = trimSpaces(name);
  std::string cleaned;
  for (std::size_t at = 0; at < trimmed.size();) {
    const std::size_t length = characterLength(trimmed, at);
    const std::string_view character(trimmed.data() + at, length);
    if (fitsFileName(character)) {
      cleaned.append(character);
    } else {
      cleaned.push_back(kReplacement);
    }
    at += length;
  }
  // Trimmed again after the cut, because a cut can end on a blank that used to be inside the name.
  return std::string(trimSpaces(utf8Substr(cleaned, 0, kMostNameCharacters)));
}

std::string oneDateText(Period period, const DateTime& date) {
  const CalendarFields f = date.fields();
  if (period == Period::Day) return formatText("%04d年%02d月%02d日", f.year, f.month, f.day);
  return formatText("%04d年%02d月", f.year, f.month);
}

}  // namespace

std::string deviceFileName(int32_t deviceId, const std::string& customerName, const std::string& periodText,
                           const std::string& extension) {
  const std::string name = fileNamePart(customerName);
  // For example, ID 100 gives "00100". An empty cleaned name drops its "_" separator along with
  // it.
  return formatText("%05d", deviceId) + (name.empty() ? "" : "_" + name) + "_" + periodText + "." + extension;
}

std::string periodFileText(Period period, const DateTime& first, const DateTime& last) {
  const std::string from = oneDateText(period, first), to = oneDateText(period, last);
  // If both ends format the same, such as both in April 2024, a single "2024年04月" stands without a
  // range.
  return from == to ? from : from + "-" + to;
}

}  // namespace pelnor

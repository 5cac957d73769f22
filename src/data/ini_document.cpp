/*
 * Holds an INI settings file as its cp932 lines, read once at construction. Lookups and edits go
 * through locate, which finds the first matching section and the first matching key in it. Names
 * are matched without case for ASCII letters only. Callers pass and receive UTF-8, which is
 * converted at each call. Edits change only the lines in memory, and save writes them back through
 * saveFileContents only when the document is writable and its bytes have changed, ignoring any
 * failure.
 */
#include "data/ini_document.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "data/file_system.h"
#include "data/owned_file.h"
#include "data/text.h"

namespace pelnor {

namespace {

// The file's lines of cp932 text, without their line ends.
std::vector<std::string> splitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    // LF and CR LF both end a line, and a last line without a newline is kept. "a\r\nb" gives
    // {"a","b"}, and "a\r\n" gives only {"a"}, because the loop stops at the end.
    std::size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

std::string joinLines(const std::vector<std::string>& lines) {
  std::string bytes;
  // Lines are always joined with CR LF, so a file read with bare LF compares as changed in save.
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// ASCII letters compare without case; the bytes of double-byte characters as they are.
bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    // A lead byte is compared together with its trail byte unchanged, so a trail byte in the A–Z
    // range is never case-folded. A lead byte at the end of a is a mismatch.
    if (isCp932LeadByte(x)) {
      if (x != y || i + 1 >= a.size() || a[i + 1] != b[i + 1]) return false;
      ++i;
      continue;
    }
    // Adding 32 turns an ASCII capital into its lowercase letter.
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

// Line breaks are stripped so that a written section, key or value cannot split into extra lines.
std::string withoutLineBreaks(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c != '\r' && c != '\n') out += c;
  }
  return out;
}

// The section name of a "[name]" line.
std::optional<std::string_view> sectionOf(std::string_view line) {
  line = trimBlanks(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  std::size_t close = line.find(']');
  // Without a ']', the rest of the line is the name: "[abc" gives "abc".
  if (close == std::string_view::npos) close = line.size();
  return trimBlanks(line.substr(1, close - 1));
}

struct KeyLine {
  std::string_view key;
  std::string_view value;
};

std::optional<KeyLine> keyOf(std::string_view line) {
  // Only the first '=' splits the line, so "a = b=c" gives key "a" and value "b=c".
  std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  return KeyLine{trimBlanks(line.substr(0, eq)), trimBlanks(line.substr(eq + 1))};
}

// Where a key stands in the lines: the line of the section header (or npos), the line of
// the key (or npos), and the line after the last entry of the section.
struct Place {
  std::size_t section = std::string::npos;
  std::size_t key = std::string::npos;
  std::size_t sectionEnd = std::string::npos;
};

Place locate(const std::vector<std::string>& lines, std::string_view section, std::string_view key) {
  Place place;
  bool inSection = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (auto name = sectionOf(lines[i])) {
      // The scan stops at the next header after the match, so a later section with the same name
      // is never searched.
      if (inSection) break;  // the first matching section only
      inSection = sameName(*name, section);
      if (inSection) place.section = i, place.sectionEnd = i + 1;
      continue;
    }
    if (!inSection) continue;
    // sectionEnd follows the last non-blank line of the section, so a new key goes after the last
    // entry and before any trailing blank lines.
    if (!trimBlanks(lines[i]).empty()) place.sectionEnd = i + 1;
    // The first of duplicate keys wins, but the scan goes on so that sectionEnd still reaches the
    // end of the section.
    if (place.key != std::string::npos) continue;
    if (auto entry = keyOf(lines[i]); entry && sameName(entry->key, key)) place.key = i;
  }
  return place;
}

}  // namespace

IniDocument::IniDocument(std::filesystem::path path, bool readOnly, Location location)
    : path_(std::move(path)) {
  // The lines stay empty here, so every lookup falls back to its default, and with writable_
  // false, write, remove and save do nothing.
  if (location == Location::DataRoot && foreignFileProblem(path_)) {
    // Not ours: the settings are the defaults, and quietly not written, as any that
    // cannot be written.
    existed_ = true;
    writable_ = false;
    return;
  }
  std::error_code ec;
  existed_ = std::filesystem::exists(path_, ec);
  // A read-only file stays as it is, as the platform's profile functions leave it.
  writable_ = !readOnly && !(existed_ && !canWrite(path_));
  if (location == Location::DataRoot) {
    // A non-regular or unreadable file reads as empty.
    readBytes_ = readOwnedFile(path_).value_or(std::string());
  } else {
    std::ifstream in(path_, std::ios::binary);
    // A file that cannot be opened gives an empty stream and so empty bytes.
    readBytes_.assign(std::istreambuf_iterator<char>(in), {});
  }
  lines_ = splitLines(readBytes_);
}

// path_ stays empty, so save never writes this document.
IniDocument IniDocument::ofBytes(const std::string& bytes) {
  IniDocument document;
  document.existed_ = true;
  document.readBytes_ = bytes;
  document.lines_ = splitLines(bytes);
  return document;
}

std::string IniDocument::bytes() const { return joinLines(lines_); }

std::optional<std::string> IniDocument::value(const std::string& section, const std::string& key) const {
  // Names are converted to cp932 so that they compare with the stored bytes.
  Place place = locate(lines_, utf8ToCp932(section), utf8ToCp932(key));
  if (place.key == std::string::npos) return std::nullopt;
  std::string_view text = keyOf(lines_[place.key])->value;
  // A value in matching quotes is read without them.
  if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front()) {
    text = text.substr(1, text.size() - 2);
  }
  // The value is cut to kMaxValueBytes while it is still cp932, and then converted.
  return cp932ToUtf8(cutCp932(text, kMaxValueBytes));
}

std::vector<std::string> IniDocument::keys(const std::string& section) const {
  const std::string sectionText = utf8ToCp932(section);
  std::vector<std::string> keys;
  bool inSection = false;
  for (const std::string& line : lines_) {
    if (auto name = sectionOf(line)) {
      if (inSection) break;  // the first matching section only
      inSection = sameName(*name, sectionText);
      continue;
    }
    if (!inSection) continue;
    const std::optional<KeyLine> entry = keyOf(line);
    // Empty keys are skipped, and a repeated key is listed once, with the spelling of its first
    // appearance.
    if (!entry || entry->key.empty()) continue;
    const bool seen =
        std::any_of(keys.begin(), keys.end(), [&](const std::string& k) { return sameName(k, entry->key); });
    if (!seen) keys.emplace_back(entry->key);
  }
  for (std::string& key : keys) key = cp932ToUtf8(key);
  return keys;
}

std::vector<std::pair<std::string, std::string>> IniDocument::valuesOfKey(const std::string& key) const {
  const std::string keyText = utf8ToCp932(key);
  std::vector<std::pair<std::string, std::string>> values;
  std::optional<std::string_view> section;
  bool found = false;  // in this section
  for (const std::string& line : lines_) {
    if (auto name = sectionOf(line)) {
      // Every header starts a new section, including a repeated one, and lines before any header
      // belong to no section.
      section = name;
      found = false;
      continue;
    }
    if (!section || found) continue;
    if (auto entry = keyOf(line); entry && sameName(entry->key, keyText)) {
      values.emplace_back(cp932ToUtf8(*section), cp932ToUtf8(entry->value));
      // Only the first matching key of each section is reported.
      found = true;
    }
  }
  return values;
}

int32_t IniDocument::getInt(const std::string& section, const std::string& key, int32_t def, bool writeBack) {
  std::optional<std::string> text = value(section, key);
  int32_t result = text ? parseIntPrefix(*text) : def;
  // A value equal to the default is written back too, so "0012" with a default of 12 is rewritten
  // as "12".
  if (writeBack && result == def) writeInt(section, key, def);
  return result;
}

std::string IniDocument::getString(const std::string& section, const std::string& key, const std::string& def,
                                   bool writeBack) {
  std::string result = value(section, key).value_or(def);
  // Write-back happens whenever the result equals def, whether it came from the file or from the
  // default.
  if (writeBack && result == def) write(section, key, def);
  return result;
}

void IniDocument::write(const std::string& section, const std::string& key, const std::string& value) {
  // On a document that is not writable, edits are dropped and the lines stay as they were.
  if (!writable_) return;
  std::string sectionText = utf8ToCp932(withoutLineBreaks(section));
  std::string keyText = utf8ToCp932(withoutLineBreaks(key));
  std::string line = keyText + "=" + utf8ToCp932(withoutLineBreaks(value));
  Place place = locate(lines_, sectionText, keyText);
  // An existing key is replaced in place, a key missing from an existing section goes after its
  // last entry, and otherwise a new section is appended with the key.
  if (place.key != std::string::npos) {
    lines_[place.key] = line;
  } else if (place.section != std::string::npos) {
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(place.sectionEnd), line);
  } else {
    lines_.push_back("[" + sectionText + "]");
    lines_.push_back(line);
  }
}

void IniDocument::writeInt(const std::string& section, const std::string& key, int32_t value) {
  // The value is cast to long to match the %ld format.
  write(section, key, formatText("%ld", static_cast<long>(value)));
}

void IniDocument::writeUInt(const std::string& section, const std::string& key, uint32_t value) {
  write(section, key, formatText("%lu", static_cast<unsigned long>(value)));
}

void IniDocument::remove(const std::string& section, const std::string& key) {
  if (!writable_) return;
  Place place = locate(lines_, utf8ToCp932(section), utf8ToCp932(key));
  // Only the first matching line is removed, and a missing key is ignored.
  if (place.key == std::string::npos) return;
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(place.key));
}

void IniDocument::save() const {
  if (!writable_ || path_.empty()) return;
  const std::string bytes = joinLines(lines_);
  // A file that existed is saved only when its bytes have changed. A new file is saved only when
  // it has lines, so a missing file that was only read is never created.
  if (existed_ ? bytes == readBytes_ : lines_.empty()) return;
  try {
    // With no file held, saveFileContents cannot fall back to rewriting in place, so a folder that
    // refuses a new temporary file makes the save fail, quietly here.
    UniqueFd none;
    saveFileContents(path_, none, bytes, false, "");
  } catch (const std::exception&) {
    // Settings that cannot be written are lost quietly, as with the platform's functions.
  }
}

}  // namespace pelnor

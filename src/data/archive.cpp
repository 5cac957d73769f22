/*
 * Reads and writes a little-endian binary archive of integers, doubles, date-times, counts and
 * length-prefixed text. ArchiveReader decodes text whose length prefix widens by escape values, in
 * CP932 or, after a marker, UTF-16LE; both become StoredText. ArchiveWriter appends to one byte
 * string and only ever writes CP932 text, with the shortest prefix that the reader decodes back to
 * the same length. Each write method has a matching read method, and the order of calls must match
 * on both sides.
 */
#include "data/archive.h"

#include <algorithm>
#include <bit>

#include "data/file_errors.h"
#include "data/text.h"

namespace pelnor {

namespace {

// Emits the lowest byte first, so a uint16_t of 0x1234 appends 0x34 then 0x12. T must be an
// integer type, which is why writeFloat64 bit-casts the double to uint64_t first.
template <typename T>
void appendLittleEndian(std::string& out, T value) {
  char bytes[sizeof(T)];  // appended at once: a month file is thousands of these
  for (std::size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  out.append(bytes, sizeof(T));
}

constexpr const char* kEndOfFile = "ファイルの終わりを越えて読み込もうとしました";
constexpr const char* kBadFormat = "ファイルの形式が正しくありません";
constexpr const char* kBadText = "文字列を変換できません";

}  // namespace

void ArchiveReader::throwPastEnd() { throw ArchiveError(kEndOfFile); }

// Status comes before value, the same order writeDateTime uses; reading them in the other order
// would misread every stored date.
DateTime ArchiveReader::readDateTime() {
  int32_t status = readInt32();
  double value = readFloat64();
  return DateTime(status, value);
}

std::string ArchiveReader::readString() { return readText().str(); }

// The prefix widens step by step. A byte below 0xFF is the length. 0xFF is followed by a uint16,
// where 0xFFFE marks wide text and starts the prefix again (a second marker throws). 0xFFFF is
// followed by a uint32, and 0xFFFFFFFF is followed by two uint32 halves. For example, FF 2C 01
// gives a length of 300.
StoredText ArchiveReader::readText() {
  bool wide = false;
  uint64_t length = 0;
  for (;;) {
    uint8_t byteLength = readByte();
    if (byteLength != 0xFF) {
      length = byteLength;
      break;
    }
    uint16_t wordLength = readUInt16();
    if (wordLength == 0xFFFE) {  // marks 16-bit text; the real prefix follows
      if (wide) throw ArchiveError(kBadFormat);
      wide = true;
      continue;
    }
    if (wordLength != 0xFFFF) {
      length = wordLength;
      break;
    }
    uint32_t longLength = readUInt32();
    if (longLength != 0xFFFFFFFFu) {
      length = longLength;
      break;
    }
    uint32_t low = readUInt32();
    uint32_t high = readUInt32();
    // A 64-bit length is accepted only when its high half is zero and its low half fits in a
    // signed int32.
    if (high != 0 || static_cast<int32_t>(low) < 0) throw ArchiveError(kBadFormat);
    length = low;
    break;
  }
  // A wide length counts 16-bit units, so it covers twice as many bytes. Checking the length
  // against remaining() first makes a bad prefix throw instead of reading past the end.
  uint64_t byteCount = wide ? length * 2 : length;
  if (byteCount > remaining()) throw ArchiveError(kEndOfFile);
  std::string_view text = readRaw(static_cast<std::size_t>(byteCount));
  if (!wide) {
    // A repeat of the last converted non-ASCII text returns the cached result. ASCII texts never
    // replace the cache, and an empty cache never matches.
    if (!lastConvertedBytes_.empty() && text == lastConvertedBytes_) return lastConverted_;
    StoredText read = StoredText::fromCp932(text);
    if (!isAscii(text)) {
      lastConvertedBytes_ = text;
      lastConverted_ = read;
    }
    return read;
  }
  auto converted = utf16leToUtf8ForCp932(text);
  if (!converted) throw ArchiveError(kBadText);
  return StoredText(*converted);
}

// Mirrors writeCount: a uint16 of 0xFFFF means that the real count follows as a uint32.
uint32_t ArchiveReader::readCount() {
  uint32_t count = readUInt16();
  if (count == 0xFFFF) count = readUInt32();
  return count;
}

// Limits a reserve to what the remaining bytes could hold. A count of 1,000,000 with 100 bytes
// left and 8-byte elements gives 12. The max with 1 avoids a division by zero.
std::size_t ArchiveReader::reserveFor(uint32_t count, std::size_t minElementBytes) const {
  return std::min<std::size_t>(count, remaining() / std::max<std::size_t>(minElementBytes, 1));
}

void ArchiveWriter::writeUInt16(uint16_t value) { appendLittleEndian(bytes_, value); }
void ArchiveWriter::writeUInt32(uint32_t value) { appendLittleEndian(bytes_, value); }
void ArchiveWriter::writeFloat64(double value) { appendLittleEndian(bytes_, std::bit_cast<uint64_t>(value)); }

void ArchiveWriter::writeDateTime(const DateTime& value) {
  writeInt32(value.status());
  writeFloat64(value.value());
}

void ArchiveWriter::writeString(std::string_view utf8) { writeCp932(utf8ToCp932(utf8)); }

void ArchiveWriter::writeText(const StoredText& text) { writeCp932(text.cp932()); }

// Lengths up to 0xFE take one byte, and lengths below 0xFFFE take FF plus a uint16. 0xFFFE itself
// would read as the wide marker, so it and longer lengths take FF FFFF plus a uint32. A 300-byte
// text gets the prefix FF 2C 01.
void ArchiveWriter::writeCp932(std::string_view text) {
  std::size_t length = text.size();
  if (length < 0xFF) {
    writeByte(static_cast<uint8_t>(length));
  } else if (length < 0xFFFE) {
    writeByte(0xFF);
    writeUInt16(static_cast<uint16_t>(length));
  } else {
    writeByte(0xFF);
    writeUInt16(0xFFFF);
    writeUInt32(static_cast<uint32_t>(length));
  }
  bytes_.append(text);
}

// 0xFFFF itself is escaped, because the reader treats that value as the escape.
void ArchiveWriter::writeCount(uint32_t count) {
  if (count < 0xFFFF) {
    writeUInt16(static_cast<uint16_t>(count));
  } else {
    writeUInt16(0xFFFF);
    writeUInt32(count);
  }
}

}  // namespace pelnor

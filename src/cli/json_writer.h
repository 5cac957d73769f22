// JSON written as it is made, in the form the library prints with an indent of two: no
// document in memory and no allocation per value, for the large outputs of dump and show.
// The caller owns the text and may write it away and empty it between values.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace pelnor::cli {

class JsonWriter {
 public:
  explicit JsonWriter(std::string& out) : out_(out) {}

  void beginObject() { open('{'); }
  void endObject() { close('}'); }
  void beginArray() { open('['); }
  void endArray() { close(']'); }
  // The name of an object's next member, a plain ASCII word written as it is; its value
  // follows.
  JsonWriter& key(std::string_view name);

  void value(bool b);
  void value(int32_t number) { integer(number); }
  void value(int64_t number) { integer(number); }
  // A finite number as the library prints it (the shortest text that reads back the same,
  // "1.0" for a whole one); null for NaN and infinities, as the library writes them.
  void value(double number);
  void value(std::string_view text);
  void value(const char* text) { value(std::string_view(text)); }
  void null();
  // A float64 of a stored field: NaN and infinities as the strings "NaN", "Infinity" and
  // "-Infinity", which restore reads back.
  void float64(double number);

 private:
  static constexpr int kMaxDepth = 16;

  void open(char bracket);
  void close(char bracket);
  void beforeValue();
  void newItem();
  void integer(int64_t number);
  void quoted(std::string_view text);

  std::string& out_;
  std::array<bool, kMaxDepth> hasItems_{};  // per open object or array
  int depth_ = 0;
  bool afterKey_ = false;
};

}  // namespace pelnor::cli

// The JSON written as it is made is byte for byte what the library prints for the same
// document: the numbers, the escapes, broken UTF-8 and the empty and nested containers.
#include "cli/json_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace pelnor::cli {
namespace {

using Json = nlohmann::ordered_json;

std::string printed(const Json& json) { return json.dump(2, ' ', false, Json::error_handler_t::replace); }

TEST(JsonWriter, NumbersAsTheLibraryPrintsThem) {
  // The list covers negative zero, the smallest subnormal, the largest finite double, the switch
  // to exponent notation and both non-finite values, which the library prints as null, so
  // value(double) has to do the same for the texts to match.
  const double numbers[] = {0.0,      -0.0,         1.0,
                            9.6,      0.1,          2.5e-5,
                            1e-7,     1e15,         1e16,
                            1e21,     123456.789,   -3.25,
                            1.0 / 3,  5e-324,       std::numeric_limits<double>::max(),
                            4.8e+300, std::nan(""), std::numeric_limits<double>::infinity()};
  std::string text;
  JsonWriter json(text);
  json.beginArray();
  Json expected = Json::array();
  for (double n : numbers) {
    json.value(n);
    expected.push_back(n);
  }
  // The smallest int32 is spelled -2147483647 - 1 because the literal 2147483648 does not fit in
  // an int.
  const int32_t integers[] = {0, -1, 2147483647, -2147483647 - 1};
  for (int32_t n : integers) {
    json.value(n);
    expected.push_back(n);
  }
  // 9007199254740993 is 2^53 + 1, which no double holds exactly, so this passes only if the int64
  // overload prints every digit itself.
  json.value(int64_t{-9007199254740993});
  expected.push_back(int64_t{-9007199254740993});
  json.endArray();
  EXPECT_EQ(text, printed(expected));
}

// Unlike value(double), float64 writes non-finite values as quoted names and keeps ".0" on a whole
// number.
TEST(JsonWriter, Float64KeepsNaNAndInfinitiesAsTheirNames) {
  std::string text;
  JsonWriter json(text);
  json.beginArray();
  json.float64(std::nan(""));
  json.float64(-std::numeric_limits<double>::infinity());
  json.float64(2.0);
  json.endArray();
  EXPECT_EQ(text, "[\n  \"NaN\",\n  \"-Infinity\",\n  2.0\n]");
}

TEST(JsonWriter, TextsEscapedAsTheLibraryEscapesThem) {
  // Explicit lengths are needed where the text holds control bytes or a NUL; the const char*
  // constructor would stop at the \0. The last entries hold bytes that are not valid UTF-8, and
  // the writer must replace them exactly as the library's replace handler does.
  const std::string texts[] = {
      "",
      "plain",
      "株式会社サンプル 第二工場",
      "quote \" backslash \\ slash /",
      std::string("\b\f\n\r\t\x01\x1f\x7f", 8),
      std::string("nul \0 inside", 12),
      "broken \xff\xfe bytes",
      "cut off \xe6\xa0",
      "overlong \xc0\xaf surrogate \xed\xa0\x80 too high \xf4\x90\x80\x80",
      "emoji 😀 and 鷗",
  };
  std::string text;
  JsonWriter json(text);
  json.beginArray();
  Json expected = Json::array();
  for (const std::string& t : texts) {
    json.value(t);
    expected.push_back(t);
  }
  json.endArray();
  EXPECT_EQ(text, printed(expected));
}

// key() returns the writer, so a container or value can follow it in one expression; empty
// containers must print as {} and [] without inner lines.
TEST(JsonWriter, NestedAndEmptyContainers) {
  std::string text;
  JsonWriter json(text);
  json.beginObject();
  json.key("empty object").beginObject();
  json.endObject();
  json.key("empty array").beginArray();
  json.endArray();
  json.key("rows").beginArray();
  json.beginArray();
  json.endArray();
  json.beginObject();
  json.key("a").value(true);
  json.key("b").null();
  json.key("c").beginArray();
  json.value("x");
  json.endArray();
  json.endObject();
  json.endArray();
  json.key("last").value(false);
  json.endObject();
  const Json expected = {{"empty object", Json::object()},
                         {"empty array", Json::array()},
                         {"rows", {Json::array(), {{"a", true}, {"b", nullptr}, {"c", {"x"}}}}},
                         {"last", false}};
  EXPECT_EQ(text, printed(expected));
}

}  // namespace
}  // namespace pelnor::cli

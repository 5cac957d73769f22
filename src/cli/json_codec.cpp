/*
 * Converts parsed JSON documents back into the program's records, refusing anything a field cannot
 * hold exactly. A Field wraps one value with its path from the root, and each typed reader either
 * returns the value or throws JsonValueError naming that path and the dumped value. masterFromJson
 * reads every value into locals before it resets the registry, so a throw leaves the registry
 * unchanged; monthFromJson and settingsFromJson build and return new values. parseJsonDocument
 * limits nesting while the text is parsed.
 */
#include "cli/json_codec.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <tuple>

#include "data/aggregation.h"
#include "data/text.h"

namespace pelnor::cli {

namespace {

// JSON has no NaN or infinity: they are written as these strings and read back.
const std::pair<const char*, double> kSpecialNumbers[] = {
    {"NaN", std::numeric_limits<double>::quiet_NaN()},
    {"Infinity", std::numeric_limits<double>::infinity()},
    {"-Infinity", -std::numeric_limits<double>::infinity()},
};

}  // namespace

// Non-finite values become the same three strings Field::float64 accepts, so they survive a round
// trip.
Json float64ToJson(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  return value;
}

namespace {

// Reads the values of a JSON document into record fields, refusing every value that
// the field cannot hold exactly; the message names the value's place in the document.
class Field {
 public:
  Field(const Json& value, std::string path) : value_(value), path_(std::move(path)) {}

  // A missing key has no value to dump, so its message is the path with the key and "missing".
  Field operator[](const char* key) const {
    if (!value_.is_object()) fail("is not an object");
    auto it = value_.find(key);
    if (it == value_.end()) throw JsonValueError(path_ + "." + key + ": missing");
    return Field(*it, path_ + "." + key);
  }
  Field operator[](std::size_t index) const {
    // at throws the library's own exception for an index past the end; the callers loop only below
    // arraySize or an expectSize already checked.
    return Field(value_.at(index), path_ + "[" + std::to_string(index) + "]");
  }
  std::size_t arraySize() const {
    if (!value_.is_array()) fail("is not an array");
    return value_.size();
  }
  void expectSize(std::size_t size) const {
    if (arraySize() != size) fail("must hold exactly " + std::to_string(size) + " elements");
  }

  int32_t int32() const {
    if (value_.is_number_integer()) {
      // Signed and unsigned numbers are checked through their own types, so a uint64 above
      // INT64_MAX is never read as negative; 3000000000 is refused, -5 passes.
      bool fits = value_.is_number_unsigned()
                      ? value_.get<uint64_t>() <= INT32_MAX
                      : value_.get<int64_t>() >= INT32_MIN && value_.get<int64_t>() <= INT32_MAX;
      if (!fits) fail("does not fit in a 32-bit integer");
      return static_cast<int32_t>(value_.get<int64_t>());
    }
    // A float is accepted only when whole and in range: 7.0 reads as 7, while 7.5 and 1e10 are
    // refused.
    if (value_.is_number_float()) {
      double v = value_.get<double>();
      if (std::trunc(v) != v || v < INT32_MIN || v > INT32_MAX) fail("is not a 32-bit integer");
      return static_cast<int32_t>(v);
    }
    fail("is not an integer");
  }

  double float64() const {
    if (value_.is_string()) {
      const std::string& text = value_.get_ref<const std::string&>();
      for (const auto& [name, number] : kSpecialNumbers) {
        if (text == name) return number;
      }
      fail("is not a number (\"NaN\", \"Infinity\" or \"-Infinity\" stand for those values)");
    }
    if (value_.is_number_float()) return value_.get<double>();
    if (value_.is_number_unsigned()) return exactly<uint64_t>(value_.get<uint64_t>());
    if (value_.is_number_integer()) return exactly<int64_t>(value_.get<int64_t>());
    fail("is not a number");
  }

  std::string text() const {
    if (!value_.is_string()) fail("is not a string");
    const std::string& utf8 = value_.get_ref<const std::string&>();
    // Text must convert to cp932 exactly, the encoding the stored files keep; the message lists
    // the characters that cannot.
    if (!utf8ToCp932IfExact(utf8))
      fail("holds a character that cp932 cannot hold: " + charactersCp932Lacks(utf8));
    return utf8;
  }

  const Json& json() const { return value_; }

 private:
  // Integers beyond 2^53 lose digits as a float64.
  template <typename Integer>
  double exactly(Integer value) const {
    // max()+1 is a power of two (2^64 or 2^63) and exact as a double; an integer that rounds up to
    // it would overflow when cast back, so it is refused here first.
    constexpr double kLimit = static_cast<double>(std::numeric_limits<Integer>::max()) + 1.0;
    double v = static_cast<double>(value);
    // 2^53+1 = 9007199254740993 becomes 9007199254740992.0, which casts back unequal and is
    // refused.
    if (v >= kLimit || static_cast<Integer>(v) != value) fail("cannot be held exactly by a 64-bit float");
    return v;
  }

  [[noreturn]] void fail(const std::string& why) const {
    throw JsonValueError(path_ + ": " + value_.dump() + " " + why);
  }

  // Held by reference: a Field must not outlive the Json it was made from.
  const Json& value_;
  std::string path_;
};

ReportInfo readReport(const Field& f) {
  ReportInfo r;
  r.entered = f["entered"].int32();
  r.year = f["year"].int32();
  r.month = f["month"].int32();
  r.day = f["day"].int32();
  r.office = f["office"].text();
  r.contractNumber = f["contractNumber"].text();
  r.customerName = f["customerName"].text();
  r.businessType = f["businessType"].text();
  r.totalTransformerKva = f["totalTransformerKva"].float64();
  r.singlePhaseKva = f["singlePhaseKva"].float64();
  r.threePhaseKva = f["threePhaseKva"].float64();
  r.demandKw = f["demandKw"].float64();
  r.spare = f["spare"].int32();
  r.notes = f["notes"].text();
  return r;
}

DeviceRecord readDevice(const Field& f, const DeviceDefaults& defaults) {
  // Starting from makeNew means any member this reader does not set keeps its default.
  DeviceRecord d = DeviceRecord::makeNew(defaults);
  d.deviceId = f["deviceId"].int32();
  d.customerName = f["customerName"].text();
  d.multiplier = f["multiplier"].int32();
  d.primaryVoltage = f["primaryVoltage"].int32();
  d.secondaryVoltage = f["secondaryVoltage"].int32();
  d.primaryCurrent = f["primaryCurrent"].int32();
  d.secondaryCurrent = f["secondaryCurrent"].int32();
  d.pulseConstant = f["pulseConstant"].int32();
  d.report = readReport(f["report"]);
  return d;
}

void expectKind(const Field& root, const char* kind) {
  // Checked before any other field, so a document of another kind fails with this message rather
  // than with a missing field.
  if (root["kind"].text() != kind) throw JsonValueError(std::string("kind: is not \"") + kind + "\"");
}

}  // namespace

Json parseJsonDocument(std::istream& in) {
  // The parser itself keeps its levels on the heap; it calls this at every array or
  // object it opens, with the number of those around it.
  auto limitDepth = [](int depth, nlohmann::json::parse_event_t event, Json&) {
    // depth counts the containers around the one being opened, so the outermost is at 0; with
    // kMaxJsonDepth 64, levels 0 to 63 pass and a 65th is refused.
    if ((event == nlohmann::json::parse_event_t::array_start ||
         event == nlohmann::json::parse_event_t::object_start) &&
        depth >= kMaxJsonDepth) {
      throw JsonValueError("$: arrays and objects nested deeper than " + std::to_string(kMaxJsonDepth) +
                           " levels are refused");
    }
    return true;
  };
  // The callback returns true for every event, so nothing is dropped; it only throws.
  return Json::parse(in, limitDepth);
}

void masterFromJson(const Json& j, DeviceRegistry& registry) {
  Field root(j, "$");
  expectKind(root, "master");
  Field comm = root["commSettings"];
  // Exactly kStoredCount integers are read before fromStored turns them into settings.
  comm.expectSize(CommSettings::kStoredCount);
  CommSettings::Stored stored{};
  for (std::size_t i = 0; i < stored.size(); ++i) stored[i] = comm[i].int32();
  const CommSettings settings = CommSettings::fromStored(stored);
  ReportInfo report = readReport(root["report"]);
  Field devices = root["devices"];
  std::vector<DeviceRecord> records;
  for (std::size_t i = 0; i < devices.arraySize(); ++i)
    records.push_back(readDevice(devices[i], registry.defaults()));

  // The registry is touched only after every value has been read, so any throw above leaves it as
  // it was.
  registry.reset();
  registry.commSettings = settings;
  registry.report = report;
  for (const DeviceRecord& d : records) registry.put(d);
}

MonthRecord monthFromJson(const Json& j, const DeviceDefaults& defaults) {
  Field root(j, "$");
  expectKind(root, "month");
  Field days = root["days"];
  // A month must list exactly kDaysPerMonth days.
  days.expectSize(kDaysPerMonth);
  MonthRecord month = MonthRecord::makeNew(
      DateTime(root["month"]["status"].int32(), root["month"]["value"].float64()), defaults);
  month.report = readReport(root["report"]);
  for (std::size_t d = 0; d < kDaysPerMonth; ++d) {
    DayRecord& day = month.days[d];
    // The day's header is read with the same defaults the month was made with.
    day.header = readDevice(days[d]["header"], defaults);
    // Stored as given: the file keeps readings in the order they stand.
    Field readings = days[d]["readings"];
    for (std::size_t i = 0; i < readings.arraySize(); ++i) {
      Field r = readings[i];
      day.readings.push_back(Reading{r["hour"].int32(), r["minute"].int32(), r["pulseCount"].int32(),
                                     r["temperature"].float64()});
    }
  }
  return month;
}

std::string settingsFromJson(const Json& j) {
  Field root(j, "$");
  expectKind(root, "settings");
  Field lines = root["lines"];
  std::string bytes;
  for (std::size_t i = 0; i < lines.arraySize(); ++i) {
    const std::string line = lines[i].text();
    // Lines are joined with CR LF below, so a break inside one would turn it into two lines when
    // the file is read again.
    if (line.find_first_of("\r\n") != std::string::npos)
      throw JsonValueError("$.lines[" + std::to_string(i) + "]: holds a line break");
    // ["a", "b"] gives "a\r\nb\r\n"; text() has already checked that each line converts exactly.
    bytes += utf8ToCp932(line) + "\r\n";
  }
  return bytes;
}

}  // namespace pelnor::cli

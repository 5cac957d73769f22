// The JSON form of the stored files read back, for repairing them by hand (json_records
// writes it).
#pragma once

#include <istream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "data/device_registry.h"
#include "data/month_record.h"

namespace pelnor::cli {

using Json = nlohmann::ordered_json;

// A float64 as JSON: a number, or "NaN", "Infinity", "-Infinity".
Json float64ToJson(double value);

// A value of the document that its field cannot hold exactly; the text names its place
// ("$.devices[0].deviceId: ...").
class JsonValueError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The deepest nesting of arrays and objects a document may have; ours have five levels.
constexpr int kMaxJsonDepth = 64;

// Parses a document, refusing (JsonValueError) one nested deeper than kMaxJsonDepth while
// it is read: printing or copying the parsed value goes down its levels on the stack.
// Throws the library's parse_error on text that is not JSON.
Json parseJsonDocument(std::istream& in);

// Throw JsonValueError on any value that does not fit its field; nothing is changed then.
void masterFromJson(const Json& json, DeviceRegistry& registry);
MonthRecord monthFromJson(const Json& json, const DeviceDefaults& defaults);
// The settings file's bytes: each line in cp932 with CR LF.
std::string settingsFromJson(const Json& json);

}  // namespace pelnor::cli

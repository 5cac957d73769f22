/*
 * Turns the text options of tariff set into checked values and applies them. readTariffFields and
 * readRateEntries parse each option given and return the first error message, or an empty string
 * when all read. withFields lays the parsed fields over a device's stored tariff, tariffProblem
 * checks the result, and applyRateEntries writes the month and year entries into the root
 * settings. Options not given stay empty and leave stored values as they were.
 */
#include "cli/tariff_entries.h"

#include <functional>
#include <sstream>

#include "data/tariff_text.h"

namespace pelnor::cli {

namespace {

const char* const kPriceExample = "a price in yen of 0 or more, such as 1650 or 1,650.5";

// Reads an option's text with parse when it was given; a message when it does not read.
template <typename Value>
std::string readField(const char* option, const std::optional<std::string>& text,
                      const std::function<std::optional<Value>(std::string_view)>& parse, const char* takes,
                      std::optional<Value>& value) {
  // An option not given leaves value empty and gives no message.
  if (!text) return {};
  value = parse(*text);
  if (value) return {};
  return std::string(option) + " takes " + takes + ", not '" + *text + "'";
}

std::optional<double> price(std::string_view text) { return parsePrice(text, PriceSign::NotNegative); }

// "2026-09=3.2,2026-10=" of every time the option was given, as KEY and YEN texts.
struct RateText {
  std::string key;
  std::string yen;
};
// Items are split on commas across every repetition of the option: "2026-09=3.2,2026-10=" gives
// keys "2026-09" and "2026-10" with yen texts "3.2" and "". The first item without '=' is put in
// wrong and stops the reading.
std::optional<std::vector<RateText>> rateTexts(const std::vector<std::string>& lists, std::string& wrong) {
  std::vector<RateText> texts;
  for (const std::string& list : lists) {
    std::istringstream items(list);
    std::string item;
    while (std::getline(items, item, ',')) {
      const std::size_t equals = item.find('=');
      if (equals == std::string::npos) {
        wrong = item;
        return std::nullopt;
      }
      // Split at the first '=', so the yen text keeps any later one.
      texts.push_back(RateText{item.substr(0, equals), item.substr(equals + 1)});
    }
  }
  return texts;
}

// An entry's yen: nothing (removed) for an empty text; a message when it does not read.
std::string readRate(const char* option, const RateText& text, PriceSign sign, std::optional<double>& yen) {
  // An empty yen text leaves yen empty, which readRates stores as an entry to remove.
  if (text.yen.empty()) return {};
  yen = parsePrice(text.yen, sign);
  if (yen) return {};
  const char* takes = sign == PriceSign::Any ? "a price in yen, such as 3.2 or -0.78"
                                             : "a price in yen of 0 or more, such as 3.98";
  return std::string(option) + " for " + text.key + " takes " + takes + ", not '" + text.yen + "'";
}

// An option of KEY=YEN entries: how its keys are written and read, and which prices it takes.
template <typename Key>
struct RateOption {
  const char* name;
  const char* keyForm;  // "YYYY-MM"
  const char* keyIs;    // "a month (YYYY-MM)"
  std::optional<Key> (*parseKey)(std::string_view);
  PriceSign sign;
};

// The entries of every time the option was given into rates; the message of the first wrong one.
template <typename Key>
std::string readRates(const RateOption<Key>& option, const std::vector<std::string>& lists,
                      std::map<Key, std::optional<double>>& rates) {
  std::string wrong;
  const std::optional<std::vector<RateText>> texts = rateTexts(lists, wrong);
  if (!texts)
    return std::string(option.name) + " takes " + option.keyForm + "=YEN separated by commas, not '" + wrong +
           "'";
  for (const RateText& text : *texts) {
    const std::optional<Key> key = option.parseKey(text.key);
    if (!key) return std::string(option.name) + ": " + text.key + " is not " + option.keyIs;
    std::optional<double> yen;
    if (std::string why = readRate(option.name, text, option.sign, yen); !why.empty()) return why;
    // A later entry for the same key replaces an earlier one, also across repeated options.
    rates[*key] = yen;
  }
  return {};
}

}  // namespace

bool TariffFields::any() const {
  return kind || contractKw || basicRateYen || powerFactorPercent || energyRateYen || summerRateYen ||
         summerRateRemoved;
}

std::string readTariffFields(const TariffSetOptions& o, TariffFields& fields) {
  // An empty --summer-rate asks for the summer rate to be removed, so it is kept from the price
  // parser.
  fields.summerRateRemoved = o.summerRate && o.summerRate->empty();
  const std::optional<std::string> summerRate = fields.summerRateRemoved ? std::nullopt : o.summerRate;
  // The whole list is built before the loop, so every given field is parsed and set, but only the
  // first message in this order is returned.
  for (const std::string& wrong :
       {readField<ContractKind>("--contract-kind", o.contractKind, parseContractKind,
                                "actual (実量制) or agreed (協議制)", fields.kind),
        readField<double>("--contract-kw", o.contractKw, parseDemandKw,
                          "a demand in kW above 0, such as 150 or 85.5", fields.contractKw),
        readField<double>("--basic-rate", o.basicRate, price, kPriceExample, fields.basicRateYen),
        readField<double>("--power-factor", o.powerFactor, parsePowerFactor,
                          "a percentage above 0 and at most 100, such as 100 or 95.5",
                          fields.powerFactorPercent),
        readField<double>("--energy-rate", o.energyRate, price, kPriceExample, fields.energyRateYen),
        readField<double>("--summer-rate", summerRate, price, kPriceExample, fields.summerRateYen)}) {
    if (!wrong.empty()) return wrong;
  }
  return {};
}

std::string readRateEntries(const TariffSetOptions& o, RateEntries& entries) {
  const RateOption<YearMonth> fuel{"--fuel-adjustment", "YYYY-MM", "a month (YYYY-MM)", parseYearMonth,
                                   PriceSign::Any};
  const RateOption<int> levy{"--levy", "YYYY", "a levy year (YYYY, the year its May is in)", parseLevyYear,
                             PriceSign::NotNegative};
  // Both options are read before either message is checked, as with the fields above.
  for (const std::string& wrong : {readRates(fuel, o.fuelAdjustments, entries.fuelAdjustmentYen),
                                   readRates(levy, o.levies, entries.levyYen)}) {
    if (!wrong.empty()) return wrong;
  }
  return {};
}

DeviceTariff withFields(const std::optional<DeviceTariff>& stored, const TariffFields& fields) {
  DeviceTariff tariff = stored.value_or(DeviceTariff{});
  if (fields.kind) tariff.kind = *fields.kind;
  // agreedKw is replaced only when --contract-kw was given; otherwise the stored one stays.
  if (fields.contractKw) tariff.agreedKw = fields.contractKw;
  if (fields.basicRateYen) tariff.basicRateYen = *fields.basicRateYen;
  if (fields.powerFactorPercent) tariff.powerFactorPercent = *fields.powerFactorPercent;
  if (fields.energyRateYen) tariff.energyRateYen = *fields.energyRateYen;
  // Removal assigns summerRateYen, which readTariffFields leaves unparsed in that case.
  if (fields.summerRateYen || fields.summerRateRemoved) tariff.summerRateYen = fields.summerRateYen;
  return tariff;
}

std::string tariffProblem(const DeviceTariff& tariff) {
  // The contract demand may come from this run or from the stored tariff; withFields has already
  // merged them.
  if (tariff.kind == ContractKind::Agreed && !tariff.agreedKw)
    return "--contract-kind agreed (協議制) needs the contract demand: give --contract-kw KW";
  return {};
}

void applyRateEntries(RootSettings& settings, const RateEntries& entries) {
  // Each entry carries an optional yen; an empty one comes from KEY= with no price.
  for (const auto& [month, yen] : entries.fuelAdjustmentYen) settings.setFuelAdjustment(month, yen);
  for (const auto& [year, yen] : entries.levyYen) settings.setLevy(year, yen);
}

}  // namespace pelnor::cli

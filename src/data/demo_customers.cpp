#include "data/demo_customers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

#include "data/device_record.h"

namespace pelnor {

namespace {

struct KindTraits {
  double referencePeakKw;    // about the highest half hour of a customer of the reference size
  double noiseKw;            // the spread of a half hour at that size
  const char* businessType;  // 業種 of the report entry
  const char* otherName;     // a name for the kind's other customers: {姓} a family name, {地} a place
};

constexpr std::array<KindTraits, kCustomerKindCount> kTraits{{
    {250, 6, "事務所", "{姓}商事株式会社 {地}ビル"},
    {370, 8, "製造業", "株式会社{姓}製作所 {地}工場"},
    {96, 2.5, "家具小売業", "{姓}家具 {地}店"},
    {160, 3, "学校", "市立 {地}小学校"},
    {480, 9, "病院", "医療法人 {姓}会 {地}病院"},
    {65, 1.5, "飲食店", "レストラン {姓} {地}店"},
    {380, 7, "冷蔵倉庫業", "{姓}運輸株式会社 {地}冷蔵倉庫"},
    {180, 4, "宿泊業", "ビジネスホテル {地}イン"},
    {235, 5, "各種食料品小売業", "スーパー{姓} {地}店"},
    {590, 5, "情報処理サービス業", "{姓}情報システム株式会社 {地}データセンター"},
    {170, 3.5, "老人福祉施設", "社会福祉法人 {姓}会 特別養護老人ホーム {地}の里"},
    {195, 4, "スポーツ施設", "{地}市民体育館"},
}};

const KindTraits& traitsOf(CustomerKind kind) { return kTraits[static_cast<std::size_t>(kind)]; }

// The seed device 100 has always had; the others follow it by their ID.
constexpr uint32_t kFirstSeed = 20240401;
// How much of a contract the customers keep above their highest demand.
constexpr double kContractMargin = 1.25;

struct DozenEntry {
  const char* name;
  CustomerKind kind;
  int firstMonthBack;
  // The others of the kind, made by the thousand, hold fewer months: many devices are
  // written in seconds, yet their overview rows and marks are the dozen's.
  int othersFirstMonthBack;
  int stoppedMonthsBack;
  double contractShare;  // of the highest demand expected; 0: no report entered
  double monthlyGrowth;
  double newestMonthGrowth;
  int32_t multiplier = 0;  // 0: the VCT that suits its highest demand
};

// Device 100 first, as the demonstration always had it; then one of each other kind.
// Some reach back a year and more, so that the year view and the 12-month maximum are full.
constexpr std::array<DozenEntry, kCustomerKindCount> kDozen{{
    {"デモ工業株式会社 本社ビル", CustomerKind::Office, 3, 1, 0, 0, 0, 0, 120},  // VCT 10 A
    {"株式会社丸山精機 第二工場", CustomerKind::Factory, 12, 1, 0, kContractMargin, 0, 0},
    {"家具のはなだ 緑町本店", CustomerKind::Shop, 5, 1, 0, kContractMargin, 0, 0},
    {"桜ヶ丘市立 東小学校", CustomerKind::School, 12, 1, 0, kContractMargin, 0, 0},
    {"医療法人 健生会 みどり中央病院", CustomerKind::Hospital, 12, 1, 0, kContractMargin, 0, 0},
    {"洋食レストラン ミモザ 駅前店", CustomerKind::Restaurant, 2, 1, 0, kContractMargin, 0, 0},
    {"東邦ロジスティクス株式会社 湾岸冷蔵倉庫", CustomerKind::ColdStorage, 12, 1, 0, kContractMargin, 0, 0},
    // Its device has not been collected for weeks.
    {"ビジネスホテル 青葉イン", CustomerKind::Hotel, 7, 3, 2, kContractMargin, 0, 0},
    // Its contract dates from before it grew: every month goes over it.
    {"スーパーまるよし 東町店", CustomerKind::Supermarket, 3, 1, 0, 0.62, 0, 0},
    // Growing, and a new server hall this month: a new 12-month record.
    {"北斗データサービス株式会社 第一データセンター", CustomerKind::DataCenter, 12, 12, 0, kContractMargin,
     0.015, 0.3},
    {"社会福祉法人 やすらぎ会 特別養護老人ホーム やすらぎの里", CustomerKind::NursingHome, 6, 1, 0,
     kContractMargin, 0, 0},
    // A customer since last month.
    {"桜ヶ丘市民体育館", CustomerKind::SportsHall, 1, 1, 0, kContractMargin, 0, 0},
}};

constexpr std::array<const char*, 30> kFamilyNames{
    "山田", "佐藤", "鈴木", "高橋", "田中", "伊藤", "渡辺", "中村", "小林", "加藤",
    "吉田", "山本", "松本", "井上", "木村", "林",   "斎藤", "清水", "山口", "森",
    "池田", "橋本", "阿部", "石川", "前田", "藤田", "小川", "岡田", "後藤", "長谷川"};
constexpr std::array<const char*, 40> kPlaces{
    "青葉", "桜町", "緑ヶ丘", "東町", "港南",   "北野",     "若葉", "本町", "旭",   "栄",
    "中央", "西原", "南台",   "川口", "富士見", "日の出",   "城山", "大和", "松原", "平和台",
    "泉",   "高砂", "柏木",   "宮前", "美園",   "春日",     "白鳥", "八幡", "三和", "新田",
    "浜町", "山手", "朝日",   "常盤", "千代田", "あけぼの", "若松", "住吉", "東雲", "花園"};

std::string replaced(std::string text, const std::string& field, const std::string& value) {
  for (std::size_t at = 0; (at = text.find(field, at)) != std::string::npos; at += value.size())
    text.replace(at, field.size(), value);
  return text;
}

// A well-mixed number from a position, so that sizes and names do not repeat in step.
uint64_t mixed(uint64_t x) {
  x += 0x9e3779b97f4a7c15ULL;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

// A 6.6 kV supply with a power factor of 0.9 carries about 10.3 kW per ampere of the VCT's
// primary current; the smallest VCT that takes the highest demand with a fifth to spare.
int32_t vctMultiplierFor(double peakKw) {
  constexpr double kKwPerAmpere = 10.3;
  for (const VctTable::Row& row : VctTable::kRows) {
    if (row.primaryCurrent * kKwPerAmpere >= peakKw * 1.2) return row.multiplier;
  }
  return VctTable::kRows.back().multiplier;
}

int32_t deviceIdAt(int position) { return (kFirstDemoDevice + position) % kMostDemoDevices; }

DemoCustomer customerAt(int position) {
  const int round = position / kCustomerKindCount;
  const DozenEntry& entry = kDozen[static_cast<std::size_t>(position % kCustomerKindCount)];
  const KindTraits& traits = traitsOf(entry.kind);
  DemoCustomer c;
  c.deviceId = deviceIdAt(position);
  c.kind = entry.kind;
  c.firstMonthBack = round == 0 ? entry.firstMonthBack : entry.othersFirstMonthBack;
  c.stoppedMonthsBack = entry.stoppedMonthsBack;
  c.monthlyGrowth = entry.monthlyGrowth;
  c.newestMonthGrowth = entry.newestMonthGrowth;
  c.seed = kFirstSeed + static_cast<uint32_t>(c.deviceId - kFirstDemoDevice);
  if (round == 0) {
    c.name = entry.name;
  } else {
    const uint64_t pick = mixed(static_cast<uint64_t>(position));
    c.scale = 0.5 + 1.5 * static_cast<double>(pick % 1000) / 1000;  // a half to twice the size
    const std::string family = kFamilyNames[(pick >> 10) % kFamilyNames.size()];
    const std::string place = kPlaces[(pick >> 20) % kPlaces.size()];
    c.name = replaced(replaced(traits.otherName, "{姓}", family), "{地}", place);
  }
  c.noiseKw = traits.noiseKw * c.scale;
  const double highestKw = traits.referencePeakKw * c.scale *
                           std::pow(1 + c.monthlyGrowth, c.firstMonthBack) * (1 + c.newestMonthGrowth);
  c.multiplier = round == 0 && entry.multiplier != 0 ? entry.multiplier : vctMultiplierFor(highestKw);
  if (entry.contractShare > 0) {
    c.contractKw = std::ceil(highestKw * entry.contractShare / 10) * 10;
    c.businessType = traits.businessType;
  }
  return c;
}

}  // namespace

std::vector<DemoCustomer> demoCustomers(int count) {
  if (count < 1 || count > kMostDemoDevices)
    throw std::invalid_argument("demonstration customers out of range");
  std::vector<DemoCustomer> customers;
  customers.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) customers.push_back(customerAt(i));
  return customers;
}

}  // namespace pelnor

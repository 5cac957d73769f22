#include "data/month_digest_cache.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <ctime>
#include <fstream>
#include <random>
#include <unordered_map>

#include "data/data_location.h"
#include "data/file_identity.h"
#include "data/identity_lookahead.h"
#include "data/system.h"
#include "data/text.h"

namespace pelnor {

// The file holds the records as they lie in memory.
static_assert(std::endian::native == std::endian::little);

namespace {

constexpr char kSignature[8] = {'P', 'E', 'L', 'N', 'O', 'R', 'D', 'C'};
constexpr uint32_t kVersion = 1;

// A file changed this recently may change again within its time stamp's resolution
// without its stamp showing it: what was read from it is not kept.
constexpr int64_t kRacySeconds = 2;

constexpr int kHalfHoursPerDay = 48;
constexpr uint16_t kNoHalfHour = 0xFFFF;

struct FileHeader {
  char signature[8];
  uint32_t version;
  uint32_t rootBytes;
  uint32_t deviceCount;
  uint32_t monthCount;
  uint32_t entryCount;
  uint32_t reserved;
  uint64_t checksum;  // of everything after the header
};
static_assert(sizeof(FileHeader) == 40);

struct StoredDevice {
  int32_t deviceId;
  uint32_t monthCount;   // its stored months, following those of the devices before it
  uint64_t folderStamp;  // 0: list the folder again
};
static_assert(sizeof(StoredDevice) == 16);

enum EntryFlag : uint8_t {
  kExists = 1,
  kDamaged = 2,
  kHasDemand = 4,
  kHasNewest = 8,
  kReportEntered = 16,
  kGone = 128,  // in memory only: left out when saved
};

struct StoredEntry {
  int32_t deviceId;
  int32_t month;   // months since the year 0
  uint64_t stamp;  // the month file's identity with the figures it was aggregated with
  double peakKw;
  double lowestDailyMaxKw;
  double energyKwh;
  double reportContractKw;
  int32_t readingCount;
  uint16_t peakHalfHour;    // (day - 1) * 48 + half hour of the day
  uint16_t newestHalfHour;  // the same
  uint8_t flags;
  uint8_t unused[7];

  uint64_t key() const { return entryKey(deviceId, month); }
  static uint64_t entryKey(int32_t device, int32_t month) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(device)) << 32) | static_cast<uint32_t>(month);
  }
};
static_assert(sizeof(StoredEntry) == 64);

int monthNumber(const DateTime& date) {
  const CalendarFields f = date.fields();
  return f.year * 12 + f.month - 1;
}
DateTime monthOfNumber(int number) { return DateTime::fromFields(number / 12, number % 12 + 1, 1); }

// The months of a root are few: each one's number and first day are worked out once.
class MonthMemo {
 public:
  int numberOf(const DateTime& month) {
    const uint64_t bits = std::bit_cast<uint64_t>(month.value());
    Slot& slot = slots_[mixStamp(bits, 0) % kSlots];
    if (!slot.used || slot.bits != bits) slot = Slot{true, bits, monthNumber(month)};
    return slot.number;
  }
  DateTime monthOf(int32_t number) {
    Slot& slot = byNumber_[static_cast<uint32_t>(number) % kSlots];
    if (!slot.used || slot.number != number)
      slot = Slot{true, std::bit_cast<uint64_t>(monthOfNumber(number).value()), number};
    return DateTime(DateTime::kValid, std::bit_cast<double>(slot.bits));
  }

 private:
  struct Slot {
    bool used = false;
    uint64_t bits = 0;
    int32_t number = 0;
  };
  static constexpr std::size_t kSlots = 64;
  std::array<Slot, kSlots> slots_{};
  std::array<Slot, kSlots> byNumber_{};
};

std::optional<uint16_t> halfHourOf(const DateTime& time, const DateTime& month) {
  if (!time.isValid()) return std::nullopt;
  const CalendarFields f = time.fields();
  const CalendarFields m = month.fields();
  if (f.year != m.year || f.month != m.month || f.minute % 30 != 0 || f.second != 0) return std::nullopt;
  return static_cast<uint16_t>((f.day - 1) * kHalfHoursPerDay + f.hour * 2 + f.minute / 30);
}
// The half hour's time from its month's first day, as DateTime::fromFields makes it (a day
// count and the fraction of the day) without the calendar: it is done for every month of
// every device the overview shows.
DateTime timeOfHalfHour(uint16_t halfHour, int32_t monthNumber, const DateTime& month) {
  const int year = monthNumber / 12, monthOfYear = monthNumber % 12 + 1;
  const int day = halfHour / kHalfHoursPerDay, slot = halfHour % kHalfHoursPerDay;
  if (day >= daysInMonth(year, monthOfYear)) return DateTime(DateTime::kInvalid, 0.0);
  if (month.value() < 0) return DateTime::fromFields(year, monthOfYear, day + 1, slot / 2, slot % 2 * 30);
  constexpr double kSecondsPerDay = 86400;
  return DateTime(DateTime::kValid, (month.value() + day) + slot * 1800 / kSecondsPerDay);
}

// The entry of a digest, or nothing for one whose times do not fit it (a damaged file's
// peak on a day its month lacks): that one is read again each time.
std::optional<StoredEntry> entryOf(int32_t device, const DateTime& month, uint64_t stamp,
                                   const MonthDigest& d) {
  StoredEntry e{};
  e.deviceId = device;
  e.month = monthNumber(month);
  e.stamp = stamp;
  e.peakKw = d.peakKw;
  e.lowestDailyMaxKw = d.lowestDailyMaxKw;
  e.energyKwh = d.energyKwh;
  e.reportContractKw = d.reportContractKw;
  e.readingCount = d.readingCount;
  e.peakHalfHour = e.newestHalfHour = kNoHalfHour;
  e.flags = static_cast<uint8_t>((d.fileExists ? kExists : 0) | (d.damaged ? kDamaged : 0) |
                                 (d.hasDemand ? kHasDemand : 0) | (d.newestReading ? kHasNewest : 0) |
                                 (d.reportEntered ? kReportEntered : 0));
  if (d.hasDemand) {
    const std::optional<uint16_t> peak = halfHourOf(d.peakTime, month);
    if (!peak) return std::nullopt;
    e.peakHalfHour = *peak;
  } else if (!(d.peakTime == DateTime())) {
    return std::nullopt;
  }
  if (d.newestReading) {
    const std::optional<uint16_t> newest = halfHourOf(*d.newestReading, month);
    if (!newest) return std::nullopt;
    e.newestHalfHour = *newest;
  }
  return e;
}

MonthDigest digestOfEntry(const StoredEntry& e, const DateTime& month) {
  MonthDigest d;
  d.month = month;
  d.fileExists = (e.flags & kExists) != 0;
  d.damaged = (e.flags & kDamaged) != 0;
  d.hasDemand = (e.flags & kHasDemand) != 0;
  d.peakKw = e.peakKw;
  if (d.hasDemand) d.peakTime = timeOfHalfHour(e.peakHalfHour, e.month, month);
  d.lowestDailyMaxKw = e.lowestDailyMaxKw;
  d.energyKwh = e.energyKwh;
  d.readingCount = e.readingCount;
  if (e.flags & kHasNewest) d.newestReading = timeOfHalfHour(e.newestHalfHour, e.month, month);
  d.reportEntered = (e.flags & kReportEntered) != 0;
  d.reportContractKw = e.reportContractKw;
  return d;
}

// A checksum that finds a damaged or half-written cache; 8 bytes at a time.
class Checksum {
 public:
  void add(const void* data, std::size_t bytes) {
    const char* at = static_cast<const char*>(data);
    for (std::size_t i = 0; i + 8 <= bytes; i += 8) {
      uint64_t word = 0;
      std::memcpy(&word, at + i, 8);
      value_ = (std::rotl(value_, 5) ^ word) * 0x9e3779b97f4a7c15ULL;
    }
    if (bytes % 8 != 0) {
      uint64_t word = 0;
      std::memcpy(&word, at + bytes - bytes % 8, bytes % 8);
      value_ = (std::rotl(value_, 5) ^ word) * 0x9e3779b97f4a7c15ULL;
    }
  }
  uint64_t value() const { return mixStamp(value_, 0); }

 private:
  uint64_t value_ = 0x243f6a8885a308d3ULL;
};

std::size_t paddedTo8(std::size_t bytes) { return (bytes + 7) / 8 * 8; }

uint64_t textHash(const std::string& text) {
  uint64_t hash = 0xcbf29ce484222325ULL;  // FNV-1a
  for (unsigned char c : text) hash = (hash ^ c) * 0x100000001b3ULL;
  return hash;
}

std::string absoluteRootText(const std::filesystem::path& root) {
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(root, ec);
  if (ec) absolute = root;
  std::string text = pathText(absolute.lexically_normal());
  while (text.size() > 1 && (text.back() == '/' || text.back() == '\\')) text.pop_back();
  return text;
}

template <typename T>
bool readInto(std::istream& in, std::vector<T>& items, std::size_t count, Checksum& checksum) {
  items.resize(count);
  const std::size_t bytes = count * sizeof(T);
  if (!in.read(reinterpret_cast<char*>(items.data()), static_cast<std::streamsize>(bytes))) return false;
  checksum.add(items.data(), bytes);
  return true;
}

}  // namespace

std::filesystem::path digestCacheFile(const std::filesystem::path& root) {
  return userCacheFolder() / "Pelnor" /
         formatText("digests-%016llx.bin", static_cast<unsigned long long>(textHash(absoluteRootText(root))));
}

struct MonthDigestCache::State {
  // A device as the cache knows it: its folder and the months it holds a file for.
  struct Device {
    int32_t id = 0;
    uint64_t folderStamp = 0;
    uint32_t monthsAt = 0;  // in months
    uint32_t monthCount = 0;
    uint32_t entriesAt = 0;  // its entries in the file, in entries
    uint32_t entriesCount = 0;
    bool checked = false;  // its folder was looked at in this run
  };

  // Entries read from the file at a time (64 KB).
  static constexpr uint32_t kWindowEntries = 1024;

  std::filesystem::path root;
  std::filesystem::path dataFolder;
  std::filesystem::path file;
  std::string rootText;
  MonthDigester digester;
  int64_t now = std::time(nullptr);

  std::vector<Device> devices;  // those loaded, by ID, then those added in this run
  std::size_t loadedDevices = 0;
  std::unordered_map<int32_t, uint32_t> addedDevices;  // ID to place
  std::vector<int32_t> months;
  MonthMemo memo;

  // The entries stay in the file, at 64 bytes a device month the most of it: a device's are
  // read when it is asked for, with those of the devices after it (the overview asks in ID
  // order). The header tells the file loaded from one saved over it since.
  FileHeader loadedHeader{};
  uint64_t entriesOffset = 0;
  uint32_t loadedEntries = 0;
  bool fileReplaced = false;  // its entries are not read any more
  std::vector<StoredEntry> window;
  uint32_t windowAt = 0;
  std::unordered_map<uint64_t, StoredEntry>
      changedEntries;  // added, replaced or forgotten (kGone) in this run
  bool changed = false;
  Counts counts;

  // The data folder, held open so that a device's folder is found from it (one path step);
  // and the device folder last looked at, kept open for its month files.
  std::unique_ptr<FolderLook> dataLook;
  std::unique_ptr<FolderLook> look;
  int32_t lookDevice = DeviceRecord::kNoDevice;

  // The identities looked up ahead for the devices expected next (expect), and the one of
  // them the rows have come to.
  std::unique_ptr<IdentityLookahead> lookahead;
  std::size_t lookCursor = 0;
  std::size_t lookedPlace = SIZE_MAX;
  IdentityLookahead::Look looked;

  State(std::filesystem::path rootFolder, const DeviceDefaults& defaults, std::filesystem::path cacheFile)
      : root(std::move(rootFolder)),
        dataFolder(DataLocation(root).dataFolder()),
        file(std::move(cacheFile)),
        rootText(absoluteRootText(root)),
        digester(defaults),
        dataLook(std::make_unique<FolderLook>(dataFolder)) {
    if (!load()) {
      devices.clear();
      months.clear();
      loadedDevices = 0;
      loadedEntries = 0;
    }
  }

  bool load() {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0);
    FileHeader header{};
    if (size < static_cast<std::streamoff>(sizeof header) ||
        !in.read(reinterpret_cast<char*>(&header), sizeof header))
      return false;
    if (std::memcmp(header.signature, kSignature, sizeof kSignature) != 0 || header.version != kVersion)
      return false;
    const uint64_t offset = sizeof header + paddedTo8(header.rootBytes) +
                            uint64_t{header.deviceCount} * sizeof(StoredDevice) +
                            paddedTo8(uint64_t{header.monthCount} * sizeof(int32_t));
    if (offset + uint64_t{header.entryCount} * sizeof(StoredEntry) != static_cast<uint64_t>(size))
      return false;  // cut short, or more than it says

    Checksum checksum;
    std::vector<char> rootBytes;
    std::vector<StoredDevice> stored;
    if (!readInto(in, rootBytes, paddedTo8(header.rootBytes), checksum) ||
        std::string(rootBytes.data(), header.rootBytes) != rootText)
      return false;  // another root whose path has the same hash
    if (!readInto(in, stored, header.deviceCount, checksum)) return false;
    if (!readInto(in, months, paddedTo8(header.monthCount * sizeof(int32_t)) / sizeof(int32_t), checksum))
      return false;
    months.resize(header.monthCount);

    // Checked for order, so that every lookup can search.
    devices.reserve(stored.size());
    uint32_t monthsAt = 0;
    for (const StoredDevice& s : stored) {
      if ((!devices.empty() && devices.back().id >= s.deviceId) || s.monthCount > months.size() - monthsAt)
        return false;
      devices.push_back(Device{s.deviceId, s.folderStamp, monthsAt, s.monthCount, 0, 0, false});
      if (!std::is_sorted(months.begin() + monthsAt, months.begin() + monthsAt + s.monthCount)) return false;
      monthsAt += s.monthCount;
    }
    if (monthsAt != months.size()) return false;

    // The entries are checked and indexed a window at a time, and not kept.
    EntryIndexer indexer(devices);
    for (uint32_t at = 0; at < header.entryCount; at += static_cast<uint32_t>(window.size())) {
      if (!readInto(in, window, std::min(kWindowEntries, header.entryCount - at), checksum)) return false;
      if (!indexer.add(window, at)) return false;
    }
    window.clear();
    if (checksum.value() != header.checksum) return false;
    loadedHeader = header;
    entriesOffset = offset;
    loadedEntries = header.entryCount;
    loadedDevices = devices.size();
    return true;
  }

  // Finds each device's stretch of entries (its ID and the entries' both in order).
  class EntryIndexer {
   public:
    explicit EntryIndexer(std::vector<Device>& devices) : devices_(devices) {}
    // False when an entry is out of order or of a device the file does not list.
    bool add(const std::vector<StoredEntry>& entries, uint32_t at) {
      for (std::size_t i = 0; i < entries.size(); ++i) {
        const StoredEntry& e = entries[i];
        if ((any_ && previous_ >= e.key()) || (e.flags & kGone)) return false;
        if (e.month < 100 * 12 || e.month >= 10000 * 12) return false;
        any_ = true;
        previous_ = e.key();
        while (device_ < devices_.size() && devices_[device_].id < e.deviceId) ++device_;
        if (device_ == devices_.size() || devices_[device_].id != e.deviceId) return false;
        Device& d = devices_[device_];
        if (d.entriesCount++ == 0) d.entriesAt = at + static_cast<uint32_t>(i);
      }
      return true;
    }

   private:
    std::vector<Device>& devices_;
    std::size_t device_ = 0;
    uint64_t previous_ = 0;
    bool any_ = false;
  };

  // Entries of the loaded file read again; false (and the file's entries not used any more)
  // when another run has saved over it since.
  bool readLoaded(uint32_t at, uint32_t count, std::vector<StoredEntry>& into) {
    into.clear();
    if (fileReplaced) return false;
    std::ifstream in(file, std::ios::binary);
    FileHeader header{};
    into.resize(count);
    if (in.read(reinterpret_cast<char*>(&header), sizeof header) &&
        std::memcmp(&header, &loadedHeader, sizeof header) == 0 &&
        in.seekg(static_cast<std::streamoff>(entriesOffset + uint64_t{at} * sizeof(StoredEntry))) &&
        in.read(reinterpret_cast<char*>(into.data()),
                static_cast<std::streamsize>(count * sizeof(StoredEntry))))
      return true;
    into.clear();
    fileReplaced = true;
    return false;
  }

  Device& device(int32_t id) {
    // A device's months are asked for one after another: the last one found comes first.
    if (lastDevice < devices.size() && devices[lastDevice].id == id) return devices[lastDevice];
    Device& found = findDevice(id);
    lastDevice = static_cast<std::size_t>(&found - devices.data());
    return found;
  }
  std::size_t lastDevice = 0;

  Device& findDevice(int32_t id) {
    auto loaded =
        std::lower_bound(devices.begin(), devices.begin() + static_cast<std::ptrdiff_t>(loadedDevices), id,
                         [](const Device& d, int32_t value) { return d.id < value; });
    if (loaded != devices.begin() + static_cast<std::ptrdiff_t>(loadedDevices) && loaded->id == id)
      return *loaded;
    auto [place, added] = addedDevices.try_emplace(id, static_cast<uint32_t>(devices.size()));
    if (added) devices.push_back(Device{id, 0, 0, 0, 0, 0, false});
    return devices[place->second];
  }

  std::optional<StoredEntry> findLoaded(const Device& d, int32_t month) {
    if (d.entriesCount == 0) return std::nullopt;
    if (d.entriesAt < windowAt || d.entriesAt + d.entriesCount > windowAt + window.size()) {
      windowAt = d.entriesAt;
      if (!readLoaded(windowAt, std::min(loadedEntries - windowAt, std::max(kWindowEntries, d.entriesCount)),
                      window))
        return std::nullopt;
    }
    const uint64_t key = StoredEntry::entryKey(d.id, month);
    const auto first = window.begin() + (d.entriesAt - windowAt);
    const auto last = first + d.entriesCount;
    const auto found = std::lower_bound(first, last, key,
                                        [](const StoredEntry& e, uint64_t value) { return e.key() < value; });
    if (found == last || found->key() != key) return std::nullopt;
    return *found;
  }

  std::optional<StoredEntry> findEntry(const Device& d, int32_t month) {
    if (!changedEntries.empty()) {
      const auto found = changedEntries.find(StoredEntry::entryKey(d.id, month));
      if (found != changedEntries.end()) return found->second;
    }
    return findLoaded(d, month);
  }

  void keepEntry(const StoredEntry& entry) {
    changedEntries[entry.key()] = entry;
    changed = true;
  }

  void forgetEntry(const Device& d, int32_t month) {
    std::optional<StoredEntry> present = findEntry(d, month);
    if (!present || (present->flags & kGone)) return;
    present->flags |= kGone;
    changedEntries[present->key()] = *present;
    changed = true;
  }

  FolderLook& lookAt(int32_t id) {
    if (!look || lookDevice != id) {
      look.reset();  // one folder open at a time
      look = std::make_unique<FolderLook>(*dataLook, deviceFolderName(id));
      lookDevice = id;
    }
    return *look;
  }
  std::filesystem::path folderPath(int32_t id) const { return dataFolder / deviceFolderName(id); }

  void expect(std::span<const DeviceRecord> expected, const DateTime& firstMonth, int monthCount) {
    lookahead.reset();
    lookCursor = 0;
    lookedPlace = SIZE_MAX;
    std::vector<IdentityLookahead::Request> requests;
    requests.reserve(expected.size());
    bool anyFolder = false;
    for (const DeviceRecord& d : expected) {
      const bool folder = !device(d.deviceId).checked;
      requests.push_back({d.deviceId, folder});
      anyFolder = anyFolder || folder;
    }
    const int count = std::clamp(monthCount, 0, IdentityLookahead::kMaxMonths);
    if (requests.empty() || (!anyFolder && count == 0)) return;
    const IdentityLookahead::Months months{count > 0 ? memo.numberOf(firstMonth) : 0, count};
    lookahead = std::make_unique<IdentityLookahead>(dataFolder, std::move(requests), months);
  }

  // What the lookahead found for the device, when it is the one the rows have come to (or
  // the next); nothing when it is not.
  const IdentityLookahead::Look* lookedAhead(int32_t id) {
    if (!lookahead) return nullptr;
    const std::vector<IdentityLookahead::Request>& requests = lookahead->requests();
    if (lookCursor < requests.size() && requests[lookCursor].deviceId != id &&
        lookCursor + 1 < requests.size() && requests[lookCursor + 1].deviceId == id)
      ++lookCursor;
    if (lookCursor >= requests.size() || requests[lookCursor].deviceId != id) return nullptr;
    if (lookedPlace != lookCursor) {
      looked = lookahead->at(lookCursor);
      lookedPlace = lookCursor;
    }
    return &looked;
  }

  // The device folder's identity as the lookahead found it; false when it did not look.
  bool folderAhead(int32_t id, std::optional<FileIdentity>& identity) {
    const IdentityLookahead::Look* ahead = lookedAhead(id);
    if (!ahead || !lookahead->requests()[lookCursor].folder) return false;
    identity = ahead->folder;
    return true;
  }
  // The same for one of its month files.
  bool monthAhead(int32_t id, int32_t month, std::optional<FileIdentity>& identity) {
    const IdentityLookahead::Look* ahead = lookedAhead(id);
    if (!ahead) return false;
    const int place = month - lookahead->months().firstMonth;
    if (place < 0 || place >= lookahead->months().count) return false;
    identity = ahead->months[static_cast<std::size_t>(place)];
    return true;
  }

  bool racy(const FileIdentity& identity) const { return identity.modifiedSeconds >= now - kRacySeconds; }

  // The device's entry, its folder looked at once in this run: when the folder is not the
  // one the cache knows, it is listed again and the months no longer there forgotten.
  Device& checkedDevice(int32_t id) {
    Device& d = device(id);
    if (d.checked) return d;
    d.checked = true;
    // Looked at without opening it: the overview asks for every device's months before it
    // reads any month.
    std::optional<FileIdentity> folder;
    if (!folderAhead(id, folder) || !folder) folder = dataLook->folderEntry(deviceFolderName(id));
    if (!folder) {  // perhaps the data folder was made, or made anew, since it was opened
      dataLook = std::make_unique<FolderLook>(dataFolder);
      folder = dataLook->folderEntry(deviceFolderName(id));
    }
    const uint64_t stamp = folder && !racy(*folder) ? std::max<uint64_t>(folder->stamp, 1) : 0;
    if (stamp != 0 && stamp == d.folderStamp) return d;

    std::vector<int32_t> listed;
    if (folder) {
      for (const DateTime& m : listStoredMonths(folderPath(id))) listed.push_back(monthNumber(m));
    }
    for (uint32_t i = 0; i < d.monthCount; ++i) {
      const int32_t old = months[d.monthsAt + i];
      if (!std::binary_search(listed.begin(), listed.end(), old)) forgetEntry(d, old);
    }
    if (!std::equal(listed.begin(), listed.end(), months.begin() + d.monthsAt,
                    months.begin() + d.monthsAt + d.monthCount)) {
      d.monthsAt = static_cast<uint32_t>(months.size());
      d.monthCount = static_cast<uint32_t>(listed.size());
      months.insert(months.end(), listed.begin(), listed.end());
    }
    if (d.folderStamp != stamp) changed = true;
    d.folderStamp = stamp;
    return d;
  }

  bool holds(const Device& d, int32_t month) const {
    const auto first = months.begin() + d.monthsAt;
    return std::binary_search(first, first + d.monthCount, month);
  }

  // What else the figures depend on: the settings' pulse constant and ratings, and the
  // device's registered ones. Worked out again only when the device's differ from the last
  // device's (a device's months come one after another, and most devices are rated alike).
  uint64_t inputsStamp(const DeviceRecord& device) {
    const std::array<int32_t, 6> ratings{device.multiplier,       device.primaryVoltage,
                                         device.secondaryVoltage, device.primaryCurrent,
                                         device.secondaryCurrent, device.pulseConstant};
    if (lastInputs && ratings == lastRatings) return *lastInputs;
    const DeviceDefaults& s = digester.defaults();
    uint64_t stamp = 0;
    for (int32_t value : {s.pulseConstant, s.multiplier, s.primaryVoltage, s.secondaryVoltage,
                          s.primaryCurrent, s.secondaryCurrent})
      stamp = mixStamp(stamp, static_cast<uint32_t>(value));
    for (int32_t value : ratings) stamp = mixStamp(stamp, static_cast<uint32_t>(value));
    lastRatings = ratings;
    lastInputs = stamp;
    return stamp;
  }
  std::array<int32_t, 6> lastRatings{};
  std::optional<uint64_t> lastInputs;

  MonthDigest digest(const DeviceRecord& device, const DateTime& date) {
    const int32_t number = memo.numberOf(date);
    const DateTime month = memo.monthOf(number);
    const Device& d = checkedDevice(device.deviceId);
    if (!holds(d, number)) {
      MonthDigest none;
      none.month = month;
      return none;
    }
    const std::string name = monthFileName(number);
    std::optional<FileIdentity> before;
    if (!monthAhead(device.deviceId, number, before)) before = lookAt(device.deviceId).entry(name);
    const uint64_t stamp = before ? mixStamp(before->stamp, inputsStamp(device)) : 0;
    if (before) {
      if (const std::optional<StoredEntry> e = findEntry(d, number);
          e && !(e->flags & kGone) && e->stamp == stamp) {
        ++counts.reused;
        return digestOfEntry(*e, month);
      }
    }
    bool complete = false;
    const MonthDigest read = digester.digest(folderPath(device.deviceId) / name, month, &complete);
    ++counts.read;
    const std::optional<FileIdentity> after = lookAt(device.deviceId).entry(name);
    const std::optional<StoredEntry> entry = entryOf(device.deviceId, month, stamp, read);
    if (before && after && *before == *after && complete && !racy(*before) && entry) {
      keepEntry(*entry);
    } else {
      forgetEntry(d, number);
    }
    return read;
  }

  std::vector<DateTime> storedMonths(const DeviceRecord& device) {
    const Device& d = checkedDevice(device.deviceId);
    std::vector<DateTime> stored;
    stored.reserve(d.monthCount);
    for (uint32_t i = 0; i < d.monthCount; ++i) stored.push_back(memo.monthOf(months[d.monthsAt + i]));
    return stored;
  }

  bool save() {
    if (!changed) return true;
    std::vector<Device> sorted = devices;
    std::sort(sorted.begin(), sorted.end(), [](const Device& a, const Device& b) { return a.id < b.id; });
    std::vector<StoredDevice> storedDevices;
    std::vector<int32_t> storedMonths;
    storedDevices.reserve(sorted.size());
    for (Device& d : sorted) {
      storedDevices.push_back(StoredDevice{d.id, d.monthCount, d.folderStamp});
      const auto first = months.begin() + d.monthsAt;
      d.monthsAt = static_cast<uint32_t>(storedMonths.size());
      d.entriesAt = d.entriesCount = 0;
      storedMonths.insert(storedMonths.end(), first, first + d.monthCount);
    }
    // The loaded entries with this run's changes; a file saved over meanwhile gives none.
    std::vector<StoredEntry> entries;
    readLoaded(0, loadedEntries, entries);
    const auto byKey = [](const StoredEntry& a, const StoredEntry& b) { return a.key() < b.key(); };
    const std::size_t loaded = entries.size();
    for (const auto& [key, entry] : changedEntries) {
      const auto end = entries.begin() + static_cast<std::ptrdiff_t>(loaded);
      const auto at = std::lower_bound(entries.begin(), end, entry, byKey);
      if (at != end && at->key() == key) {
        *at = entry;
      } else {
        entries.push_back(entry);
      }
    }
    std::sort(entries.begin(), entries.end(), byKey);
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [](const StoredEntry& e) { return (e.flags & kGone) != 0; }),
                  entries.end());

    FileHeader header{};
    std::memcpy(header.signature, kSignature, sizeof kSignature);
    header.version = kVersion;
    header.rootBytes = static_cast<uint32_t>(rootText.size());
    header.deviceCount = static_cast<uint32_t>(storedDevices.size());
    header.monthCount = static_cast<uint32_t>(storedMonths.size());
    header.entryCount = static_cast<uint32_t>(entries.size());
    std::string rootBytes = rootText;
    rootBytes.resize(paddedTo8(rootBytes.size()), '\0');
    std::vector<int32_t> monthBytes = storedMonths;
    monthBytes.resize(paddedTo8(monthBytes.size() * sizeof(int32_t)) / sizeof(int32_t), 0);
    Checksum checksum;
    checksum.add(rootBytes.data(), rootBytes.size());
    checksum.add(storedDevices.data(), storedDevices.size() * sizeof(StoredDevice));
    checksum.add(monthBytes.data(), monthBytes.size() * sizeof(int32_t));
    checksum.add(entries.data(), entries.size() * sizeof(StoredEntry));
    header.checksum = checksum.value();

    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::filesystem::path temporary = file;
    temporary += formatText(".%08x.tmp", static_cast<unsigned>(std::random_device{}()));
    {
      std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(&header), sizeof header);
      out.write(rootBytes.data(), static_cast<std::streamsize>(rootBytes.size()));
      out.write(reinterpret_cast<const char*>(storedDevices.data()),
                static_cast<std::streamsize>(storedDevices.size() * sizeof(StoredDevice)));
      out.write(reinterpret_cast<const char*>(monthBytes.data()),
                static_cast<std::streamsize>(monthBytes.size() * sizeof(int32_t)));
      out.write(reinterpret_cast<const char*>(entries.data()),
                static_cast<std::streamsize>(entries.size() * sizeof(StoredEntry)));
      out.close();
      if (!out) {
        std::filesystem::remove(temporary, ec);
        return false;
      }
    }
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
      std::filesystem::remove(temporary, ec);
      return false;
    }
    // What is written is what the cache holds from now on.
    EntryIndexer indexer(sorted);
    indexer.add(entries, 0);
    devices = std::move(sorted);
    loadedDevices = devices.size();
    addedDevices.clear();
    months = std::move(storedMonths);
    loadedHeader = header;
    entriesOffset = sizeof header + rootBytes.size() + storedDevices.size() * sizeof(StoredDevice) +
                    monthBytes.size() * sizeof(int32_t);
    loadedEntries = header.entryCount;
    fileReplaced = false;
    window.clear();
    windowAt = 0;
    changedEntries.clear();
    changed = false;
    return true;
  }
};

MonthDigestCache::MonthDigestCache(std::filesystem::path root, const DeviceDefaults& defaults)
    : MonthDigestCache(root, defaults, digestCacheFile(root)) {}

MonthDigestCache::MonthDigestCache(std::filesystem::path root, const DeviceDefaults& defaults,
                                   std::filesystem::path cacheFile)
    : state_(std::make_unique<State>(std::move(root), defaults, std::move(cacheFile))) {}

MonthDigestCache::~MonthDigestCache() = default;

MonthDigest MonthDigestCache::digest(const DeviceRecord& device, const DateTime& month) {
  return state_->digest(device, month);
}

std::vector<DateTime> MonthDigestCache::storedMonths(const DeviceRecord& device) {
  return state_->storedMonths(device);
}

bool MonthDigestCache::save() { return state_->save(); }

void MonthDigestCache::expect(std::span<const DeviceRecord> devices, const DateTime& firstMonth,
                              int monthCount) {
  state_->expect(devices, firstMonth, monthCount);
}

MonthDigestCache::Counts MonthDigestCache::counts() const { return state_->counts; }

}  // namespace pelnor

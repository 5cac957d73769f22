/*
 * Reads, writes and edits the device master: read and serialize turn file bytes into this registry
 * and back, and loadFile records a baseline made of the serialized registry plus a stamp of the
 * file's size, write time and byte hash. saveChanges writes only when serialize() differs from
 * that baseline. saveUnderLock merges instead of overwriting when the file's stamp no longer
 * matches: the baseline bytes rebuild the registry as it was last read, and that common ancestor
 * is merged with this registry and the file as it is now. Devices sit in one shared vector sorted
 * by ID, which is copied before the first change while a snapshot or copy shares it.
 */
#include "data/device_registry.h"

#include <algorithm>
#include <stdexcept>

#include "data/data_locks.h"
#include "data/device_merge.h"
#include "data/month_file.h"
#include "data/save_leftovers.h"
#include "data/system.h"
#include "data/text.h"

namespace pelnor {

namespace {

// Where load and save failures are said to come from.
constexpr const char* kModule = ".\\PelnorDoc";
// Passed with kModule to reportCurrentException for every load and save failure in this file.
constexpr int kModuleLine = 132;

std::filesystem::path masterPath(const std::filesystem::path& root) { return root / kMasterFileName; }

constexpr const char* kOpenFailure = "ファイルを開くことが出来ません";
constexpr const char* kDamagedCopyFailed = "壊れた機器マスタの控えを作れないため、保存を中止しました";
constexpr const char* kDamagedCopyKept = "壊れた機器マスタの控えを保存しました:";

CTryErr cannotOpen(const std::filesystem::path& path) {
  return CTryErr(formatText("%s\n%s", kOpenFailure, pathText(path).c_str()));
}

}  // namespace

void DeviceRegistry::read(ArchiveReader& in) {
  int32_t version = in.readInt32();
  loadedVersion_ = version;
  // The settings take exactly kStoredCount 32-bit values in the stream and are parsed from their
  // own reader; serialize writes them through a separate writer in the same way.
  std::string_view block = in.readRaw(sizeof(int32_t) * CommSettings::kStoredCount);
  ArchiveReader settings(block);
  CommSettings::Stored stored{};
  for (int32_t& value : stored) value = settings.readInt32();
  commSettings = CommSettings::fromStored(stored);
  // Files older than kReportVersion hold no report, so the report this registry already has stays.
  if (version >= kReportVersion) report = readReportInfo(in);
  // Record by record: a damaged file keeps the devices read before the damage.
  uint32_t count = in.readCount();
  std::vector<DeviceRecord> records;
  records.reserve(in.reserveFor(count, minDeviceRecordBytes(version)));
  try {
    for (uint32_t i = 0; i < count; ++i) records.push_back(readDeviceRecord(in, version, defaults_));
  } catch (...) {
    putAll(std::move(records));
    throw;
  }
  putAll(std::move(records));
}

void DeviceRegistry::putAll(std::vector<DeviceRecord> records) {
  // Sorted once, not inserted one by one: a file in descending order would move every
  // record for every record. Of equal IDs the last in the file wins, as with put. A file
  // this program saved is in ID order already: sorting it would only move every record.
  const auto byId = [](const DeviceRecord& a, const DeviceRecord& b) { return a.deviceId < b.deviceId; };
  // True for any neighbour pair that is not strictly ascending, so equal IDs also trigger the
  // stable sort, which keeps equal IDs in file order: IDs 3, 5a, 5b stay as they are.
  const auto notAfter = [](const DeviceRecord& a, const DeviceRecord& b) { return a.deviceId >= b.deviceId; };
  if (std::adjacent_find(records.begin(), records.end(), notAfter) != records.end())
    std::stable_sort(records.begin(), records.end(), byId);
  // Unique over the reversed range keeps the first of each run seen from the end, which is the
  // last in file order, packed toward the end; 3, 5a, 5b leaves 3, 5b after the erase.
  auto last = std::unique(records.rbegin(), records.rend(), [](const DeviceRecord& a, const DeviceRecord& b) {
    return a.deviceId == b.deviceId;
  });
  records.erase(records.begin(), last.base());
  // An empty registry takes the vector whole; otherwise each record goes through put, replacing a
  // device of the same ID and keeping all others.
  if (devices_->empty()) {
    devices_ = std::make_shared<std::vector<DeviceRecord>>(std::move(records));
    return;
  }
  for (DeviceRecord& record : records) put(record);
}

std::string DeviceRegistry::serialize() const {
  ArchiveWriter out;
  out.writeInt32(kCurrentFileVersion);
  ArchiveWriter settings;
  for (int32_t value : commSettings.stored()) settings.writeInt32(value);
  out.writeRaw(settings.bytes());
  writeReportInfo(out, report);
  out.writeCount(static_cast<uint32_t>(devices_->size()));
  for (const DeviceRecord& d : *devices_) writeDeviceRecord(out, d);
  return out.bytes();
}

bool DeviceRegistry::load(const std::filesystem::path& root, const StorageContext& context) {
  return loadFile(masterPath(root), context);
}

bool DeviceRegistry::save(const std::filesystem::path& root, const StorageContext& context) {
  return saveChanges(masterPath(root), context);
}

bool DeviceRegistry::saveOrReload(const std::filesystem::path& root, const StorageContext& context) {
  if (save(root, context)) return true;
  load(root, context);
  return false;
}

// The write time is taken from the path after the bytes were read and is 0 when it cannot be
// queried; all three fields must match for a stamp to be equal.
DeviceRegistry::FileStamp DeviceRegistry::stampOf(const std::filesystem::path& path, std::string_view bytes) {
  std::error_code ec;
  const auto modified = std::filesystem::last_write_time(path, ec);
  return FileStamp{static_cast<int64_t>(bytes.size()),
                   ec ? 0 : static_cast<int64_t>(modified.time_since_epoch().count()),
                   std::hash<std::string_view>{}(bytes)};
}

bool DeviceRegistry::loadFile(const std::filesystem::path& path, const StorageContext& context) {
  // The report is not cleared here; reset keeps it.
  reset();
  loadedVersion_ = kCurrentFileVersion;
  baseline_.file.reset();
  bool ok = true;
  std::error_code ec;
  if (std::filesystem::is_regular_file(path, ec)) {
    // A present file first gets a stamp of size -1; if opening or reading fails it keeps that
    // stamp, which no readable file matches, so the next save merges with whatever the file then
    // holds.
    baseline_.file = FileStamp{};  // there, but not (yet) read
    try {
      UniqueFd file;
      if (openWithRetry(file, path, OpenMode::Read, context.retry.masterFileLimitMs, context.reporter,
                        context.retry.intervalMs, context.abandon) != kOpenOk) {
        throw cannotOpen(path);
      }
      std::string bytes = readAll(file.get());
      baseline_.file = stampOf(path, bytes);
      ArchiveReader in(bytes);
      read(in);
    } catch (...) {
      reportCurrentException(context.reporter, kModule, kModuleLine);
      ok = false;
    }
  }
  // Serialized even after a failure, so the baseline is what the registry really holds; a file of
  // an older version that is loaded and left unchanged also compares equal at save, since both
  // sides are written at the current version.
  baseline_.state = serialize();
  return ok;
}

bool DeviceRegistry::saveChanges(const std::filesystem::path& path, const StorageContext& context) {
  if (serialize() == baseline_.state) return true;  // nothing of ours to write
  // The user is asked with the master let go, so that no other program waits for the
  // answer; a question answered before is not asked again when the file moved meanwhile.
  Answers answers;
  // Each pass takes the lock, and either writes, fails, or collects unanswered questions and
  // returns without writing; answers build up across passes, so a question that comes up again
  // after the file changed is answered from the map.
  for (;;) {
    std::vector<std::string> questions;
    if (!saveUnderLock(path, context, answers, questions)) return false;
    if (questions.empty()) return true;
    for (const std::string& question : questions) {
      context.reporter.beep();
      answers.emplace(question, context.reporter.askWhichToKeep(question));
    }
  }
}

bool DeviceRegistry::saveUnderLock(const std::filesystem::path& path, const StorageContext& context,
                                   const Answers& answers, std::vector<std::string>& questions) {
  FileLock lock;
  if (!lockMasterFile(lock, path, context)) return false;
  // Leftovers are removed only once the lock is held.
  removeSaveLeftovers(path.parent_path());  // no other save of the master is under way
  try {
    UniqueFd file;
    if (openWithRetry(file, path, OpenMode::Write, context.retry.masterFileLimitMs, context.reporter,
                      context.retry.intervalMs, context.abandon) != kOpenOk) {
      throw cannotOpen(path);
    }
    // The file as it is now; a missing one leaves the file descriptor invalid.
    DeviceRegistry onDisk(defaults_);
    std::optional<FileStamp> now;
    bool damaged = false;
    std::string stored;
    // A missing file leaves now empty, which equals the baseline of a registry loaded when there
    // was no file.
    if (file.valid()) {
      stored = readAll(file.get());
      now = stampOf(path, stored);
      try {
        ArchiveReader in(stored);
        onDisk.read(in);
      } catch (const ArchiveError&) {
        damaged = true;  // the devices before the damage are kept
      }
    }
    DeviceRegistry merged = *this;
    // For example, loaded with no file there (an empty stamp) and finding one now, the stamps
    // differ and the changes are merged into it.
    if (damaged || now != baseline_.file) {
      // Another program saved it since we read it: our changes go into its version.
      DeviceRegistry before(defaults_);
      // The baseline bytes give the registry as it was last read or saved, the common ancestor of
      // this registry and the file on disk.
      ArchiveReader in(baseline_.state);
      before.read(in);
      merged = mergeRegistries(before, *this, onDisk, [&](const std::string& question) {
        if (auto answer = answers.find(question); answer != answers.end()) return answer->second;
        questions.push_back(question);
        return Reporter::Keep::Theirs;  // for now; nothing is written before the answer
      });
      // Leaving here ends the lock's scope before anything is written; saveChanges asks the
      // questions and tries again.
      if (!questions.empty()) return true;
    }
    // The unreadable file is copied aside before it is overwritten; when the copy cannot be made
    // nothing is written.
    if (damaged && !keepDamaged(path, stored, context)) return false;
    const std::string bytes = merged.serialize();
    saveFileContents(path, file, bytes, context.syncToDisk, kOpenFailure);
    // This registry becomes what was written, and the new baseline stamp is taken after writing,
    // so a later save merges only if another program writes in between.
    devices_ = merged.devices_;
    commSettings = merged.commSettings;
    report = merged.report;
    loadedVersion_ = kCurrentFileVersion;
    baseline_ = Baseline{bytes, stampOf(path, bytes)};
    return true;
  } catch (...) {
    reportCurrentException(context.reporter, kModule, kModuleLine);
    return false;
  }
}

bool DeviceRegistry::keepDamaged(const std::filesystem::path& path, std::string_view bytes,
                                 const StorageContext& context) {
  // An empty path means the copy could not be made.
  const std::filesystem::path copy = keepDamagedCopy(path, bytes);
  if (copy.empty()) {
    context.reporter.info(formatText("%s\n%s", kDamagedCopyFailed, pathText(path).c_str()));
    return false;
  }
  if (context.log)
    context.log(formatText("%s %s -> %s", kDamagedCopyKept, pathText(path).c_str(), pathText(copy).c_str()));
  return true;
}

// Neither the baseline nor this registry changes, so a later saveChanges still compares against
// the last load or save.
bool DeviceRegistry::saveFile(const std::filesystem::path& path, const StorageContext& context) const {
  try {
    UniqueFd lock;
    if (openWithRetry(lock, path, OpenMode::Write, context.retry.masterFileLimitMs, context.reporter,
                      context.retry.intervalMs, context.abandon) != kOpenOk) {
      throw cannotOpen(path);
    }
    saveFileContents(path, lock, serialize(), context.syncToDisk, kOpenFailure);
    return true;
  } catch (...) {
    reportCurrentException(context.reporter, kModule, kModuleLine);
    return false;
  }
}

void DeviceRegistry::reset() {
  devices_ = std::make_shared<std::vector<DeviceRecord>>();
  commSettings = kDefaultCommSettings;
}

const DeviceRecord& DeviceRegistry::deviceAt(int position) const {
  if (position < 0 || position >= count()) throw std::invalid_argument("device position out of range");
  return (*devices_)[static_cast<std::size_t>(position)];
}

std::vector<DeviceRecord>::const_iterator DeviceRegistry::lowerBound(int32_t deviceId) const {
  return std::lower_bound(devices_->cbegin(), devices_->cend(), deviceId,
                          [](const DeviceRecord& d, int32_t id) { return d.deviceId < id; });
}

// A count above one means a snapshot or a registry copy shares the vector; copying it leaves
// theirs as it was.
std::vector<DeviceRecord>& DeviceRegistry::ownDevices() {
  // New sharers come only through this registry, so a count of one stays one meanwhile.
  if (devices_.use_count() > 1) devices_ = std::make_shared<std::vector<DeviceRecord>>(*devices_);
  return *devices_;
}

bool DeviceRegistry::find(int32_t deviceId, DeviceRecord& out) const {
  int position = positionOf(deviceId);
  if (position < 0) {
    out = DeviceRecord::makeNew(defaults_);
    return false;
  }
  out = (*devices_)[static_cast<std::size_t>(position)];
  return true;
}

int DeviceRegistry::positionOf(int32_t deviceId) const {
  auto it = lowerBound(deviceId);
  if (it == devices_->cend() || it->deviceId != deviceId) return -1;
  return static_cast<int>(it - devices_->cbegin());
}

// Inserting at the lower bound keeps the vector sorted by ID; the returned position is where the
// record now sits, whether it was replaced or inserted.
int DeviceRegistry::put(const DeviceRecord& record) {
  std::vector<DeviceRecord>& devices = ownDevices();
  auto it = lowerBound(record.deviceId);
  auto position = it - devices.cbegin();
  if (it != devices.cend() && it->deviceId == record.deviceId) {
    devices[static_cast<std::size_t>(position)] = record;
  } else {
    devices.insert(it, record);
  }
  return static_cast<int>(position);
}

void DeviceRegistry::removeAt(int position) {
  if (position < 0 || position >= count()) throw std::invalid_argument("device position out of range");
  std::vector<DeviceRecord>& devices = ownDevices();
  devices.erase(devices.begin() + position);
}

}  // namespace pelnor

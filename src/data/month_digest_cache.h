// Month digests kept between runs, in one file per data root in the user's cache folder
// (never in the data root). A digest is taken from the cache only while its month file and
// the device's folder are the very ones it was made from (file_identity.h) and the figures
// it was aggregated with (the pulse constant and ratings of the settings, the device's
// registered ratings) are the same; anything else is read from the file again. A missing,
// stale or damaged cache file is an empty cache: it costs time, never a wrong figure.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "data/month_digest.h"

namespace pelnor {

class MonthDigestCache : public MonthDigestSource {
 public:
  // The cache of root in its file under the user's cache folder (digestCacheFile).
  MonthDigestCache(std::filesystem::path root, const DeviceDefaults& defaults);
  // The same kept in cacheFile.
  MonthDigestCache(std::filesystem::path root, const DeviceDefaults& defaults, std::filesystem::path cacheFile);
  ~MonthDigestCache() override;
  MonthDigestCache(const MonthDigestCache&) = delete;
  MonthDigestCache& operator=(const MonthDigestCache&) = delete;

  MonthDigest digest(const DeviceRecord& device, const DateTime& month) override;
  std::vector<DateTime> storedMonths(const DeviceRecord& device) override;
  // Looks up the identities of the devices' folders and month files on a second thread,
  // ahead of the rows (identity_lookahead.h).
  void expect(std::span<const DeviceRecord> devices, const DateTime& firstMonth, int monthCount) override;

  // Writes the cache file when something changed since it was loaded: a new file beside,
  // renamed over the old one. False when it could not be written; nothing depends on it.
  bool save();

  // How the digests asked for were got since the cache was made.
  struct Counts {
    int64_t read = 0;     // from their month files
    int64_t reused = 0;   // from the cache
  };
  Counts counts() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The cache file of a data root: Pelnor/digests-<hash of the root's absolute path>.bin in
// the user's cache folder.
std::filesystem::path digestCacheFile(const std::filesystem::path& root);

}  // namespace pelnor

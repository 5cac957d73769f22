// The names of the files a batch writes, one per device: the device ID, the customer name
// and the period, so that a folder of them sorts by device and a person finds a customer.
#pragma once

#include <cstdint>
#include <string>

#include "data/period.h"

namespace pelnor {

// "00100_山田工業_2024年04月.pdf" (UTF-8). The customer name keeps only what a file name
// may hold on Windows as on Linux and what cp932 can hold: characters Windows refuses
// (\ / : * ? " < > |), control characters and characters cp932 lacks become "_", blanks at
// either end go, and a long name is cut to kMostNameCharacters. Without a name:
// "00100_2024年04月.pdf".
std::string deviceFileName(int32_t deviceId, const std::string& customerName, const std::string& periodText,
                           const std::string& extension);
inline constexpr std::size_t kMostNameCharacters = 40;

// The period in a file name: "2024年04月" for a month (a year by its last month),
// "2024年04月01日" for a day; a range of several pages "first-last".
std::string periodFileText(Period period, const DateTime& first, const DateTime& last);

}  // namespace pelnor

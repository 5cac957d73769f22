// The serial line settings kept in the device master: six int32 on disk, in the order of
// the fields below. Stop bits, parity and flow control are stored as list positions.
#pragma once

#include <array>
#include <cstdint>

namespace pelnor {

struct CommSettings {
  int32_t port = 1;  // n of COMn
  int32_t baudRate = 38400;
  int32_t dataBits = 8;
  int32_t stopBits = 0;     // 0: 1, 1: 1.5, 2: 2
  int32_t parity = 0;       // 0: none, 1: odd, 2: even, 3: mark
  int32_t flowControl = 1;  // 0: none, 1: hardware (RTS/CTS), 2: Xon/Xoff

  static constexpr std::size_t kStoredCount = 6;
  using Stored = std::array<int32_t, kStoredCount>;

  // The six values in their stored order, and back.
  Stored stored() const { return {port, baudRate, dataBits, stopBits, parity, flowControl}; }
  static CommSettings fromStored(const Stored& v) { return {v[0], v[1], v[2], v[3], v[4], v[5]}; }

  friend bool operator==(const CommSettings&, const CommSettings&) = default;
};

inline constexpr CommSettings kDefaultCommSettings{};

}  // namespace pelnor

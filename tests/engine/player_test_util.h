#pragma once
// Players for tests: an exact rate and channel count, no device involved.

#include <memory>
#include <vector>

#include "engine/sid_player.h"

inline std::unique_ptr<SidPlayer> make_test_player(uint32_t rate = 44100, double seconds = 0.2,
                                                   uint16_t channels = 2, uint8_t sidmodel = 1) {
  return std::make_unique<SidPlayer>(AudioDevice{}, AudioFormat{rate, channels, SampleFormat::F32}, sidmodel,
                                     uint8_t{0}, true, seconds);
}

// The values written to one register, in order.
inline std::vector<uint8_t> writes_to(const std::vector<SidRegisterWrite>& log, uint8_t reg) {
  std::vector<uint8_t> values;
  for (const SidRegisterWrite& w : log) {
    if (w.reg == reg) values.push_back(w.value);
  }
  return values;
}

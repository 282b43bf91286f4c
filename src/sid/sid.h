#pragma once
// SID sound chip (MOS 6581 / MOS 8580) emulator: the whole public interface.
// A chip is a plain value; two chips never share state.

#include <cstdint>
#include <vector>

enum class SidModel : uint8_t { Mos6581, Mos8580 };

// How emulated cycles become output samples.
enum class SidSampling : uint8_t { Fast = 0, Interpolate = 1, Resample = 2, ResampleFast = 3 };

struct SidRegisterWrite {
  uint8_t reg;
  uint8_t value;
  bool operator==(const SidRegisterWrite&) const = default;
};

struct Sid {
  SidModel model = SidModel::Mos8580;
  uint8_t registers[25] = {};
  // Tests attach a log to see every register write in order; null otherwise.
  std::vector<SidRegisterWrite>* write_log = nullptr;

  // Emulation state (stub until the emulator lands): cycle-to-sample pacing.
  double clock_hz = 985248.0;
  double sample_rate_hz = 44100.0;
  double sample_phase = 0.0;
};

struct SidClockResult {
  uint32_t samples;      // samples written to the buffer
  uint32_t cycles_left;  // cycles not run because the buffer filled up
};

Sid sid_new(SidModel model);
void sid_set_sampling(Sid& chip, SidSampling method, double clock_hz, double sample_rate_hz);
void sid_enable_filter(Sid& chip, bool on);
void sid_enable_external_filter(Sid& chip, bool on);
void sid_reset(Sid& chip);
void sid_write(Sid& chip, uint8_t reg, uint8_t value);
// Runs up to `cycles` cycles, writing one sample per output period at
// buffer[0], buffer[interleave], ...; stops early when `capacity` samples
// are written.
SidClockResult sid_clock(Sid& chip, uint32_t cycles, int16_t* buffer, uint32_t capacity, uint32_t interleave);

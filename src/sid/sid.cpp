#include "sid/sid.h"

// Placeholder chip: keeps registers and sample pacing, outputs silence.

Sid sid_new(SidModel model) {
  Sid chip;
  chip.model = model;
  return chip;
}

void sid_set_sampling(Sid& chip, SidSampling, double clock_hz, double sample_rate_hz) {
  chip.clock_hz = clock_hz;
  chip.sample_rate_hz = sample_rate_hz;
  chip.sample_phase = 0.0;
}

void sid_enable_filter(Sid&, bool) {}
void sid_enable_external_filter(Sid&, bool) {}

void sid_reset(Sid& chip) {
  for (auto& r : chip.registers) r = 0;
}

void sid_write(Sid& chip, uint8_t reg, uint8_t value) {
  if (chip.write_log) [[unlikely]]
    chip.write_log->push_back({reg, value});
  if (reg < 25) chip.registers[reg] = value;
}

SidClockResult sid_clock(Sid& chip, uint32_t cycles, int16_t* buffer, uint32_t capacity, uint32_t interleave) {
  const double cycles_per_sample = chip.clock_hz / chip.sample_rate_hz;
  uint32_t n = 0;
  while (cycles > 0) {
    chip.sample_phase += 1.0;
    --cycles;
    if (chip.sample_phase >= cycles_per_sample) {
      chip.sample_phase -= cycles_per_sample;
      buffer[n * interleave] = 0;
      if (++n == capacity) break;
    }
  }
  return {n, cycles};
}

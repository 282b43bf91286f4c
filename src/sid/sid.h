#pragma once
// SID sound chip (MOS 6581 / MOS 8580) emulator: the whole public interface.
// A chip is a plain value; two chips never share state.

#include <cstdint>
#include <vector>

#include "sid/registers.h"

enum class SidModel : uint8_t { Mos6581, Mos8580 };

// How emulated cycles become output samples.
enum class SidSampling : uint8_t { Fast = 0, Interpolate = 1, Resample = 2, ResampleFast = 3 };

struct SidRegisterWrite {
  uint8_t reg;
  uint8_t value;
  bool operator==(const SidRegisterWrite&) const = default;
};

// ---- Chip state. Only the emulator reads and writes these records; they are
// ---- spelled out here because a chip is a plain value.

struct SidCombinedWaves;

// What differs between the two chip models; each model fills it in its own file.
struct SidModelTraits {
  double (*cutoff_hz)(uint32_t cutoff);                    // 11-bit cutoff register -> filter cutoff in Hz
  double (*damping)(uint32_t resonance, uint32_t cutoff);  // 1/Q of the filter
  int32_t wave_zero;                                       // waveform DAC value that gives no voltage
  double voice_dc;           // DC of each voice at the mixer input (voice DAC units), whatever its envelope
  double output_gain;        // output units per voice DAC unit and volume step
  uint32_t dac_hold_cycles;  // how long the waveform DAC keeps a value with no waveform
  // DAC readings of the combined waveforms (shared, never written); null
  // plays them as the plain AND.
  const SidCombinedWaves* combined;
  // A combination with the sawtooth that holds the output's top line low
  // clears the accumulator's bit 23 (the 6581).
  bool saw_line_writes_back;
};

struct SidVoice {
  // Oscillator.
  uint32_t acc = 0;              // 24-bit phase accumulator
  uint32_t acc_mask = 0xFFFFFF;  // 0x7FFFFF while a combination keeps bit 23 clear
  uint32_t freq = 0;             // frequency register
  uint32_t step = 0;             // added per cycle: freq, or 0 while the test bit holds the accumulator
  uint32_t pw = 0;               // 12-bit pulse width; 0 while the test bit forces the pulse high
  uint32_t pw_reg = 0;           // pulse width as written
  uint32_t noise = 0;            // 23-bit noise shift register
  uint32_t noise_out = 0;        // its 12-bit waveform output
  uint32_t wave_out = 0;         // last waveform DAC input (held when no waveform is selected)
  uint32_t tri_mask = 0, saw_mask = 0, pulse_mask = 0, noise_mask = 0;  // 0xFFF when selected
  uint32_t ring_mask = 0;                                               // 0x800000 when ring modulation is on
  uint32_t fold_mask = 0x800000;  // bit 23 where it folds the triangle: 0 while the sawtooth is selected too
  uint32_t sync_mask = 0;         // 0xFFFFFF when hard sync is on
  // DAC readings of a combined waveform by the AND of its parts; null where the AND is the reading.
  const uint16_t* combined = nullptr;
  bool any_wave = false;
  uint8_t wave_kind = 0;  // which run loop computes the waveform (see voice_run.h)
  uint8_t control = 0;
  int64_t hold_left = 0;  // cycles the DAC still holds wave_out with no waveform selected

  // Envelope generator.
  uint32_t rate_counter = 0;  // 15-bit
  uint32_t rate_period = 0;
  uint32_t exp_counter = 0;
  uint32_t exp_period = 1;
  uint32_t level = 0;  // 8-bit envelope counter
  uint32_t sustain_level = 0;
  uint8_t env_state = 2;  // attack, decay/sustain, release
  uint8_t attack = 0, decay = 0, release = 0;
};

struct SidFilterState {
  uint32_t cutoff = 0;     // 11-bit register value
  uint32_t resonance = 0;  // 4-bit
  uint32_t route = 0;      // voice routing bits
  uint32_t mode = 0;       // low/band/high bits
  uint32_t volume = 0;
  bool voice3_off = false;
  // Discretised two-integrator loop (trapezoidal) as a state-space update:
  // next state = m * state + b * in, output = c * state + d * in.
  double m11 = 1, m12 = 0, m21 = 0, m22 = 1, b1 = 0, b2 = 0, c1 = 0, c2 = 0, d = 0;
  uint32_t substeps = 1;
  double ic1 = 0, ic2 = 0;  // integrator states
  double rate_hz = 0;       // rate at which the loop is updated
};

struct SidExternalFilter {
  double lp_coef = 0, hp_coef = 0;  // share of the input per update
  double lp_keep = 1, hp_keep = 1;  // share of the state per update
  double lp = 0, hp = 0;
};

// Two-stage band-limiting resampler: a decimating FIR at the chip clock,
// then a polyphase windowed-sinc FIR to the output rate.
struct SidResampler {
  uint32_t decimation = 1;
  uint32_t taps1 = 0;       // first-stage length
  std::vector<float> fir1;  // first stage, reversed so it lines up with the history
  // Histories are sliding buffers: appended to, and their last `taps`
  // entries moved to the front when full, so every window is contiguous.
  std::vector<float> hist1;       // cycle outputs
  uint32_t pos1 = 0;              // next entry of hist1 to write
  uint32_t phase1 = 0;            // cycles since the last intermediate sample
  uint32_t taps2 = 0;             // second-stage length (multiple of 8)
  uint32_t phases = 0;            // table rows per intermediate sample
  bool interpolate_phase = true;  // blend neighbouring rows (exact) or take the nearest (fast)
  std::vector<float> fir2;        // (phases + 1) rows of taps2 coefficients
  std::vector<float> hist2;       // intermediate samples
  uint32_t pos2 = 0;
  int64_t next2 = 0;  // 32.32 intermediate samples until the next output sample
  int64_t step2 = 0;  // 32.32 intermediate samples per output sample
};

struct Sid {
  SidModel model = SidModel::Mos8580;
  uint8_t registers[REGISTER_COUNT] = {};
  // Tests attach a log to see every register write in order; null otherwise.
  std::vector<SidRegisterWrite>* write_log = nullptr;

  SidModelTraits traits = {};
  SidSampling sampling = SidSampling::Fast;
  double clock_hz = PAL_CLOCK_HZ;
  double sample_rate_hz = 44100.0;
  bool filter_on = true;
  bool external_filter_on = true;

  SidVoice voices[3];
  SidFilterState filter;
  SidExternalFilter external;
  SidResampler resampler;
  double out_scale = 0;          // volume x output gain
  double direct_dc = 0;          // DC of the voices around the filter
  double routed_dc = 0;          // DC of the voices through the filter
  double output_dc = 0;          // the mixer's top DC, taken out while the board's stage is off
  uint32_t route_mask[3] = {};   // ~0u for voices through the filter
  uint32_t direct_mask[3] = {};  // ~0u for voices around the filter
  int64_t next_sample = 0;       // 32.32 cycles until the next output sample
  int64_t sample_step = 0;       // 32.32 cycles per output sample
  double last_out = 0;           // output of the previous cycle (interpolation)
};

struct SidClockResult {
  uint32_t samples;      // samples written to the buffer
  uint32_t cycles_left;  // cycles not run because the buffer filled up
};

// A new chip has filter and external filter on and samples with the fast
// method at 985248 Hz / 44100 Hz.
Sid sid_new(SidModel model);
// Rates from 4000 Hz to a quarter of the clock (8 to 192 kHz at the PAL
// clock); values outside are brought into that range.
void sid_set_sampling(Sid& chip, SidSampling method, double clock_hz, double sample_rate_hz);
void sid_enable_filter(Sid& chip, bool on);
void sid_enable_external_filter(Sid& chip, bool on);
// Back to power-on: registers, voices, filter and output stage; keeps model,
// sampling method, rates and both filter switches.
void sid_reset(Sid& chip);
// Registers 0..24; higher numbers are ignored (a write log still records them).
void sid_write(Sid& chip, uint8_t reg, uint8_t value);
// Runs up to `cycles` cycles, writing one sample per output period at
// buffer[0], buffer[interleave], ...; stops early when `capacity` samples
// are written.
SidClockResult sid_clock(Sid& chip, uint32_t cycles, int16_t* buffer, uint32_t capacity, uint32_t interleave);

// Creating, configuring, resetting and writing the chip.

#include "sid/sid.h"

#include <algorithm>
#include <cmath>

#include "sid/envelope.h"
#include "sid/filter.h"
#include "sid/mixer.h"
#include "sid/model.h"
#include "sid/oscillator.h"
#include "sid/registers.h"
#include "sid/resampler.h"

namespace {

// PAL clock and the output rate a new chip starts with.
constexpr double kDefaultClockHz = PAL_CLOCK_HZ;
constexpr double kDefaultRateHz = 44100.0;

// Clocks and output rates we design filters and pacing for; others are
// brought into these ranges.
constexpr double kMinClockHz = 250000.0;
constexpr double kMaxClockHz = 4000000.0;
constexpr double kMinRateHz = 4000.0;
// The lower clock limit times this share is 250000 x 0.25 = 62500 Hz, above kMinRateHz, so the
// bounds of the rate clamp never cross.
constexpr double kMaxRateOfClock = 0.25;

// A default SidVoice has a noise register of 0 and no rate period, so both are set up here.
// noise_out is a cached reading of the register and has to change with it.
void power_on_voices(Sid& chip) {
  for (SidVoice& v : chip.voices) {
    v = SidVoice{};
    v.noise = kNoiseStart;
    v.noise_out = sid_noise_output(kNoiseStart);
    v.env_state = kEnvRelease;
    sid_envelope_period(v);
  }
}

// Expects sid_write to have stored the value in chip.registers already: values spread over two
// registers are put together from there, so either half can be written first. Low 0x34 and high
// 0x12 give a frequency of 0x1234.
void write_voice(Sid& chip, SidVoice& v, uint8_t reg, uint8_t value) {
  const uint8_t* r = &chip.registers[reg - reg % VOICE_REGISTERS];
  const bool test = r[VOICE_CONTROL] & CONTROL_TEST;
  switch (reg % VOICE_REGISTERS) {
    case VOICE_FREQ_LO:
    case VOICE_FREQ_HI:
      v.freq = uint32_t(r[VOICE_FREQ_LO]) | uint32_t(r[VOICE_FREQ_HI]) << 8;
      // While the test bit is set the accumulator must stand still, so the new frequency is only
      // remembered in freq.
      v.step = test ? 0 : v.freq;
      break;
    case VOICE_PW_LO:
    case VOICE_PW_HI:
      v.pw_reg = uint32_t(r[VOICE_PW_LO]) | uint32_t(r[VOICE_PW_HI] & 0x0F) << 8;
      v.pw = test ? 0 : v.pw_reg;
      break;
    case VOICE_CONTROL: {
      // Read before v.control is overwritten; the envelope needs both gate values to tell a change
      // from a repeated write.
      const bool old_gate = v.control & CONTROL_GATE;
      v.control = value;
      sid_oscillator_control(v, value, chip.traits);
      sid_envelope_gate(v, old_gate, value & CONTROL_GATE);
      break;
    }
    case VOICE_ATTACK_DECAY:
      sid_envelope_attack_decay(v, value);
      break;
    case VOICE_SUSTAIN_RELEASE:
      sid_envelope_sustain_release(v, value);
      break;
  }
}

}  // namespace

Sid sid_new(SidModel model) {
  Sid chip;
  chip.model = model;
  chip.traits = model == SidModel::Mos6581 ? sid_traits_6581() : sid_traits_8580();
  chip.filter_on = true;
  chip.external_filter_on = true;
  // Has to come before the reset, which carries over filter.rate_hz and sample_step; both are
  // still 0 in a fresh Sid.
  sid_set_sampling(chip, SidSampling::Fast, kDefaultClockHz, kDefaultRateHz);
  sid_reset(chip);
  return chip;
}

void sid_set_sampling(Sid& chip, SidSampling method, double clock_hz, double sample_rate_hz) {
  // Written as a negated comparison so that NaN takes the default too, as zero and negative rates
  // do; std::clamp would let NaN through.
  if (!(clock_hz > 0.0)) clock_hz = kDefaultClockHz;
  if (!(sample_rate_hz > 0.0)) sample_rate_hz = kDefaultRateHz;
  clock_hz = std::clamp(clock_hz, kMinClockHz, kMaxClockHz);
  sample_rate_hz = std::clamp(sample_rate_hz, kMinRateHz, clock_hz * kMaxRateOfClock);
  chip.sampling = method;
  chip.clock_hz = clock_hz;
  chip.sample_rate_hz = sample_rate_hz;
  // Truncated, so n output periods never take longer than n x clock / rate cycles.
  chip.sample_step = int64_t(clock_hz / sample_rate_hz * 4294967296.0);
  // One output period less the smallest 32.32 fraction, about 22.34 cycles at the default rates.
  // sid_reset starts from the same count.
  chip.next_sample = chip.sample_step - 1;
  chip.last_out = 0.0;

  // The fast method updates filter and output stage once per sample, the others every cycle.
  const double update_hz = method == SidSampling::Fast ? sample_rate_hz : clock_hz;
  // Kept in the filter state because register writes call sid_filter_update later without passing
  // a rate.
  chip.filter.rate_hz = update_hz;
  sid_filter_update(chip);
  sid_external_filter_update(chip, update_hz);

  if (method == SidSampling::Resample || method == SidSampling::ResampleFast) {
    sid_resampler_design(chip.resampler, clock_hz, sample_rate_hz, method == SidSampling::Resample);
  } else {
    // Drops the tables and histories; the empty hist1 tells sid_reset that there is no resampler
    // to clear.
    chip.resampler = SidResampler{};
  }
}

// Switching off empties the integrators, so a later switch-on does not resume from an old signal.
// The register values in chip.filter stay.
void sid_enable_filter(Sid& chip, bool on) {
  chip.filter_on = on;
  if (!on) {
    chip.filter.ic1 = 0.0;
    chip.filter.ic2 = 0.0;
  }
  sid_mixer_update(chip);
}

void sid_enable_external_filter(Sid& chip, bool on) {
  chip.external_filter_on = on;
  chip.external.lp = 0.0;
  chip.external.hp = 0.0;
  sid_mixer_update(chip);
}

void sid_reset(Sid& chip) {
  std::fill(std::begin(chip.registers), std::end(chip.registers), uint8_t(0));
  power_on_voices(chip);
  // Saved across the assignment below, which would set the update rate to 0 and leave the
  // coefficients to be computed from that.
  const double rate_hz = chip.filter.rate_hz;
  chip.filter = SidFilterState{};
  chip.filter.rate_hz = rate_hz;
  sid_filter_update(chip);
  sid_mixer_update(chip);
  chip.external.lp = 0.0;
  chip.external.hp = 0.0;
  chip.next_sample = chip.sample_step - 1;
  chip.last_out = 0.0;
  if (!chip.resampler.hist1.empty()) sid_resampler_clear(chip.resampler);
}

void sid_write(Sid& chip, uint8_t reg, uint8_t value) {
  if (chip.write_log) [[unlikely]]
    chip.write_log->push_back({reg, value});
  if (reg >= REGISTER_COUNT) return;
  chip.registers[reg] = value;
  // Voice registers lie in equal blocks below the cutoff: with seven per voice, register 16 is
  // voice index 2, offset 2.
  if (reg < CUTOFF_LO_REGISTER) {
    write_voice(chip, chip.voices[reg / VOICE_REGISTERS], reg, value);
    return;
  }
  SidFilterState& f = chip.filter;
  switch (reg) {
    case CUTOFF_LO_REGISTER:
    case CUTOFF_HI_REGISTER: {
      // Eight high bits above three low ones: 0x80 and 0x05 give 0x405, and the largest value is
      // 0x7FF. The comparison below saves recomputing the coefficients when a write changes
      // nothing.
      const uint32_t cutoff =
          uint32_t(chip.registers[CUTOFF_HI_REGISTER]) << 3 | (chip.registers[CUTOFF_LO_REGISTER] & 7);
      if (cutoff != f.cutoff) {
        f.cutoff = cutoff;
        sid_filter_update(chip);
      }
      break;
    }
    case RESONANCE_ROUTING_REGISTER: {
      // Bit 3 routes the external audio input, which this chip has none of.
      f.route = value & 0x07;
      const uint32_t resonance = value >> 4;
      if (resonance != f.resonance) {
        f.resonance = resonance;
        sid_filter_update(chip);
      }
      // Outside the comparison, since the routing bits can change while the resonance stays: 0xF1
      // after 0xF0 moves only voice 1.
      sid_mixer_update(chip);
      break;
    }
    case MODE_VOLUME_REGISTER: {
      f.volume = value & MODE_VOLUME_MASK;
      f.voice3_off = value & MODE_VOICE3_OFF;
      // Only the filter types call for new coefficients; volume and the voice 3 switch act through
      // the mixer update.
      const uint32_t mode = (value & MODE_FILTER_TYPES) >> MODE_FILTER_SHIFT;
      if (mode != f.mode) {
        f.mode = mode;
        sid_filter_update(chip);
      }
      sid_mixer_update(chip);
      break;
    }
  }
}

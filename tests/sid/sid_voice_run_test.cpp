// The voice-by-voice runs and the fast method's bulk steps give exactly the
// state and DAC outputs of the plain per-cycle step.

#include <gtest/gtest.h>

#include <vector>

#include "sid/envelope.h"
#include "sid/oscillator.h"
#include "sid/signal.h"
#include "sid/voice_run.h"

namespace {

// The plain per-cycle step of the three voices, as the chip defines it.
void reference_cycle(Sid& chip, int32_t* out) {
  SidVoice* v = chip.voices;
  sid_oscillators_cycle(v);
  for (int i = 0; i < 3; ++i) sid_envelope_cycle(v[i]);
  for (int i = 0; i < 3; ++i) {
    v[i].wave_out = sid_wave_output(v[i], v[sid_sync_source(i)].acc);
    out[i] = sid_voice_dac(v[i], chip.traits.wave_zero);
  }
}

void expect_same_voices(const Sid& a, const Sid& b, const std::string& where) {
  for (int i = 0; i < 3; ++i) {
    const SidVoice &x = a.voices[i], &y = b.voices[i];
    ASSERT_EQ(x.acc, y.acc) << where << " voice " << i;
    ASSERT_EQ(x.noise, y.noise) << where << " voice " << i;
    ASSERT_EQ(x.level, y.level) << where << " voice " << i;
    ASSERT_EQ(x.rate_counter, y.rate_counter) << where << " voice " << i;
    ASSERT_EQ(x.exp_counter, y.exp_counter) << where << " voice " << i;
    ASSERT_EQ(x.env_state, y.env_state) << where << " voice " << i;
  }
}

struct Scenario {
  const char* name;
  uint8_t control[3];
  uint16_t freq[3];
};

const Scenario kScenarios[] = {
    {"triangle saw pulse", {0x11, 0x21, 0x41}, {7493, 12000, 3000}},
    {"noise and held", {0x81, 0x01, 0x11}, {30000, 5000, 65535}},
    {"combined", {0x31, 0x51, 0xF1}, {4000, 9000, 20000}},
    {"ring", {0x15, 0x15, 0x15}, {4000, 9001, 23456}},
    {"sync chain", {0x23, 0x43, 0x13}, {5000, 11000, 17000}},
    {"sync and ring with noise", {0x17, 0x83, 0x21}, {6000, 40000, 9000}},
    // On the 6581 a sawtooth combination keeps its accumulator below bit 23,
    // also as the sync and ring source of the next voice.
    {"sawtooth combinations as sources", {0x61, 0x37, 0x77}, {7000, 3000, 11000}},
};

TEST(SidVoiceRun, MatchesThePerCycleStep) {
  for (const Scenario& s : kScenarios) {
    Sid fast = make_chip(SidModel::Mos6581);
    for (uint8_t v = 0; v < 3; ++v) {
      sid_write(fast, voice_register(v, VOICE_FREQ_LO), s.freq[v] & 0xFF);
      sid_write(fast, voice_register(v, VOICE_FREQ_HI), s.freq[v] >> 8);
      sid_write(fast, voice_register(v, VOICE_PW_LO), 0x00);
      sid_write(fast, voice_register(v, VOICE_PW_HI), uint8_t(0x4 + v * 4));
      sid_write(fast, voice_register(v, VOICE_ATTACK_DECAY), uint8_t(0x10 * v + 0x1));
      sid_write(fast, voice_register(v, VOICE_SUSTAIN_RELEASE), 0x81);
      sid_write(fast, voice_register(v, VOICE_CONTROL), s.control[v]);
    }
    Sid slow = fast;
    int32_t run[3][64];
    int32_t ref[3];
    for (int block = 0; block < 600; ++block) {
      if (block == 300) {
        // Gates off and a faster rate below the rate counters: releases and the ADSR delay.
        for (Sid* c : {&fast, &slow})
          for (uint8_t v = 0; v < 3; ++v) {
            sid_write(*c, voice_register(v, VOICE_SUSTAIN_RELEASE), 0x80);
            sid_write(*c, voice_register(v, VOICE_CONTROL), uint8_t(s.control[v] & ~CONTROL_GATE));
          }
      }
      const uint32_t len = 1 + (block * 37) % 64;
      sid_voices_run<64>(fast, len, run);
      for (uint32_t i = 0; i < len; ++i) {
        reference_cycle(slow, ref);
        for (int v = 0; v < 3; ++v)
          ASSERT_EQ(run[v][i], ref[v]) << s.name << " block " << block << " cycle " << i << " voice " << v;
      }
      expect_same_voices(fast, slow, std::string(s.name) + " block " + std::to_string(block));
    }
  }
}

TEST(SidVoiceRun, FastMethodStepsKeepOscillatorsEnvelopesAndNoiseExact) {
  for (const Scenario& s : kScenarios) {
    if (std::string(s.name).find("sync") != std::string::npos) continue;  // approximated in big steps
    for (SidModel model : {SidModel::Mos6581, SidModel::Mos8580}) {
      Sid bulk = make_chip(model);
      for (uint8_t v = 0; v < 3; ++v) {
        sid_write(bulk, voice_register(v, VOICE_FREQ_LO), s.freq[v] & 0xFF);
        sid_write(bulk, voice_register(v, VOICE_FREQ_HI), s.freq[v] >> 8);
        sid_write(bulk, voice_register(v, VOICE_ATTACK_DECAY), 0x23);
        sid_write(bulk, voice_register(v, VOICE_SUSTAIN_RELEASE), 0x50);
        sid_write(bulk, voice_register(v, VOICE_CONTROL), s.control[v]);
      }
      Sid slow = bulk;
      int32_t ref[3];
      for (int step = 0; step < 2000; ++step) {
        const uint32_t n = 1 + (step * 13) % 40;
        sid_oscillators_run(bulk.voices, n);
        for (SidVoice& v : bulk.voices) sid_envelope_run(v, n);
        for (uint32_t i = 0; i < n; ++i) reference_cycle(slow, ref);
        expect_same_voices(bulk, slow, std::string(s.name) + " step " + std::to_string(step));
      }
    }
  }
}

TEST(SidVoiceRun, FastMethodReadsEveryControlValueAsThePerCycleStep) {
  // Every control value, with the test bit's held accumulator and pulse,
  // accumulators on both sides of bits 23 and 19 and sources on both sides
  // of bit 23, on both models and on a chip without model tables.
  const uint32_t accs[] = {0x000000, 0x0007FF, 0x07FFFF, 0x123456, 0x7FFFFF, 0x800000, 0xA5A5A5, 0xFFFFFF};
  const uint32_t sources[] = {0x000000, 0x7FF000, 0x800000, 0xFFFFFF};
  std::vector<Sid> chips = {make_chip(SidModel::Mos6581), make_chip(SidModel::Mos8580), Sid{}};
  for (Sid& chip : chips) {
    sid_write(chip, voice_register(0, VOICE_PW_LO), 0x34);
    sid_write(chip, voice_register(0, VOICE_PW_HI), 0x09);
    sid_write(chip, voice_register(0, VOICE_FREQ_HI), 0x11);
    for (int control = 0; control < 256; ++control) {
      sid_write(chip, voice_register(0, VOICE_CONTROL), uint8_t(control));
      SidVoice v = chip.voices[0];
      v.wave_out = 0x5A5;  // what a voice with no waveform holds
      v.noise_out = sid_noise_output(0x5A5A5A);
      for (uint32_t acc : accs)
        for (uint32_t source : sources) {
          v.acc = acc & v.acc_mask;
          ASSERT_EQ(sid_wave_output_by_kind(v, source), sid_wave_output(v, source))
              << "control " << control << " acc " << acc << " source " << source;
        }
    }
  }
}

}  // namespace

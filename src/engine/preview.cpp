// SidPlayer::render_preview: two seconds of the edited instrument on the
// preview chip, and the scope's reading of them.

#include "engine/saturate.h"
#include "engine/sid_player.h"
#include "sid/registers.h"

namespace {

// The instrument that the preview plays, the one being edited; null when the
// GUI choices name none.
Instrument* previewed_instrument(SidPlayer& p) {
  if (p.selected_channel >= p.selected_patch.size()) return nullptr;
  return p.bank_instrument(p.selected_channel, p.selected_patch[p.selected_channel]);
}

int8_t test_note_of(const SidPlayer& p) {
  return p.selected_channel < p.test_note.size() ? p.test_note[p.selected_channel] : int8_t{-1};
}

}  // namespace

void SidPlayer::render_preview() {
  if (Instrument* instrument = previewed_instrument(*this)) instrument->reset();
  // Voice 1: envelope to 0, control to the test bit alone.
  sid_write(preview_sid, voice_register(0, VOICE_ATTACK_DECAY), 0);
  sid_write(preview_sid, voice_register(0, VOICE_SUSTAIN_RELEASE), 0);
  sid_write(preview_sid, voice_register(0, VOICE_CONTROL), CONTROL_TEST);

  // Run-in: let whatever still sounds on the chip die away (50 frames).
  if (player_speed > 0) {
    const uint32_t cycles = cycles_per_tick(player_speed);
    for (uint32_t frame = 0; frame < player_speed * 50u; ++frame) {
      sid_clock(preview_sid, cycles, preview_sample_buf.data(), preview_sample_buf.size(), 1);
    }
  }

  uint32_t acc = 0;
  uint32_t t = 0;
  size_t n = 0;
  while (n < preview.size()) {
    // The test note sounds for the first row of every 64.
    const int8_t note = row_of(acc) == 0 ? test_note_of(*this) : int8_t{-1};
    if (Instrument* instrument = previewed_instrument(*this)) {
      instrument->tick(t, 0, note, preview_sid, player_speed);
    }
    acc += row_step;
    const uint32_t k = sid_clock(preview_sid, cycles_per_tick(player_speed), preview_sample_buf.data(),
                                 preview_sample_buf.size(), 1)
                           .samples;
    for (uint32_t j = 0; j < k && n + j < preview.size(); ++j) {
      preview[n + j] = sample_from_chip(preview_sample_buf[j]);
    }
    n += k;
    ++t;
  }
}

double preview_plot_point(const SidPlayer& player, double x) {
  const uint64_t index = saturating_cast<uint64_t>(PREVIEW_SAMPLE_RATE / (player.bpm / 60.0) * x);
  return index < player.preview.size() ? static_cast<double>(player.preview[index]) : 0.0;
}

#include "engine/sid_player.h"

#include <limits>

#include "engine/saturate.h"
#include "engine/song_cells.h"
#include "sid/registers.h"

namespace {

// Both chips play at full volume whenever they sound.
constexpr uint8_t FULL_VOLUME = MODE_VOLUME_MASK;

uint8_t mode_and_volume(const SidPlayer& p) {
  return static_cast<uint8_t>((p.filter_mode << MODE_FILTER_SHIFT) | FULL_VOLUME);
}

SidSampling sampling_method(uint8_t resampling) {
  switch (resampling) {
    case 1:
      return SidSampling::Interpolate;
    case 2:
      return SidSampling::Resample;
    case 3:
      return SidSampling::ResampleFast;
    default:
      return SidSampling::Fast;
  }
}

uint64_t saturating_add(uint64_t a, uint64_t b) {
  return a > std::numeric_limits<uint64_t>::max() - b ? std::numeric_limits<uint64_t>::max() : a + b;
}

}  // namespace

uint32_t cycles_per_tick(uint8_t player_speed) {
  return saturating_cast<uint32_t>(static_cast<double>(PAL_CLOCK_HZ) /
                                   (divisor_speed(player_speed) * FRAME_RATE));
}

uint64_t largest_tick_samples(uint32_t sample_rate) {
  // One sample per sample period, rounded up, plus one for where the first
  // period falls inside the tick.
  const uint64_t cycles = cycles_per_tick(1);
  return (cycles * sample_rate + PAL_CLOCK_HZ - 1) / PAL_CLOCK_HZ + 1;
}

SidPlayer::SidPlayer(const AudioOutput& output, uint8_t sidmodel, uint8_t resampling, bool filter,
                     double buffer_seconds)
    : SidPlayer(choose_default_output(output), sidmodel, resampling, filter, buffer_seconds) {}

SidPlayer::SidPlayer(const AudioOutputChoice& output, uint8_t sidmodel, uint8_t resampling, bool filter,
                     double buffer_seconds)
    : SidPlayer(output.device, output.format, sidmodel, resampling, filter, buffer_seconds) {}

SidPlayer::SidPlayer(const AudioDevice& device_, const AudioFormat& format_, uint8_t sidmodel,
                     uint8_t resampling, bool filter, double buffer_seconds_)
    : sid(sid_new(sidmodel == 0 ? SidModel::Mos6581 : SidModel::Mos8580)),
      preview_sid(sid_new(sidmodel == 0 ? SidModel::Mos6581 : SidModel::Mos8580)),
      device(device_),
      format(format_),
      sample_rate(format_.sample_rate),
      channels(static_cast<uint8_t>(format_.channels & 0xFF)),
      buffer_seconds(static_cast<float>(buffer_seconds_)),
      render_request(std::make_shared<std::atomic<bool>>(false)),
      instruments(16),
      track(Track::make_default()),
      preview(PREVIEW_SAMPLES, 0.0f) {
  // The product is taken in 32-bit floating point: 44100 x 0.2 gives 8820.
  block_size = saturating_cast<uint64_t>(static_cast<float>(sample_rate) * buffer_seconds);
  // A block holds the last tick that starts below block_size whole, even a
  // tick at speed 1 on a fast device.
  block_capacity = saturating_add(block_size, largest_tick_samples(sample_rate));
  block_writer = make_triple_buffer(SampleBlock{std::vector<float>(block_capacity, 0.0f), 0}).first;
  setup_playback_chip(resampling, filter);
  setup_preview_chip();
}

void SidPlayer::setup_playback_chip(uint8_t resampling, bool filter) {
  sid_set_sampling(sid, sampling_method(resampling), PAL_CLOCK_HZ, sample_rate);
  sid_enable_external_filter(sid, false);
  sid_enable_filter(sid, filter);
  write_filter();
  clear_envelopes(sid);
}

void SidPlayer::setup_preview_chip() {
  sid_set_sampling(preview_sid, SidSampling::Fast, PAL_CLOCK_HZ, PREVIEW_SAMPLE_RATE);
  sid_reset(preview_sid);
  sid_write(preview_sid, MODE_VOLUME_REGISTER, FULL_VOLUME);  // no filter type
  clear_envelopes(preview_sid);
}

void SidPlayer::write_filter() {
  sid_write(sid, CUTOFF_LO_REGISTER, static_cast<uint8_t>(filter_cutoff & 7));
  sid_write(sid, CUTOFF_HI_REGISTER, static_cast<uint8_t>(filter_cutoff >> 3));
  sid_write(sid, RESONANCE_ROUTING_REGISTER, static_cast<uint8_t>((filter_resonance << 4) | filter_routing));
  sid_write(sid, MODE_VOLUME_REGISTER, mode_and_volume(*this));
}

void clear_envelopes(Sid& chip) {
  for (uint8_t voice = 0; voice < VOICES; ++voice) {
    sid_write(chip, voice_register(voice, VOICE_ATTACK_DECAY), 0);
    sid_write(chip, voice_register(voice, VOICE_SUSTAIN_RELEASE), 0xF0);
  }
}

void SidPlayer::stop() {
  if (playing) {
    playing = false;
    sid_write(sid, MODE_VOLUME_REGISTER, 0);
  }
}

void SidPlayer::toggle_playing() {
  if (playing) {
    stop();
    return;
  }
  playing = true;
  sid_write(sid, MODE_VOLUME_REGISTER, mode_and_volume(*this));
}

void SidPlayer::reset() {
  stop();
  rewind();
  sid_reset(sid);
  write_filter();
  clear_envelopes(sid);
  reset_instruments();
}

void SidPlayer::rewind() { row_pos = 0; }

void SidPlayer::reset_instruments() {
  for (InstrumentBank& bank : instruments) {
    for (Instrument& instrument : bank) instrument.reset();
  }
}

Instrument* SidPlayer::bank_instrument(uint32_t channel, int32_t patch) {
  if (channel >= instruments.size() || patch < 0 || patch >= 16) return nullptr;
  return &instruments[channel][static_cast<uint32_t>(patch)];
}

int8_t SidPlayer::get_note(uint32_t channel, uint32_t step) const {
  return cell_value(note_cell(track, current_pattern, channel, step));
}

void SidPlayer::set_note(uint32_t channel, uint32_t step, int8_t value) {
  if (int8_t* cell = note_cell(track, current_pattern, channel, step)) *cell = value;
}

int8_t SidPlayer::get_patch(uint32_t channel, uint32_t step) const {
  return cell_value(patch_cell(track, current_pattern, channel, step));
}

void SidPlayer::set_patch(uint32_t channel, uint32_t step, int8_t value) {
  if (int8_t* cell = patch_cell(track, current_pattern, channel, step)) *cell = value;
}

namespace {

// The last step of both timing entry points; the operation order is fixed so
// that the row step comes out the same to the last bit everywhere.
void derive_row_step(SidPlayer& p) {
  p.row_step_exact = ((1.0 / p.ticks_per_row) * 256.0) * 256.0;
  p.row_step = saturating_cast<uint32_t>(p.row_step_exact);
}

}  // namespace

void SidPlayer::recompute_timing() {
  ticks_per_second = static_cast<double>(player_speed) * FRAME_RATE;
  // The reciprocal of bpm / 60, not 60 / bpm: the two differ in the last bit.
  ticks_per_row = ticks_per_second * (1.0 / (bpm / 60.0)) * 0.25;
  derive_row_step(*this);
}

void SidPlayer::set_ticks_per_row(double value) {
  ticks_per_row = value;
  bpm = (1.0 / ((4.0 * value) / ticks_per_second)) * 60.0;
  derive_row_step(*this);
}

void SidPlayer::set_player_speed(uint8_t speed) {
  player_speed = speed;
  recompute_timing();
}

void SidPlayer::set_bpm(double value) {
  bpm = value;
  recompute_timing();
}

void SidPlayer::set_song_start(uint32_t start) {
  start_pattern = start;
  if (end_pattern < start) end_pattern = start;
}

void SidPlayer::set_song_end(uint32_t end) {
  if (end >= start_pattern) end_pattern = end;
}
